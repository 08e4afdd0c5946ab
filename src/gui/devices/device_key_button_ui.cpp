/*
 * Paints one key or LED of a device picture, either from its own paintEvent or, inside a select
 * panel, through paintPicture called by the panel. The LED colour (0x00BBGGRR) and intensity are
 * stored through storeLight, which reports whether anything changed. Key caps come from three
 * cached layers: a base pixmap, a white alpha mask tinted into m_glow in the LED's colour, and a
 * top pixmap with border, mark and legend. The layers are rebuilt only when the values in
 * CapLayersKey differ from those they were drawn for. A double-click inside an enabled button is
 * sent to the window as "dbclick".
 */
#include "gui/devices/device_key_button_ui.h"

#include "gui/devices/select_panel_ui.h"
#include "gui/ui/window_base.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace v38 {

namespace {
const QColor kCap("#272b34");
const QColor kCapBorder("#323743");
const QColor kLegend("#e8eaf0");
const QColor kAccent("#19c3ff");
const QColor kDisabled("#5b616d");
} // namespace

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void CDeviceKeyButtonUI::setShape(Shape shape) {
    m_shape = shape;
    update();
}

void CDeviceKeyButtonUI::setLight(quint32 colour, int intensity, bool shown) {
    // Repaints only when storeLight reports a change, so setting the same light again costs
    // nothing.
    if (storeLight(colour, intensity, shown))
        update();
}

bool CDeviceKeyButtonUI::storeLight(quint32 colour, int intensity, bool shown) {
    // Equal colour, intensity and shown flag return false, and the stored values stay untouched.
    if (colour == m_colour && intensity == m_intensity && shown == m_lightShown)
        return false;
    m_colour = colour;
    m_intensity = intensity;
    m_lightShown = shown;
    return true;
}

QColor CDeviceKeyButtonUI::shownColour() const {
    const int level = std::clamp(m_intensity, 0, 255);
    // Red sits in the low byte. Each channel is scaled by the clamped intensity: red 255 at
    // intensity 200 becomes 255 * 200 / 255 = 200.
    auto channel = [&](int shift) { return static_cast<int>((m_colour >> shift & 0xFF) * level / 255); };
    return QColor(channel(0), channel(8), channel(16));
}

void CDeviceKeyButtonUI::setSelected(int value) {
    // Unchanged selection skips the repaint. A changed one also makes the next key-cap paint
    // rebuild its layers, because the selection is part of CapLayersKey.
    if (value == m_selected)
        return;
    m_selected = value;
    update();
}

void CDeviceKeyButtonUI::setKeySetMarkHidden(bool hidden) {
    // The mark's visibility is part of CapLayersKey, so the repaint after a change rebuilds the
    // top layer.
    m_keySetHidden = hidden;
    update();
}

void CDeviceKeyButtonUI::setLightImage(const QString& image) {
    m_lightImage = image;
    update();
}

void CDeviceKeyButtonUI::setKeySetImage(const QString& image) {
    m_keySetImage = image;
    update();
}

void CDeviceKeyButtonUI::setGmNameTextColor(const QString& colour) {
    m_gmNameTextColor = colour;
    bool ok = false;
    (void)QStringView(colour).mid(colour.startsWith('#') ? 1 : 0).toUInt(&ok, 16);
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent*) {
    // The panel has drawn the button beneath it: an update of the button repaints that area of the panel.
    if (qobject_cast<const CSelectPanelUI*>(parentWidget()))
        return;
    QPainter painter(this);
    // The widget's own pixel ratio sizes the cached layers for the screen it is shown on.
    paintPicture(painter, devicePixelRatioF());
}

void CDeviceKeyButtonUI::paintPicture(QPainter& painter, qreal pixelRatio) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the up-to-2-pixel border stroke inside the widget's rectangle.
    const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool enabled = isEnabled();
    const QColor light = shownColour();
    if (m_shape == Shape::Light) {
        // An LED: a dot with a soft glow in its colour.
        const qreal radius = std::min(area.width(), area.height()) / 2;
        const QPointF centre = area.center();
        if (m_lightShown && enabled) {
            // The glow stays solid to 55% of the radius and then fades to fully transparent at the
            // edge. The ring below is drawn at that same 55%.
            QRadialGradient glow(centre, radius);
            QColor outer = light;
            outer.setAlpha(0);
            glow.setColorAt(0, light);
            glow.setColorAt(0.55, light);
            glow.setColorAt(1, outer);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(centre, radius, radius);
        }
        // A selected light or key gets a 2-pixel accent border, and an unselected one gets a
        // 1-pixel grey border. The same rule is used for the cap's top layer.
        painter.setPen(QPen(m_selected ? kAccent : kCapBorder, m_selected ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius * 0.55, radius * 0.55);
        return;
    }
    paintKeyCap(painter, light, enabled, pixelRatio);
}

void CDeviceKeyButtonUI::rebuildCapLayers(bool enabled, qreal ratio) {
    // Layers are allocated in device pixels: a 40 by 40 button at ratio 1.5 gets 60 by 60 images
    // that report the ratio, so they draw back at 40 by 40.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath cap;
    cap.addRoundedRect(area, 4, 4);

    m_capBase = QPixmap(pixels);
    m_capBase.setDevicePixelRatio(ratio);
    m_capBase.fill(Qt::transparent);
    {
        QPainter painter(&m_capBase);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(cap, kCap);
    }
    // The glow along the inside of the cap, as an alpha mask in white.
    m_glowMask = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_glowMask.setDevicePixelRatio(ratio);
    m_glowMask.fill(Qt::transparent);
    {
        QPainter painter(&m_glowMask);
        painter.setRenderHint(QPainter::Antialiasing);
        QRadialGradient gradient(area.center(), std::max(area.width(), area.height()) * 0.75);
        gradient.setColorAt(0, QColor(255, 255, 255, 25));
        gradient.setColorAt(1, QColor(255, 255, 255, 120));
        painter.fillPath(cap, gradient);
    }
    // Allocated but not filled. It holds no valid pixels until paintKeyCap tints it, which it
    // always does first because the rebuild clears m_glowTint.
    m_glow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_glow.setDevicePixelRatio(ratio);

    m_capTop = QPixmap(pixels);
    m_capTop.setDevicePixelRatio(ratio);
    m_capTop.fill(Qt::transparent);
    QPainter painter(&m_capTop);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_selected ? kAccent : kCapBorder, m_selected ? 2 : 1));
    painter.drawPath(cap);
    if (!m_keySetHidden) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kAccent);
        // The assignment mark is a dot of radius 2, placed 4 pixels in from the cap's top right
        // corner.
        painter.drawEllipse(QPointF(area.right() - 4, area.top() + 4), 2, 2);
    }
    QFont font = this->font();
    // Legend height is 0.34 of the cap height, capped at 28 pixels tall, and never under 7. A
    // 37-pixel button (34 inside) gets 11 pixels, and a 20-pixel button would get 5, so it is
    // raised to 7.
    font.setPixelSize(std::max(7, static_cast<int>(std::min(area.height(), 28.0) * 0.34)));
    painter.setFont(font);
    painter.setPen(enabled ? kLegend : kDisabled);
    painter.drawText(area, Qt::AlignCenter, text());
}

void CDeviceKeyButtonUI::paintKeyCap(QPainter& painter, const QColor& light, bool enabled, qreal pixelRatio) {
    // Collects everything the cached layers depend on. A change in size, ratio, selection, enabled
    // state, mark, text or font forces a rebuild.
    const CapLayersKey key{size(), pixelRatio, m_selected, enabled, m_keySetHidden, text(), font()};
    if (!(key == m_capLayersKey)) {
        rebuildCapLayers(enabled, pixelRatio);
        m_capLayersKey = key;
        // The freshly allocated m_glow holds no tint, so the next lit paint must fill it.
        m_glowTint.reset();
    }
    painter.drawPixmap(0, 0, m_capBase);
    if (m_lightShown && enabled) {
        // The mask tinted with the LED's colour: its alpha kept, its colour replaced (each pixel the
        // opaque colour scaled by the mask's alpha, rounded as a destination-in composition rounds).
        // A key repainted in an unchanged colour reuses the last tint.
        const QRgb colour = light.rgb();
        if (m_glowTint != colour) {
            // Red and blue share one 32-bit word, and alpha and green share another, so two
            // multiplications scale all four channels. Forcing alpha to 255 makes each result's
            // alpha equal the mask's alpha.
            const quint32 low = colour & 0xFF00FF, high = (colour | 0xFF000000u) >> 8 & 0xFF00FF;
            const int width = m_glowMask.width(), height = m_glowMask.height();
            for (int y = 0; y < height; ++y) {
                const auto* mask = reinterpret_cast<const quint32*>(m_glowMask.constScanLine(y));
                auto* glow = reinterpret_cast<quint32*>(m_glow.scanLine(y));
                for (int x = 0; x < width; ++x) {
                    const quint32 alpha = mask[x] >> 24;
                    quint32 lo = low * alpha;
                    // In each 16-bit lane, (t + (t >> 8) + 0x80) >> 8 rounds t / 255. For example,
                    // 255 * 255 = 65025 gives (65025 + 254 + 128) >> 8 = 255.
                    lo = ((lo + (lo >> 8 & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
                    quint32 hi = high * alpha;
                    // The same rounding, left in the upper byte of each lane, which is where alpha
                    // and green belong, so no shift is needed.
                    hi = (hi + (hi >> 8 & 0xFF00FF) + 0x800080) & 0xFF00FF00;
                    // Each pixel is premultiplied: alpha is the mask's, and each colour channel is
                    // scaled by it, as Format_ARGB32_Premultiplied expects.
                    glow[x] = lo | hi;
                }
            }
            m_glowTint = colour;
        }
        // Drawn between the base and the top layer, so the border, mark and legend stay above the
        // glow.
        painter.drawImage(0, 0, m_glow);
    }
    painter.drawPixmap(0, 0, m_capTop);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event) {
    // The button shows as pressed and the window is told "dbclick". The event is accepted so
    // QPushButton's own double-click handling does not run. Outside the button or when disabled,
    // the base class handles it.
    if (isEnabled() && rect().contains(event->position().toPoint())) {
        setDown(true);
        WindowBase::notifyFrom(this, QStringLiteral("dbclick"));
        update();
        event->accept();
        return;
    }
    QPushButton::mouseDoubleClickEvent(event);
}

} // namespace v38
