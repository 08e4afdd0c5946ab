#include "gui/devices/device_panels.h"

#include "gui/headset/magic_control_ui.h"
#include "gui/headset/voice6533_control_ui.h"
#include "gui/keys/key_set_control_ui.h"
#include "gui/lighting/light_control_ui.h"
#include "gui/macros/macro_control_ui.h"
#include "gui/profiles/device_profile_ui.h"
#include "gui/recoil/shoot_control_ui.h"
#include "gui/settings/keyboard_system_panel.h"
#include "gui/settings/mouse_dpi_panel.h"
#include "gui/settings/mouse_system_panel.h"

#include <QWidget>

namespace v38 {

namespace {

using PanelMaker = QWidget* (*)(const DevicePanelContext& context, QWidget* parent);

struct PanelRow {
    const char* placeName;
    PanelMaker make;
};

// One row per panel class; a panel's own unit provides its maker. A place may have a row per kind:
// a maker gives null for a device that is not its kind, and the next row of the place is asked.
constexpr PanelRow kPanels[] = {
    {"", nullptr},
    {"system_setting_layout", &makeKeyboardSystemPanel},
    {"system_setting_layout", &makeMouseSystemPanel},
    {"mouse_device_seting_layout", &makeMouseDpiPanel},
    {"KeySetControlItem", &makeKeySetControl},
    {"MacroControlItem", &makeMacroPanel},
    {"DeviceProfileItem", &makeDeviceProfilePanel},
    {"ShootControlItem", &makeShootControlPanel},
    {"LightControlItem", &makeLightControlPanel},
    {"Voice6533ControlItem", &makeVoice6533Control},
    {"MagicControlItem", &makeMagicControl},
};

} // namespace

QWidget* createDevicePanel(const QString& placeName, const DevicePanelContext& context, QWidget* parent) {
    if (!context.device)
        return nullptr;
    for (const PanelRow& row : kPanels)
        if (row.make && placeName.compare(QLatin1String(row.placeName), Qt::CaseInsensitive) == 0)
            if (QWidget* panel = row.make(context, parent))
                return panel;
    return nullptr;
}

} // namespace v38
