// The mouse's DPI panel ("mouse_device_seting_layout"): two settings pages chosen in
// "mouse_option_layout", the five DPI stages (on/off, active, slider with its DPI edit, colour) and
// the polling rate. Each change runs the same core operation as "v38ctl set mouse" on the page's job
// queue; the controls then show what the mouse object holds.
#pragma once

#include "core/operations/setting_operation.h"

#include "core/devices/mouse/mouse_setting_changes.h"
#include "gui/ui/panel_base.h"

#include <functional>

namespace v38 {

class CZelvixUSBDevice;
class DeviceJobQueue;
struct DevicePanelContext;

class MouseDpiPanel : public PanelBase {
    Q_OBJECT
public:
    static constexpr int kSettingsPages = 2;

    MouseDpiPanel(CZelvixUSBDevice* mouse, DeviceJobQueue* jobs, QWidget* parent);

    // The controls' actions (from the routes).
    void enableStage(int stage, bool on);
    void selectStage(int stage);
    // While the slider moves: its DPI in the edit, nothing written.
    void followSlider(int stage);
    void takeSlider(int stage);
    // The typed DPI, limited to the sensor's range, written back and taken.
    void takeEdit(int stage);
    void chooseStageColour(int stage);
    void changePollingRate(int index);
    // Settings page i (0 for one out of range).
    void showSettingsPage(int page);
    // Reads the mouse object (on the queue) and shows it.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs the mouse's operation named setting on the queue; a refused change shows refusedTextId.
    void run(const char* setting, const OperationValues& values, const char* refusedTextId);
    void showSnapshot(const MouseSettingsSnapshot& snapshot);

    CZelvixUSBDevice* m_mouse;
    DeviceJobQueue* m_jobs;
    // The last stages shown and the mouse's DPI scale, for the edits and sliders between reads.
    MouseSettingsSnapshot m_shown;
};

QWidget* makeMouseDpiPanel(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
