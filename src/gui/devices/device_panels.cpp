#include "gui/devices/device_panels.h"

#include "gui/lighting/light_control_ui.h"

#include <QWidget>

namespace v38 {

namespace {

using PanelMaker = QWidget* (*)(const DevicePanelContext& context, QWidget* parent);

struct PanelRow {
    const char* placeName;
    PanelMaker make;
};

// One row per panel class; a panel's own unit provides its maker.
constexpr PanelRow kPanels[] = {
    {"LightControlItem", &makeLightControlPanel},
};

} // namespace

QWidget* createDevicePanel(const QString& placeName, const DevicePanelContext& context, QWidget* parent) {
    if (!context.device)
        return nullptr;
    for (const PanelRow& row : kPanels)
        if (row.make && placeName.compare(QLatin1String(row.placeName), Qt::CaseInsensitive) == 0)
            return row.make(context, parent);
    return nullptr;
}

} // namespace v38
