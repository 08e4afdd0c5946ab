/*
 * Builds the clickable picture of a device kind: one panel holding a button per key or light, each
 * placed by a rectangle in picture units, plus an outline path and the picture's overall size in
 * the same units. buildDevicePicture makes and names the panel, then hands it to the builder of
 * the kind, which creates the buttons through addButton. The order in which buttons are created is
 * the order of the returned list, so a button's place in that list is the index its light is
 * looked up by. A kind with no builder yields a bare panel with no buttons.
 */
#include "gui/devices/device_picture.h"

#include "gui/devices/device_key_button_ui.h"
#include "gui/devices/keyboard_picture_table.h"
#include "gui/devices/select_panel_ui.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace v38 {

namespace {

// Every position up to this count gets a button, shown or hidden, so a keyboard button's list
// index equals its position; table positions must lie below it.
constexpr int kKeyboardPositions = 170;
constexpr int kMouseKeys = 11;
constexpr int kMouseLights = 15;
constexpr int kPadLights = 15;
constexpr int kHeadsetLights = 13;

// The button is a child of the panel and its unit rectangle is kept as a property, which the panel
// uses to place it.
CDeviceKeyButtonUI* addButton(DevicePicture& picture, const QString& name, const QString& userData,
                              const QRectF& unit, CDeviceKeyButtonUI::Shape shape,
                              const QString& legend = {}) {
    auto* button = new CDeviceKeyButtonUI(picture.panel);
    button->setObjectName(name);
    button->setProperty("userData", userData);
    button->setProperty(CSelectPanelUI::kUnitRect, unit);
    button->setShape(shape);
    button->setText(legend);
    picture.buttons.push_back(button);
    return button;
}

// A square of side size centred on the point: centre (5, 9.5) with size 0.8 gives (4.6, 9.1, 0.8,
// 0.8).
QRectF lightAt(QPointF centre, qreal size = 0.9) {
    return {centre.x() - size / 2, centre.y() - size / 2, size, size};
}

void buildKeyboard(DevicePicture& picture) {
    // Positions with no cap stay null; if two caps share a position, the later one wins.
    std::array<const KeyCap*, kKeyboardPositions> caps{};
    for (const KeyCap& cap : kKeyboardPicture)
        caps[static_cast<size_t>(cap.position)] = &cap;
    // Every key is shifted by the margin, and the picture size grows by twice the margin, leaving
    // a 0.35-unit border round the keys.
    const double margin = 0.35;
    for (int i = 0; i < kKeyboardPositions; ++i) {
        const KeyCap* cap = caps[static_cast<size_t>(i)];
        const QRectF unit =
            cap ? QRectF(cap->x + margin, cap->y + margin, cap->width, cap->height) : QRectF();
        CDeviceKeyButtonUI* button =
            addButton(picture, QStringLiteral("key_%1").arg(i), QStringLiteral("light_%1").arg(i), unit,
                      CDeviceKeyButtonUI::Shape::KeyCap, cap ? QString::fromUtf8(cap->legend) : QString());
        // Positions without a key in this layout stay hidden.
        button->setVisible(cap != nullptr);
    }
    // The outline sits 0.05 units inside the picture on each side, so its width is the picture
    // width minus 0.1.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.05, 0.05, kKeyboardPictureWidth + 2 * margin - 0.1,
                                  kKeyboardPictureHeight + 2 * margin - 0.1),
                           0.35, 0.35);
    picture.panel->setOutline(outline);
    picture.panel->setPictureSize({kKeyboardPictureWidth + 2 * margin, kKeyboardPictureHeight + 2 * margin});
}

void buildMouse(DevicePicture& picture) {
    // Top view, nose up: 10 x 16 units.
    struct Key {
        QRectF unit;
        const char* legend;
    };
    // The array order fixes the names: "L" is key_0, and "10" is key_10.
    const Key keys[kMouseKeys] = {
        {{1.2, 0.9, 3.5, 5.0}, "L"},  {{5.3, 0.9, 3.5, 5.0}, "R"},   {{4.35, 1.6, 1.3, 2.4}, "M"},
        {{0.15, 6.6, 0.8, 1.7}, "4"}, {{0.15, 8.5, 0.8, 1.7}, "5"},  {{4.35, 4.4, 1.3, 1.0}, "DPI"},
        {{9.05, 6.6, 0.8, 1.7}, "6"}, {{9.05, 8.5, 0.8, 1.7}, "7"},  {{2.0, 6.2, 1.6, 0.8}, "8"},
        {{6.4, 6.2, 1.6, 0.8}, "9"},  {{4.35, 5.7, 1.3, 0.8}, "10"},
    };
    for (int i = 0; i < kMouseKeys; ++i)
        addButton(picture, QStringLiteral("key_%1").arg(i), QString(), keys[i].unit,
                  CDeviceKeyButtonUI::Shape::KeyCap, QLatin1String(keys[i].legend));
    // The light strip runs round the lower half of the body.
    for (int i = 0; i < kMouseLights; ++i) {
        // The angle runs evenly from 0.05π to 0.95π over the 15 lights. Light 0 lands near (0.46,
        // 10.38), light 7 at (5, 15.1) and light 14 near (9.54, 10.38): an arc through the bottom
        // of the body.
        const double angle = std::numbers::pi * (0.05 + 0.9 * i / (kMouseLights - 1));
        const QPointF centre(5 - 4.6 * std::cos(angle), 9.5 + 5.6 * std::sin(angle));
        addButton(picture, QStringLiteral("light_%1").arg(i), QStringLiteral("light_%1").arg(i),
                  lightAt(centre, 0.8), CDeviceKeyButtonUI::Shape::Light);
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.6, 0.3, 8.8, 15.2), 4.4, 4.4);
    picture.panel->setOutline(outline);
    picture.panel->setPictureSize({10, 16});
}

void buildMousePad(DevicePicture& picture) {
    // 20 x 12 units; the lights run round the edge, clockwise from the top left.
    const QRectF edge(1, 1, 18, 10);
    // The perimeter is 2 × (18 + 10) = 56, so the lights are 56/15 ≈ 3.73 apart. Each branch
    // subtracts the sides already passed, so d becomes the distance along the current side. Light
    // 5 has d ≈ 18.67, which is past the top edge, giving (19, 1.67) on the right edge. Light 13
    // has d ≈ 48.53, giving (1, 8.47) on the left edge.
    const double perimeter = 2 * (edge.width() + edge.height());
    for (int i = 0; i < kPadLights; ++i) {
        double d = perimeter * i / kPadLights;
        QPointF p;
        if (d < edge.width())
            p = {edge.left() + d, edge.top()};
        else if ((d -= edge.width()) < edge.height())
            p = {edge.right(), edge.top() + d};
        else if ((d -= edge.height()) < edge.width())
            p = {edge.right() - d, edge.bottom()};
        else
            p = {edge.left(), edge.bottom() - (d - edge.width())};
        addButton(picture, QStringLiteral("light_%1").arg(i), QStringLiteral("light_%1").arg(i), lightAt(p),
                  CDeviceKeyButtonUI::Shape::Light);
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.4, 0.4, 19.2, 11.2), 0.8, 0.8);
    picture.panel->setOutline(outline);
    picture.panel->setPictureSize({20, 12});
}

void buildHeadset(DevicePicture& picture) {
    // 18 x 12 units: the band on top, the ear cups below with six lights each; light 12 on the band.
    const QPointF cups[2] = {{4, 8}, {14, 8}};
    // index carries on across both cups: lights 0–5 sit on the left cup and 6–11 on the right.
    int index = 0;
    for (const QPointF& cup : cups)
        for (int i = 0; i < 6; ++i, ++index) {
            // The angle starts at −π/2, so light 0 sits at the top of its cup, (4, 5.8), and the
            // rest follow clockwise on screen.
            const double angle = 2 * std::numbers::pi * i / 6 - std::numbers::pi / 2;
            const QPointF p(cup.x() + 2.2 * std::cos(angle), cup.y() + 2.2 * std::sin(angle));
            addButton(picture, QStringLiteral("light_%1").arg(index), QStringLiteral("light_%1").arg(index),
                      lightAt(p, 0.8), CDeviceKeyButtonUI::Shape::Light);
        }
    addButton(picture, QStringLiteral("light_12"), QStringLiteral("light_12"), lightAt({9, 0.9}, 0.8),
              CDeviceKeyButtonUI::Shape::Light);
    // Built ten times larger: the union flattens curves at the path's own scale.
    QPainterPath band;
    // The band arcs from (2.2, 6.4) to (15.8, 6.4) in picture units; its stroke is 0.7 units wide
    // and each cup is 3.1 units in radius.
    band.moveTo(22, 64);
    band.cubicTo(22, -12, 158, -12, 158, 64);
    QPainterPathStroker stroker;
    stroker.setWidth(7);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath cupsPath;
    cupsPath.addEllipse(cups[0] * 10, 31, 31);
    cupsPath.addEllipse(cups[1] * 10, 31, 31);
    const QPainterPath outline =
        QTransform::fromScale(0.1, 0.1).map(stroker.createStroke(band).united(cupsPath));
    picture.panel->setOutline(outline);
    picture.panel->setPictureSize({18, 12});
}

} // namespace

DevicePicture buildDevicePicture(DeviceKindIndex kindIndex, QWidget* parent) {
    DevicePicture picture;
    picture.panel = new CSelectPanelUI(parent);
    picture.panel->setProperty("tooltipid", QStringLiteral("device_picture_tip"));
    switch (kindIndex) {
    case kKindIndexMouse:
        picture.panel->setObjectName(QStringLiteral("mouse_device_key_light"));
        buildMouse(picture);
        break;
    case kKindIndexKeyboard:
        picture.panel->setObjectName(QStringLiteral("device_key_light"));
        buildKeyboard(picture);
        break;
    case kKindIndexMousePad:
        picture.panel->setObjectName(QStringLiteral("mousepad_device_key_light"));
        buildMousePad(picture);
        break;
    case kKindIndexHeadset:
        picture.panel->setObjectName(QStringLiteral("hs6533_device_key_light"));
        buildHeadset(picture);
        break;
    // The panel is left with no buttons, outline or size.
    case kKindIndexNone:
        break;
    }
    return picture;
}

} // namespace v38
