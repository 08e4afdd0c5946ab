/*
 * Draws a saturation and brightness field beside a vertical hue strip and turns presses, drags and
 * arrow or page keys into a hue from 0 to 359 plus saturation and value from 0 to 255. The mouse
 * region is chosen on press, and colourPicked is emitted only on release or after a key step. A
 * colour set from code is kept exactly in m_exact until the person moves a mark. selectedColour
 * returns that exact colour first, and otherwise rebuilds one from the three HSV values.
 */
#include "gui/controls/colour_picker.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace v38 {

namespace {
constexpr int kHueWidth = 16;
constexpr int kGap = 8;
} // namespace

CColorPaletteUI::CColorPaletteUI(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Colour picker"));
    setMinimumSize(minimumSizeHint());
}

void CColorPaletteUI::setSelectedColour(quint32 argb) {
    // Setting the top byte makes the colour opaque whatever alpha came in. For a grey, toHsv
    // reports hue -1, which the check below relies on.
    const QColor colour = QColor::fromRgb(argb | 0xFF000000u).toHsv();
    // Grey has no hue of its own: keep the strip where it was.
    if (colour.hsvHue() >= 0)
        m_hue = colour.hsvHue();
    m_saturation = colour.hsvSaturation();
    m_value = colour.value();
    // Stored as given because the integer HSV values can round it: selectedColour would otherwise
    // return a neighbouring colour for the one just set.
    m_exact = argb | 0xFF000000u;
    update();
}

quint32 CColorPaletteUI::selectedColour() const {
    if (m_exact)
        return *m_exact;
    return QColor::fromHsv(m_hue, m_saturation, m_value).rgb() | 0xFF000000u;
}

QRect CColorPaletteUI::fieldRect() const {
    // Example at the 240 by 150 size hint: the field spans x 0 to 215 (240 - 16 - 8 = 216 wide)
    // and the strip starts at x 224. The floor of 1 keeps a very narrow widget from giving an
    // empty field.
    return QRect(0, 0, std::max(1, width() - kHueWidth - kGap), height());
}

QRect CColorPaletteUI::hueRect() const {
    return QRect(width() - kHueWidth, 0, kHueWidth, height());
}

void CColorPaletteUI::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so antialiasing does not blur
    // it across two pixels.
    const QRectF field = QRectF(fieldRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath fieldPath;
    fieldPath.addRoundedRect(field, 6, 6);
    // Left to right runs from white to the full hue, which gives saturation. The black gradient
    // laid over it from top to bottom then gives value.
    QLinearGradient across(field.topLeft(), field.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsv(m_hue, 255, 255));
    painter.fillPath(fieldPath, across);
    QLinearGradient down(field.topLeft(), field.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    painter.fillPath(fieldPath, down);

    const QRectF hue = QRectF(hueRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient strip(hue.topLeft(), hue.bottomLeft());
    // Seven stops at hues 0, 60, …, 300 and 0 again (360 % 360), so red sits at both ends and the
    // strip wraps.
    for (int i = 0; i <= 6; ++i)
        strip.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    QPainterPath huePath;
    huePath.addRoundedRect(hue, 6, 6);
    painter.fillPath(huePath, strip);

    const QColor border = hasFocus() ? QColor(0x19, 0xc3, 0xff) : QColor(0x32, 0x37, 0x43);
    painter.setPen(QPen(border, 1));
    painter.drawPath(fieldPath);
    painter.drawPath(huePath);

    // The marks: a ring on the field, a bar on the strip.
    const QPointF mark(field.left() + field.width() * m_saturation / 255.0,
                       field.top() + field.height() * (255 - m_value) / 255.0);
    // The ring's x is saturation over 255 of the field width, and its y is inverted value, so
    // value 255 sits at the top edge. It is drawn black and wide, then white and thin, so it shows
    // on light and dark colours alike.
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(mark, 6, 6);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(mark, 6, 6);
    // Hue 0 is at the top of the strip and 359 at the bottom, matching the mapping in track.
    const qreal y = hue.top() + hue.height() * m_hue / 359.0;
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRoundedRect(QRectF(hue.left() - 2, y - 2, hue.width() + 4, 4), 2, 2);
    // A disabled picker stays drawn under a translucent dark layer instead of being hidden.
    if (!isEnabled())
        painter.fillRect(rect(), QColor(0x15, 0x17, 0x1c, 150));
}

void CColorPaletteUI::track(const QPoint& point) {
    m_exact.reset();
    if (m_drag == Drag::Field) {
        const QRect field = fieldRect();
        // Dividing by width - 1 lets the last pixel reach 255: with a 216-pixel field, x 215 gives
        // 215 * 255 / 215 = 255. The clamp holds the value in range while a drag leaves the field.
        m_saturation = std::clamp((point.x() - field.left()) * 255 / std::max(1, field.width() - 1), 0, 255);
        // Inverted so the top row is full brightness and the bottom row is black.
        m_value = 255 - std::clamp((point.y() - field.top()) * 255 / std::max(1, field.height() - 1), 0, 255);
    } else if (m_drag == Drag::Hue) {
        const QRect hue = hueRect();
        m_hue = std::clamp((point.y() - hue.top()) * 359 / std::max(1, hue.height() - 1), 0, 359);
    }
    update();
}

void CColorPaletteUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    // The gap is split down the middle. At width 240 a press at x 220 or more drags the hue and
    // anything left of that drags the field. That choice then holds until release, even if the
    // pointer crosses over.
    m_drag = point.x() >= hueRect().left() - kGap / 2 ? Drag::Hue : Drag::Field;
    track(point);
}

void CColorPaletteUI::mouseMoveEvent(QMouseEvent* event) {
    // Moves only matter after a left press began a drag, so hovering changes nothing.
    if (m_drag != Drag::None)
        track(event->position().toPoint());
}

void CColorPaletteUI::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return QWidget::mouseReleaseEvent(event);
    track(event->position().toPoint());
    m_drag = Drag::None;
    // Emitted only here and after key steps, so a drag repaints as it goes but reports one colour
    // at its end.
    emit colourPicked(selectedColour());
}

void CColorPaletteUI::keyPressEvent(QKeyEvent* event) {
    // Each arrow or page key moves 8 units, or 32 with Shift.
    const int step = event->modifiers() & Qt::ShiftModifier ? 32 : 8;
    switch (event->key()) {
    case Qt::Key_Left:
        m_saturation = std::max(0, m_saturation - step);
        break;
    case Qt::Key_Right:
        m_saturation = std::min(255, m_saturation + step);
        break;
    case Qt::Key_Up:
        m_value = std::min(255, m_value + step);
        break;
    case Qt::Key_Down:
        m_value = std::max(0, m_value - step);
        break;
    case Qt::Key_PageUp:
        // Adding 359 before the modulo keeps the sum non-negative, so the hue wraps instead of
        // going below 0. For example, hue 0 with step 8 gives 351.
        m_hue = (m_hue + 359 - step) % 360;
        break;
    case Qt::Key_PageDown:
        m_hue = (m_hue + step) % 360;
        break;
    default:
        // Other keys go on to QWidget unchanged, and nothing is emitted for them.
        return QWidget::keyPressEvent(event);
    }
    // The marks moved, so the exact colour set from code no longer applies.
    m_exact.reset();
    update();
    emit colourPicked(selectedColour());
}

void CColorPaletteUI::changeEvent(QEvent* event) {
    // Repainted so the disabled overlay appears or disappears.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace v38
