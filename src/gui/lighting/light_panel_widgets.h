// Small helpers the lighting panel's halves share: colours as the panel's controls show them.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace v38 {

inline quint32 argbOf(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | quint32{red} << 16 | quint32{green} << 8 | blue;
}

inline QString swatchStyle(quint32 argb) {
    return QStringLiteral("background: %1;").arg(QColor::fromRgb(argb).name());
}

inline void setGroup(QWidget* group, bool enabled) {
    if (group)
        group->setEnabled(enabled);
}

} // namespace v38
