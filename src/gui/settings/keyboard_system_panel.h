// The keyboard's system settings panel ("system_setting_layout"): polling rate, Windows-key lock, W and
// 6-key flags, repeat rate and delay, and a field to try typing in. Each change runs the same core
// operation as "v38ctl set keyboard" on the page's job queue; the controls then show what the keyboard
// object holds.
#pragma once

#include "core/profiles/profile_records.h"
#include "gui/ui/panel_base.h"

namespace v38 {

class CZelvixUSBDevice;
class KeyboardSystemAbility;
class DeviceJobQueue;
struct DevicePanelContext;

class KeyboardSystemPanel : public PanelBase {
    Q_OBJECT
public:
    KeyboardSystemPanel(CZelvixUSBDevice* keyboard, KeyboardSystemAbility* system, DeviceJobQueue* jobs,
                        QWidget* parent);

    // The controls' actions (from the routes).
    // setting is the name of the keyboard's entry in the operation table ("polling", "winlock", ...).
    void changeSetting(const char* setting, int value);
    void showRepeatRate(int value);
    void resetRepeatInput();
    // Reads the keyboard object's settings (on the queue) and shows them.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSettings(const KeyboardSystemSettings& settings);
    void showRepeatDelay(int index);

    CZelvixUSBDevice* m_keyboard;
    KeyboardSystemAbility* m_system;
    DeviceJobQueue* m_jobs;
};

QWidget* makeKeyboardSystemPanel(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
