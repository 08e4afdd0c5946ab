/*
 * Serves as a frameless top-level window with two routes for input. The first is notifications
 * from its controls: the bridge and the control timers feed dispatchNotify, which offers each one
 * to the enclosing panels, innermost first, then to the window's notify. The second is window
 * messages: sendMessage runs dispatchMessage at once and postMessage queues an event for it. An
 * override's handleMessage sees each message first, and defaultMessage handles whatever it leaves.
 * A close runs as a kClose message into finishClose. From then on m_closed is set, the timers are
 * stopped, any modal loop ends, and kDestroy and the closed signal follow.
 */
#include "gui/ui/window_base.h"

#include "gui/ui/control_timers.h"
#include "gui/ui/language_texts.h"
#include "gui/ui/notification_bridge.h"
#include "gui/ui/panel_base.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace v38 {

namespace {
// Registered once per process, giving posted messages their own event type.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// One applier is shared by every window; setFontApplier replaces it, and loadLayout runs it when
// it is set.
WindowBase::FontApplier& fontApplier() {
    static WindowBase::FontApplier applier;
    return applier;
}

// The title bar's window buttons, each the system command it stands for; the close button ends the
// window through closeButtonClicked instead.
struct WindowButton {
    const char* name;
    qintptr command;
};
// The same rows register the title-bar controls and map their clicks to commands.
constexpr WindowButton kWindowButtons[] = {
    {"minbtn", msg::kScMinimize},
    {"maxbtn", msg::kScMaximize},
    {"restorebtn", msg::kScRestore},
    {"closebtn", msg::kScClose},
};

class MessageEvent : public QEvent {
public:
    explicit MessageEvent(WindowMessage message) : QEvent(kMessageEvent), message(std::move(message)) {}
    WindowMessage message;
};
} // namespace

WindowBase::WindowBase(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    // The bridge is parented to the window but deleted explicitly in the destructor.
    m_bridge = new NotificationBridge([this](const Notification& n) { dispatchNotify(n); }, this);
    m_controlTimers = new ControlTimers(
        [this](QWidget* control, int id) {
            dispatchNotify(Notification{notify::kTimer, control, id, 0});
        },
        this);
    // Window timers share the machinery, keyed on the window itself.
    m_windowTimers = new ControlTimers(
        [this](QWidget*, int id) {
            dispatchMessage(WindowMessage{msg::kTimer, id, 0, {}});
        },
        this);
}

WindowBase::~WindowBase() {
    // Hiding during destruction moves the focus; nothing may reach the half-destroyed window.
    m_closed = true;
    delete m_bridge;
    // A null bridge makes attachControls a no-op from here on.
    m_bridge = nullptr;
}

bool WindowBase::loadLayout(const QString& layoutName) {
    UiLoader loader(this);
    QWidget* root = loader.loadLayout(layoutName, this);
    if (!root)
        return false;
    // The root is the sender of the init and size notifications, so it gets a name when it has
    // none.
    if (root->objectName().isEmpty())
        root->setObjectName("root");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(root);
    m_root = root;
    // The layout's own size is the window's size.
    resize(root->size());
    m_index.setScope(this);
    attachControls(root);
    // Title-bar lookups run after attaching, so the index sees the new controls. A name not found
    // is stored as null.
    m_titleBar.clear();
    for (const WindowButton& button : kWindowButtons)
        addTitleBarControls({button.name});
    LanguageTexts::current().apply(this);
    if (fontApplier())
        fontApplier()(this);
    // kWindowInit is queued once per window, even if the layout is loaded again. It arrives after
    // the caller has finished setting up, and it is skipped if the window is gone or closed by
    // then.
    if (!m_initPosted) {
        m_initPosted = true;
        QPointer<WindowBase> guard(this);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard && !guard->m_closed)
                    guard->sendNotify(guard->m_root, notify::kWindowInit);
            },
            Qt::QueuedConnection);
    }
    return true;
}

QWidget* WindowBase::loadSubLayout(const QString& layoutName, QWidget* parent) {
    // The loader has no factory, so only Qt's classes are built. The caller attaches the result
    // with attachControls.
    UiLoader loader(nullptr);
    return loader.loadLayout(layoutName, parent);
}

void WindowBase::attachControls(QWidget* subtree) {
    if (!m_bridge || !subtree)
        return;
    m_bridge->attach(subtree);
    m_index.invalidate();
    // The panels around the subtree and those inside it see new controls too.
    for (PanelBase* panel = PanelBase::enclosing(subtree); panel;
         panel = PanelBase::enclosing(panel->parentWidget()))
        panel->invalidateIndex();
    for (PanelBase* panel : subtree->findChildren<PanelBase*>())
        panel->invalidateIndex();
    // Captions move the frameless window.
    QList<QWidget*> widgets = subtree->findChildren<QWidget*>();
    // The subtree's root can itself be a caption.
    widgets.prepend(subtree);
    for (QWidget* widget : widgets)
        if (widget->property("caption").toBool())
            widget->installEventFilter(this);
}

QWidget* WindowBase::findControl(const QString& name) {
    return m_index.find(name);
}

void WindowBase::addTitleBarControls(std::initializer_list<const char*> names) {
    for (const char* name : names)
        m_titleBar.insert(QString::fromLatin1(name).toLower(), findControl(QLatin1String(name)));
}

QWidget* WindowBase::titleBarControl(const QString& name) const {
    return m_titleBar.value(name.toLower()).data();
}

void WindowBase::dispatchNotify(const Notification& notification) {
    // After a close, only timer notifications still pass.
    if (m_closed && notification.type != notify::kTimer)
        return;
    // The panels holding the sender, innermost first, then the window.
    for (PanelBase* panel = PanelBase::enclosing(notification.sender); panel;) {
        QPointer<PanelBase> guard(panel);
        // Stops when a panel handles the notification, or when its handler deleted the panel.
        if (panel->notify(notification) || !guard)
            return;
        panel = PanelBase::enclosing(panel->parentWidget());
    }
    notify(notification);
}

void WindowBase::notify(const Notification& notification) {
    // By default, only clicks on the title-bar window buttons are handled.
    if (notification.type != notify::kClick || !notification.sender)
        return;
    for (const WindowButton& button : kWindowButtons) {
        if (notification.sender != titleBarControl(QLatin1String(button.name)))
            continue;
        if (button.command == msg::kScClose)
            closeButtonClicked();
        else
            sendMessage(msg::kSysCommand, button.command);
        return;
    }
}

void WindowBase::closeButtonClicked() {
    closeWindow(0);
}

void WindowBase::sendNotify(QWidget* sender, const QString& type, qintptr wParam, qintptr lParam) {
    dispatchNotify(Notification{type, sender, wParam, lParam});
}

// Dispatched from the event loop later; the sender arrives as null if it was deleted meanwhile.
void WindowBase::postNotify(QWidget* sender, const QString& type, qintptr wParam, qintptr lParam) {
    QPointer<WindowBase> guard(this);
    QPointer<QWidget> senderGuard(sender);
    QMetaObject::invokeMethod(
        this,
        [guard, senderGuard, type, wParam, lParam] {
            if (guard)
                guard->dispatchNotify(Notification{type, senderGuard, wParam, lParam});
        },
        Qt::QueuedConnection);
}

// The nearest window up the parent chain receives it; with no window above, nothing happens.
void WindowBase::notifyFrom(QWidget* sender, const QString& type, qintptr wParam, qintptr lParam) {
    for (QWidget* widget = sender; widget; widget = widget->parentWidget()) {
        if (auto* window = qobject_cast<WindowBase*>(widget)) {
            window->sendNotify(sender, type, wParam, lParam);
            return;
        }
    }
}

void WindowBase::setTimer(QWidget* control, int id, int milliseconds) {
    // A null control or the window itself means a window timer.
    if (!control || control == this)
        m_windowTimers->set(this, id, milliseconds);
    else
        m_controlTimers->set(control, id, milliseconds);
}

void WindowBase::killTimer(QWidget* control, int id) {
    if (!control || control == this)
        m_windowTimers->kill(this, id);
    else
        m_controlTimers->kill(control, id);
}

bool WindowBase::isTimerActive(QWidget* control, int id) const {
    if (!control || control == this)
        return m_windowTimers->isActive(const_cast<WindowBase*>(this), id);
    return m_controlTimers->isActive(control, id);
}

qintptr WindowBase::sendMessage(unsigned id, qintptr wParam, qintptr lParam, const QVariant& data) {
    return dispatchMessage(WindowMessage{id, wParam, lParam, data});
}

void WindowBase::postMessage(unsigned id, qintptr wParam, qintptr lParam, const QVariant& data) {
    QCoreApplication::postEvent(this, new MessageEvent(WindowMessage{id, wParam, lParam, data}));
}

qintptr WindowBase::dispatchMessage(const WindowMessage& message) {
    bool handled = false;
    // Unless the override marks the message handled, the defaults run and their result is
    // returned.
    const qintptr result = handleMessage(message, handled);
    if (handled)
        return result;
    return defaultMessage(message);
}

qintptr WindowBase::handleMessage(const WindowMessage&, bool& handled) {
    handled = false;
    return 0;
}

qintptr WindowBase::defaultMessage(const WindowMessage& message) {
    switch (message.id) {
    case msg::kClose:
        if (!m_closed) {
            // wParam becomes the code that showModal returns and that closed carries.
            m_closeCode = static_cast<int>(message.wParam);
            finishClose();
        }
        return 0;
    case msg::kSysCommand:
        switch (message.wParam) {
        case msg::kScMinimize:
            showMinimized();
            break;
        case msg::kScMaximize:
            showMaximized();
            break;
        case msg::kScRestore:
            showNormal();
            break;
        case msg::kScClose:
            // The system close of any window ends that window only.
            closeWindow(0);
            break;
        default:
            break;
        }
        return 0;
    default:
        return 0;
    }
}

// Going through kClose lets a handleMessage override that marks it handled keep the window open.
void WindowBase::closeWindow(int code) {
    if (m_closed)
        return;
    sendMessage(msg::kClose, code);
}

void WindowBase::finishClose() {
    // m_closed is set first, so notifications raised while hiding are dropped.
    m_closed = true;
    m_controlTimers->killAll();
    m_windowTimers->killAll();
    hide();
    if (m_modalLoop)
        m_modalLoop->quit();
    // kDestroy is still sent after m_closed is set; only notifications are gated by it.
    sendMessage(msg::kDestroy);
    emit closed(m_closeCode);
}

int WindowBase::showModal() {
    if (m_closed)
        return m_closeCode;
    setWindowModality(Qt::ApplicationModal);
    centerWindow();
    show();
    QEventLoop loop;
    m_modalLoop = &loop;
    // A window closed while being shown never enters the loop.
    if (!m_closed)
        loop.exec();
    m_modalLoop = nullptr;
    return m_closeCode;
}

void WindowBase::centerWindow() {
    QScreen* screen = nullptr;
    // Centres on the owner's screen first, then on the window's own screen, then on the primary
    // screen.
    if (QWidget* owner = parentWidget())
        screen = owner->window()->screen();
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void WindowBase::setFontApplier(FontApplier applier) {
    fontApplier() = std::move(applier);
}

void WindowBase::reloadTexts() {
    LanguageTexts::current().apply(this);
}

QWidget* WindowBase::createControl(const QString&, QWidget*) {
    return nullptr;
}

bool WindowBase::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        sendMessage(msg::kActivate, 1);
        break;
    case QEvent::WindowDeactivate:
        sendMessage(msg::kActivate, 0);
        break;
    case QEvent::Enter:
        sendMessage(msg::kMouseHover);
        break;
    case QEvent::Leave:
        sendMessage(msg::kMouseLeave);
        break;
    default:
        // Posted messages are consumed here; the other cases still reach QWidget::event after
        // their message.
        if (event->type() == kMessageEvent) {
            dispatchMessage(static_cast<MessageEvent*>(event)->message);
            return true;
        }
        break;
    }
    return QWidget::event(event);
}

bool WindowBase::eventFilter(QObject* watched, QEvent* event) {
    // A left press on any caption control starts a system move. The event is still passed on.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        watched->property("caption").toBool()) {
        if (QWindow* handle = windowHandle())
            handle->startSystemMove();
    }
    return QWidget::eventFilter(watched, event);
}

void WindowBase::closeEvent(QCloseEvent* event) {
    // A close asked for by the desktop goes the way of the system close command.
    if (!m_closed) {
        event->ignore();
        // If a handler keeps the window open (m_closed still false), the event stays ignored;
        // otherwise it is accepted.
        sendMessage(msg::kSysCommand, msg::kScClose);
        if (!m_closed)
            return;
    }
    event->accept();
}

void WindowBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Size notifications start only once a layout has been loaded.
    if (m_root && !m_closed)
        sendNotify(m_root, notify::kWindowSize);
}

} // namespace v38
