// CDeviceKeyButtonUI ("DeviceKeyButton"): one key or light of a device picture. It shows the light in
// its LED's colour and intensity, a mark when the key has an assignment, and the drag selection. In a
// SelectPanel the panel draws every button in one pass (a moving effect changes them all at once);
// the button stays a widget for clicks, tool tips and accessibility but paints nothing itself there.
#pragma once

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <optional>

namespace v38 {

class CDeviceKeyButtonUI : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString lightimage READ lightImage WRITE setLightImage)
    Q_PROPERTY(QString keysetimage READ keySetImage WRITE setKeySetImage)
    Q_PROPERTY(QString gmnametextcolor READ gmNameTextColor WRITE setGmNameTextColor)
public:
    enum class Shape { KeyCap, Light };

    explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);

    void setShape(Shape shape);
    // colour is 0x00BBGGRR as the LED values hold it; intensity 0..255.
    void setLight(quint32 colour, int intensity, bool shown);
    // As setLight, without repainting; true when the light changed (the caller repaints).
    bool storeLight(quint32 colour, int intensity, bool shown);
    quint32 lightColour() const { return m_colour; }
    int lightIntensity() const { return m_intensity; }
    bool lightShown() const { return m_lightShown; }
    // The colour the light is drawn in (colour scaled by intensity).
    QColor shownColour() const;

    void setSelected(int value);
    int selected() const { return m_selected; }
    void setKeySetMarkHidden(bool hidden);
    bool keySetMarkHidden() const { return m_keySetHidden; }

    QString lightImage() const { return m_lightImage; }
    void setLightImage(const QString& image);
    QString keySetImage() const { return m_keySetImage; }
    void setKeySetImage(const QString& image);
    // Accepted and read ("#" skipped, hexadecimal), but it changes nothing.
    QString gmNameTextColor() const { return m_gmNameTextColor; }
    void setGmNameTextColor(const QString& colour);

    // Draws the key or light with the painter in the button's own coordinates, for a device of the
    // given pixel ratio.
    void paintPicture(QPainter& painter, qreal pixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A key cap is drawn from cached layers, since a moving effect repaints every key many times a
    // second: the cap, the glow's shape (tinted with the LED's colour when it changes) and the border,
    // mark and legend on top. The layers are rebuilt when what they show changes.
    void paintKeyCap(QPainter& painter, const QColor& light, bool enabled, qreal pixelRatio);
    void rebuildCapLayers(bool enabled, qreal pixelRatio);

    Shape m_shape = Shape::KeyCap;
    quint32 m_colour = 255;
    int m_intensity = 200;
    bool m_lightShown = false;
    bool m_keySetHidden = true;
    int m_selected = 0;
    QString m_lightImage, m_keySetImage, m_gmNameTextColor;
    QPixmap m_capBase;
    QPixmap m_capTop;
    QImage m_glowMask;
    QImage m_glow;
    // What the cached layers were drawn for.
    struct CapLayersKey {
        QSize size;
        qreal ratio = 0;
        int selected = 0;
        bool enabled = false, keySetHidden = false;
        QString text;
        QFont font;
        bool operator==(const CapLayersKey&) const = default;
    };
    CapLayersKey m_capLayersKey;
    // The colour m_glow is tinted in; unset after the layers were rebuilt.
    std::optional<QRgb> m_glowTint;
};

} // namespace v38
