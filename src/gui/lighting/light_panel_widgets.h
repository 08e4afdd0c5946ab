// Small helpers the lighting panel's halves share: groups and swatches as the panel's controls show them.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace v38 {

inline QString swatchStyle(quint32 argb) {
    return QStringLiteral("background: %1;").arg(QColor::fromRgb(argb).name());
}

inline void setGroup(QWidget* group, bool enabled) {
    if (group)
        group->setEnabled(enabled);
}

} // namespace v38
