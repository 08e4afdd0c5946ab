// The base of the headset's audio panels: they show the view the headset object publishes after every
// audio change, run each change on the page's job queue with the same operation the command-line
// tool calls, and say in a status line when the audio layer did not take it.
#pragma once

#include "core/operations/setting_operation.h"

#include "core/devices/headset/headset_panel_state.h"
#include "gui/ui/panel_base.h"

#include <QPointer>

#include <atomic>
#include <functional>

class QLabel;

namespace v38 {

class CZelvixUSBDevice;
class DeviceJobQueue;
class DevicePage;
struct DevicePanelContext;

class HeadsetPanel : public PanelBase, public HeadsetPanelListener {
    Q_OBJECT
public:
    // Whether device is one an audio panel shows: it publishes the headset's panel state and takes
    // voice changes.
    static bool canShow(CZelvixUSBDevice* device);
    // statusName: the panel's status line; headset is one canShow accepts.
    HeadsetPanel(const DevicePanelContext& context, CZelvixUSBDevice* headset, HeadsetPanelPart part,
                 const char* statusName, QWidget* parent);
    ~HeadsetPanel() override;

    void headsetPanelChanged(const HeadsetPanelState& state) override;

    // The text id a result shows in the status line; null clears it.
    using ResultText = const char* (*)(int result);
    // An audio write's result: 1 says nothing, the others that the layer did not take it.
    static const char* audioResultText(int result);

protected:
    // Runs the operation on the queue; resultText gives what the status line says of its result, and
    // done (if any) gets the result on the panel's thread.
    void run(std::function<int(CZelvixUSBDevice&)> operation, ResultText resultText = &audioResultText,
             std::function<void(int)> done = {});
    // The headset's operation named setting (what "v38ctl set headset" runs, with the same values); its
    // result reaches resultText and done as the headset's own answer (the audio layer's, or the curve
    // store's).
    void runSetting(const char* setting, const OperationValues& values,
                    ResultText resultText = &audioResultText, std::function<void(int)> done = {});
    // The headset's last published view, shown by the derived panel.
    void refresh();
    virtual void showView(const HeadsetAudioView& view) = 0;

    // Enables the group and shows the note under it when the feature cannot be used.
    void showOffer(const HeadsetAudioView& view, AudioFeature feature, const char* group, const char* note);
    // The panel's own note, shown when the audio layer did not start at all (said once, not per feature).
    void showLayerNote(const HeadsetAudioView& view, const char* note);
    void showStatus(const char* textId);

    void showEvent(QShowEvent* event) override;

private:
    // The headset while the page still holds it: the page lets its device go before the panels go.
    CZelvixUSBDevice* liveHeadset() const;
    HeadsetPanelState* liveState() const;

    QPointer<DevicePage> m_page;
    CZelvixUSBDevice* m_headset;
    HeadsetPanelState* m_state;
    DeviceJobQueue* m_jobs;
    HeadsetPanelPart m_part;
    const char* m_statusName;
    std::atomic<bool> m_refreshQueued{false};
};

} // namespace v38
