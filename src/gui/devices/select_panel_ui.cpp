/*
 * Lays out a device picture's children from the rectangles in their "unitRect" property, scaling
 * the picture to fit the panel and centring it, and paints the outline, the drag rectangle, the
 * buttons and the focus ring itself. Presses on the panel, and through an event filter installed
 * on each child widget as it is added, on its children, feed one press, move and release sequence.
 * Once the pointer passes the drag distance it becomes a rubber-band selection; release marks each
 * exact CDeviceKeyButtonUI whose geometry meets the rectangle, notifies the window with
 * "click_select_end" and emits selectionEnded. With the focus, a current key is kept among the
 * visible, enabled buttons.
 */
#include "gui/devices/select_panel_ui.h"

#include "gui/devices/device_key_button_ui.h"
#include "gui/ui/window_base.h"

#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace v38 {

namespace {
// Only this exact class takes part in a selection, not controls derived from it.
bool isKeyButton(const QObject* object) {
    // A null object is never a key button.
    return object &&
           qstrcmp(object->metaObject()->className(), CDeviceKeyButtonUI::staticMetaObject.className()) == 0;
}
} // namespace

namespace {
// The picture frame's background, which the panel lies on.
const QColor kBackground("#1e2128");
} // namespace

CSelectPanelUI::CSelectPanelUI(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // StrongFocus lets the panel take focus both by Tab and by click, which the keyboard reach
    // needs.
    setFocusPolicy(Qt::StrongFocus);
}

bool CSelectPanelUI::event(QEvent* event) {
    const bool result = QWidget::event(event);
    // The panel fills its area itself, so a moving effect's repaint does not go through the widgets
    // beneath it (the frame's styled background, the window's). A style sheet's polish clears that.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture's tool tip tells how to use it; screen readers name the picture by it.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return result;
}

void CSelectPanelUI::setPictureSize(const QSizeF& units) {
    // Children are placed again at once, because their geometry comes from a transform that
    // depends on this size.
    m_units = units;
    placeChildren();
}

void CSelectPanelUI::setOutline(const QPainterPath& units) {
    // Only a repaint is needed; the outline does not move any child.
    m_outline = units;
    update();
}

QTransform CSelectPanelUI::unitTransform() const {
    // With no picture size the identity transform is returned, so nothing below divides by a zero
    // width or height.
    if (m_units.isEmpty())
        return {};
    // Example: a picture of 100×50 units in a 400×400 panel gives scale = min(4, 8) = 4, so it
    // covers 400×200, dx = 0 and dy = (400 − 200) / 2 = 100; the unit point (10, 10) lands at (40,
    // 140).
    const qreal scale = std::min(width() / m_units.width(), height() / m_units.height());
    const qreal dx = (width() - m_units.width() * scale) / 2;
    const qreal dy = (height() - m_units.height() * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

void CSelectPanelUI::placeChildren() {
    if (m_units.isEmpty())
        return;
    const QTransform transform = unitTransform();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only children that carry a unit rectangle are placed; the others keep whatever geometry
        // they have.
        const QVariant unit = child->property(kUnitRect);
        if (unit.isValid())
            child->setGeometry(transform.mapRect(unit.toRectF()).toAlignedRect());
    }
}

void CSelectPanelUI::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void CSelectPanelUI::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // Only the dirty rectangle is filled; with WA_OpaquePaintEvent every pixel repainted there has
    // to be drawn here.
    painter.fillRect(area, kBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_outline.isEmpty()) {
        const QTransform transform = unitTransform();
        painter.setPen(QPen(QColor("#323743"), 2));
        painter.setBrush(QColor("#191b21"));
        painter.drawPath(transform.map(m_outline));
    }
    // The selection rectangle is already in panel coordinates, so it is drawn before any button
    // transform is set.
    if (m_dragging) {
        QColor fill("#19c3ff");
        fill.setAlpha(40);
        painter.setPen(QPen(QColor("#19c3ff"), 1));
        painter.setBrush(fill);
        painter.drawRect(m_selection);
    }
    // The buttons, in their stacking order, over the outline and the drag rectangle.
    const qreal ratio = devicePixelRatioF();
    for (QObject* child : children()) {
        auto* button = qobject_cast<CDeviceKeyButtonUI*>(child);
        // Hidden buttons and ones outside the dirty area are skipped; each one paints with the
        // painter moved to its top-left corner.
        if (!button || button->isHidden() || !button->geometry().intersects(area))
            continue;
        painter.setTransform(QTransform::fromTranslate(button->x(), button->y()));
        button->paintPicture(painter, ratio);
    }
    // resetTransform undoes the last button's translation; the dashed ring sits 1.5 px outside the
    // current key's geometry.
    if (hasFocus() && m_current && m_current->isVisible()) {
        painter.resetTransform();
        painter.setPen(QPen(QColor("#19c3ff"), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(m_current->geometry()).adjusted(-1.5, -1.5, 1.5, 1.5), 5, 5);
    }
}

QList<QAbstractButton*> CSelectPanelUI::shownKeys() const {
    // Direct children only, and only visible, enabled ones, so hidden or disabled keys are neither
    // reached by the arrows nor clicked.
    QList<QAbstractButton*> keys;
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (button->isVisible() && button->isEnabled())
            keys.append(button);
    return keys;
}

// The nearest key in the arrow's direction, by the centres' distance with the sideways offset counted
// double, so that Right stays on the row.
QAbstractButton* CSelectPanelUI::nextKey(int key) const {
    const QList<QAbstractButton*> keys = shownKeys();
    if (keys.isEmpty())
        return nullptr;
    // With no current key, or one no longer shown, any arrow picks the first shown key.
    if (!m_current || !keys.contains(m_current.data()))
        return keys.first();
    const QPoint from = m_current->geometry().center();
    QAbstractButton* best = nullptr;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (QAbstractButton* button : keys) {
        const QPoint d = button->geometry().center() - from;
        qint64 along = 0, across = 0;
        switch (key) {
        case Qt::Key_Right:
            along = d.x(), across = d.y();
            break;
        case Qt::Key_Left:
            along = -d.x(), across = d.y();
            break;
        case Qt::Key_Down:
            along = d.y(), across = d.x();
            break;
        case Qt::Key_Up:
            along = -d.y(), across = d.x();
            break;
        default:
            // A key other than the four arrows returns null before any button is scored.
            return nullptr;
        }
        // Keys level with or behind the current one in the arrow's direction are skipped; if none
        // lies ahead, null comes back and makeCurrent keeps the current key.
        if (along <= 0)
            continue;
        // Example for Right: a key 40 px right and 0 down scores 40, while one 20 px right and 15
        // down scores 20 + 30 = 50, so the key on the same row wins.
        const qint64 score = along + 2 * std::abs(across);
        if (score < bestScore)
            bestScore = score, best = button;
    }
    return best;
}

void CSelectPanelUI::makeCurrent(QAbstractButton* button) {
    // A null button, as when no key lies that way, leaves the current key unchanged.
    if (!button)
        return;
    m_current = button;
    update();
    // Screen readers follow the current key as if it had the focus.
    QAccessibleEvent focus(button, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void CSelectPanelUI::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        makeCurrent(nextKey(event->key()));
        // Accepted even when no key lies that way, so the arrows never pass on to the parent.
        event->accept();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The current key may have been hidden or disabled since it was chosen; then nothing is
        // clicked.
        if (m_current && m_current->isVisible() && m_current->isEnabled())
            m_current->click();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CSelectPanelUI::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const QList<QAbstractButton*> keys = shownKeys();
    // The last current key is kept across focus changes while it is still shown.
    if (!m_current || !keys.contains(m_current.data()))
        m_current = keys.isEmpty() ? nullptr : keys.first();
    makeCurrent(m_current);
}

void CSelectPanelUI::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Repaints so the focus ring goes away.
    update();
}

void CSelectPanelUI::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // Presses on the buttons belong to the panel's drag as well.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool CSelectPanelUI::eventFilter(QObject* watched, QEvent* event) {
    auto* source = qobject_cast<QWidget*>(watched);
    if (!source || source->parentWidget() != this)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // mapTo turns the child's local position into panel coordinates, so the start and end
        // points share one frame.
        if (mouse->button() == Qt::LeftButton)
            press(source->mapTo(this, mouse->position().toPoint()));
        // The press is not eaten, so the button still gets it and clicks if no drag follows.
        return false;
    }
    case QEvent::MouseMove:
        // move returns true only once a drag is under way, and then the child's move is eaten.
        return move(source->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()), source);
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return release();
        return false;
    default:
        return false;
    }
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        press(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event) {
    if (!move(event->position().toPoint(), this))
        QWidget::mouseMoveEvent(event);
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !release())
        QWidget::mouseReleaseEvent(event);
}

void CSelectPanelUI::press(const QPoint& point) {
    // A disabled panel starts no drag.
    if (!isEnabled())
        return;
    m_pressed = true;
    m_start = point;
    m_end = point;
}

bool CSelectPanelUI::move(const QPoint& point, QWidget* source) {
    if (!m_pressed)
        return false;
    // A hand that wobbles a pixel or two is still clicking.
    if (!m_dragging && (point - m_start).manhattanLength() < QApplication::startDragDistance())
        return false;
    if (!m_dragging) {
        m_dragging = true;
        // The button pressed first does not click at the end of the drag.
        if (auto* button = qobject_cast<QAbstractButton*>(source); button && source != this)
            button->setDown(false);
    }
    m_end = point;
    // The corners are normalised: start (50, 40) and end (10, 90) give the rectangle from (10, 40)
    // to (50, 90).
    m_selection = QRect(QPoint(std::min(m_start.x(), m_end.x()), std::min(m_start.y(), m_end.y())),
                        QPoint(std::max(m_start.x(), m_end.x()), std::max(m_start.y(), m_end.y())));
    update();
    return true;
}

bool CSelectPanelUI::release() {
    m_pressed = false;
    if (!m_dragging)
        return false;
    m_dragging = false;
    m_start = m_end;
    applySelection();
    update();
    // The window's notification may delete the panel; the guarded pointer keeps selectionEnded
    // from being emitted on a destroyed object.
    QPointer<CSelectPanelUI> self(this);
    WindowBase::notifyFrom(this, QStringLiteral("click_select_end"));
    if (self)
        emit selectionEnded();
    return true;
}

void CSelectPanelUI::applySelection() {
    for (QObject* child : children())
        if (isKeyButton(child)) {
            auto* button = static_cast<CDeviceKeyButtonUI*>(child);
            // Every key button is set, 1 when it meets the rectangle and 0 otherwise, so a new
            // drag replaces the previous selection rather than adding to it.
            button->setSelected(button->geometry().intersects(m_selection) ? 1 : 0);
        }
}

} // namespace v38
