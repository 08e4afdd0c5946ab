/*
 * Draws a recoil pattern as the path the pointer takes from the aim point, bullet after bullet.
 * setPattern keeps a copy of the bullets and the chosen index and asks for a repaint. paintEvent
 * adds each bullet's signed step to the previous point, fits all points into the padded frame at
 * one scale, and draws guide lines, the path, a dot per bullet and a ring at the aim point.
 */
#include "gui/recoil/recoil_path_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace v38 {

namespace {
const QColor kPanel(0x1a, 0x1c, 0x22);
const QColor kBorder(0x32, 0x37, 0x43);
const QColor kGuide(0x27, 0x2b, 0x34);
const QColor kPath(0x19, 0xc3, 0xff);
const QColor kDot(0x9a, 0xa1, 0xad);
const QColor kSelected(0xe8, 0xea, 0xf0);
constexpr qreal kPad = 14;
} // namespace

RecoilPathView::RecoilPathView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(120, 120);
}

void RecoilPathView::setPattern(const std::vector<RecoilBullet>& bullets, int selectedBullet) {
    m_bullets = bullets;
    m_selected = selectedBullet;
    update();
}

void RecoilPathView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(kBorder);
    painter.setBrush(kPanel);
    painter.drawRoundedRect(frame, 6, 6);

    // Where the pointer is after each bullet, from the aim point at (0, 0); y grows downwards.
    std::vector<QPointF> points{{0, 0}};
    // Each flag flips its axis: left makes x negative, up makes y negative. For example, bullets
    // (3 right, 4 down) and (5 left, 2 up) give the points (0,0), (3,4), (-2,2).
    for (const RecoilBullet& b : m_bullets) {
        const QPointF last = points.back();
        points.push_back({last.x() + (b.left ? -b.x : b.x), last.y() + (b.up ? -b.y : b.y)});
    }
    // The bounds start at 0, so the aim point is always inside the fitted area.
    qreal minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
    // One scale for both axes, centred horizontally on the aim point so left and right read alike.
    const qreal halfWidth = std::max({-minX, maxX, 1.0});
    const qreal height = std::max(maxY - minY, 1.0);
    const QRectF area = frame.adjusted(kPad, kPad, -kPad, -kPad);
    // For the points above, halfWidth 3 and height 4; a 120 by 120 area gives min(120/6, 120/4) =
    // 20 pixels per unit.
    const qreal scale = std::min(area.width() / (2 * halfWidth), area.height() / height);
    // The top of the area lines up with the smallest y, so points above the aim point stay inside
    // the area.
    const QPointF origin(area.center().x(), area.top() - minY * scale);
    auto place = [&](const QPointF& p) { return origin + p * scale; };

    painter.setPen(QPen(kGuide, 1, Qt::DashLine));
    painter.drawLine(QPointF(origin.x(), area.top()), QPointF(origin.x(), area.bottom()));
    painter.drawLine(QPointF(area.left(), origin.y()), QPointF(area.right(), origin.y()));

    QPainterPath path(place(points[0]));
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(place(points[i]));
    painter.setPen(QPen(kPath, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    painter.setPen(Qt::NoPen);
    for (size_t i = 1; i < points.size(); ++i) {
        // Point i is where bullet i-1 lands, so m_selected is a bullet index; -1 marks no dot.
        const bool selected = static_cast<int>(i) - 1 == m_selected;
        painter.setBrush(selected ? kSelected : kDot);
        const qreal radius = selected ? 4 : 1.8;
        painter.drawEllipse(place(points[i]), radius, radius);
    }
    // The aim point.
    painter.setPen(QPen(kPath, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(place(points[0]), 4, 4);
}

} // namespace v38
