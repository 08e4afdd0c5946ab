#include "gui/macros/record_input_hook.h"

#include "core/keys/key_capture_table.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace v38 {

namespace {

bool isLockKey(int key) {
    return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock;
}

bool mouseButtonOf(Qt::MouseButton qtButton, MouseButton& button) {
    switch (qtButton) {
    case Qt::LeftButton:
        button = MouseButton::Left;
        return true;
    case Qt::RightButton:
        button = MouseButton::Right;
        return true;
    case Qt::MiddleButton:
        button = MouseButton::Middle;
        return true;
    case Qt::BackButton:
        button = MouseButton::Back;
        return true;
    case Qt::ForwardButton:
        button = MouseButton::Forward;
        return true;
    default:
        return false;
    }
}

} // namespace

RecordInputHook::RecordInputHook(KeySink keys, MouseSink mouse, QObject* parent)
    : QObject(parent), m_keys(std::move(keys)), m_mouse(std::move(mouse)) {}

RecordInputHook::~RecordInputHook() {
    remove();
}

void RecordInputHook::install() {
    if (m_installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void RecordInputHook::remove() {
    if (!m_installed)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
}

int RecordInputHook::linuxKeyOf(const QKeyEvent& event) {
    const int scanCode = static_cast<int>(event.nativeScanCode());
    return scanCode > 8 ? linuxKeyFromNativeScanCode(scanCode) : -1;
}

bool RecordInputHook::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches a window before its widgets: taking it there sees each event once, however it
    // propagates among the widgets afterwards.
    if (!m_installed)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Reaches the focus widget before the key event: accepting it keeps every shortcut from
        // acting on a key being recorded.
        if (isLockKey(static_cast<QKeyEvent*>(event)->key()))
            return false;
        event->accept();
        return true;
    }
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat comes as release and press pairs on X11: the key is still held.
        if (!key->isAutoRepeat() && m_keys) {
            if (int linuxKey = linuxKeyOf(*key); linuxKey >= 0)
                m_keys(linuxKey, event->type() == QEvent::KeyPress);
        }
        return !isLockKey(key->key());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        MouseButton button;
        if (m_mouse && mouseButtonOf(mouse->button(), button))
            m_mouse(button, event->type() != QEvent::MouseButtonRelease, mouse->globalPosition().toPoint());
        return false;
    }
    default:
        return false;
    }
}

} // namespace v38
