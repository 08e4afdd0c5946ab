// CColorPaletteUI: the colour picker of the lighting panel and the palette window: a saturation and
// brightness field beside a hue strip. A colour picked by the person (on release, or by keys) raises
// "colorchanged" through the notification bridge; a colour set from code stays silent.
#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace v38 {

class CColorPaletteUI : public QWidget {
    Q_OBJECT
public:
    explicit CColorPaletteUI(QWidget* parent = nullptr);

    // 0xAARRGGBB; alpha is always 0xFF.
    void setSelectedColour(quint32 argb);
    quint32 selectedColour() const;

    QSize sizeHint() const override { return {240, 150}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

signals:
    // The person picked a colour (0xFFRRGGBB).
    void colourPicked(quint32 argb);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect fieldRect() const;
    QRect hueRect() const;
    void track(const QPoint& point);

    // Hue 0-359, saturation and value 0-255: the field keeps its hue on black and white.
    int m_hue = 0;
    int m_saturation = 255;
    int m_value = 255;
    enum class Drag { None, Field, Hue } m_drag = Drag::None;
    // The colour set from code, kept exactly (hue, saturation and value round it) until the person
    // moves the marks.
    std::optional<quint32> m_exact;
};

} // namespace v38
