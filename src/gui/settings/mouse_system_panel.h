// The mouse's system panel ("system_setting_layout" of the mouse): pointer speed and precision, scroll
// lines or pages, double-click time. The desktop owns these settings; the panel keeps them in the
// profile with the same core operation as "v38ctl set mouse" and says that the desktop's own settings
// stay as they are.
#pragma once

#include "core/devices/mouse/mouse_setting_changes.h"
#include "gui/ui/panel_base.h"

namespace v38 {

class CZelvixUSBDevice;
class MouseSystemAbility;
class DeviceJobQueue;
struct DevicePanelContext;

class MouseSystemPanel : public PanelBase {
    Q_OBJECT
public:
    MouseSystemPanel(CZelvixUSBDevice* mouse, MouseSystemAbility* system, DeviceJobQueue* jobs,
                     QWidget* parent);

    // The controls' actions (from the routes).
    void changeSetting(MousePointerField field, int value);
    void showSliderValue(MousePointerField field, int value);
    // Reads the mouse object (on the queue) and shows it.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSettings(const MouseSystemSettings& settings);

    CZelvixUSBDevice* m_mouse;
    MouseSystemAbility* m_system;
    DeviceJobQueue* m_jobs;
};

QWidget* makeMouseSystemPanel(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
