// CZelvixUSBDevice: the device object base. One object stands for one device kind for the whole run:
// it owns the command link and the secondary (input) link with its readers, the identity it was found
// on and its route, the key picture the page shows, and the hooks the device list calls (attach,
// re-selection, the frame timer). The families add the parts they are made of (device_abilities.h,
// LightingPart for a lit family) and override the few operations every family has.
//
// A family must call stopAllThreads() in its destructor: the base destructor runs after the family's
// parts are gone.
#pragma once

#include "core/devices/ability_registry.h"
#include "core/devices/device_abilities.h"
#include "core/devices/device_entry.h"
#include "core/devices/device_setup.h"
#include "core/devices/function_pages.h"
#include "core/devices/input_sync.h"
#include "core/devices/panel_refresh.h"
#include "core/devices/power_panel.h"
#include "core/lighting/device_lights.h"
#include "core/platform/clock.h"
#include "core/platform/message_sink.h"
#include "core/protocol/device_link.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace v38 {

class CZelvixUSBDevice {
public:
    explicit CZelvixUSBDevice(DeviceSetup setup);
    virtual ~CZelvixUSBDevice();
    CZelvixUSBDevice(const CZelvixUSBDevice&) = delete;
    CZelvixUSBDevice& operator=(const CZelvixUSBDevice&) = delete;

    // The family's part of type Ability (device_abilities.h), or null when it has none.
    template <class Ability>
    Ability* ability() const {
        return abilities_.find<Ability>();
    }

    DeviceLink& commandLink() { return commandLink_; }
    DeviceLink& secondaryLink() { return secondaryLink_; }
    // The command link's receiver mode.
    bool onReceiverRoute() const { return commandLink_.receiverMode(); }

    // What the object was set up with.
    const std::string& panelLayoutPath() const { return setup_.panelLayoutPath; }
    MessageSink* messageSink() const { return setup_.window; }
    DeviceKindIndex kindIndex() const { return setup_.kindIndex; }
    bool hasReceiverVariant() const { return setup_.hasReceiverVariant; }
    const std::string& currentProfileName() const { return setup_.currentProfileName; }
    const std::string& lightConfigName() const { return setup_.lightConfigName; }
    const std::string& kindName() const { return setup_.kindName; }
    PowerPanel* powerPanel() const { return setup_.powerPanel; }
    DeviceEntry* entry() const { return setup_.entry; }
    const DeviceFolders& folders() const { return setup_.folders; }

    // The interface the object was made or last opened with, and the kind code (of the cable route)
    // and role taken from it.
    void setIdentity(const SupportedInterface& identity);
    const SupportedInterface& identity() const { return identity_; }
    DeviceKindCode deviceKindCode() const { return deviceKindCode_; }
    int role() const { return role_; }

    // The lighting part's (a device without lighting has no lighting to hand over, and counts as
    // controlled by the host: its picture still shows).
    void setSoftwareLightingControl(bool on);
    bool softwareLightingControl() const;
    // The lighting panel shows several devices' effects (nothing for a device without lighting).
    void setSeveralDevicesVisible(bool several);
    void setRepaintRequest(bool request) { repaintRequest_ = request; }
    bool repaintRequest() const { return repaintRequest_; }
    // Stored only for devices with a receiver variant.
    void pausePowerPolling(bool paused);
    bool powerPollingPaused() const { return powerPollingPaused_; }

    std::string defaultDataFolder() const;
    std::string defaultProfilePath() const;
    // The kind's folder in the data home, created when missing.
    std::string dataFolder() const;

    // The panels' states: the key picture and LEDs, the function tabs.
    DeviceLights& lights() { return lights_; }
    const DeviceLights& lights() const { return lights_; }
    FunctionPages& functionPages() { return functionPages_; }
    // The settings panels' notice that the shown profile was replaced.
    PanelRefresh& panelRefresh() { return panelRefresh_; }
    void setLedValue(int index, uint32_t value) { lights_.setLedValue(index, value); }
    uint32_t getLedValue(int index) const { return lights_.getLedValue(index); }

    // Operations every family has.
    virtual void bindPanelControls();
    // The window's panels of this device are going: nothing may call them any more.
    virtual void dropPanelListeners();
    // The window's frame timer: paints the light buttons from the newest LED values and builds the
    // frame. Streaming (command 18, on the cable, for the kinds that take picture frames) runs on the
    // lighting part's frame sender: the light thread hands it each frame it computes; this timer hands
    // it the frame only when no light thread of the device computes (values written by synchronised
    // lighting). Nothing here waits for the device.
    virtual void sendLightFrame();
    // When the frame timer is next due while the lights changed since the last frame: at display rate
    // on the cable when the frame goes to the device, as often as the picture is drawn when only the
    // picture shows it, 50 ms on the receiver. nullopt while they stay (or nobody needs the frame), and
    // the lights then have the entry's frame timer started again when they change.
    std::optional<std::chrono::milliseconds> nextLightFrameDelay();
    // Whether the frame the timer builds goes to the device (LightingPart::timerFeedsDevice); never
    // for a device without lighting.
    virtual bool frameTimerFeedsDevice();
    // The window is shown: the frame timer paints the LED buttons (hidden, it builds a frame only for a
    // device that takes it from the timer).
    void setPreviewShown(bool shown) {
        if (!previewShown_.exchange(shown) && shown)
            lights_.requestFrame();
    }
    bool previewShown() const { return previewShown_; }
    // Nobody sees the picture (window in the tray, another page or tab shown) and the device takes no
    // frame from the timer: the frame timer rests, while the light thread keeps the device lit.
    bool frameTimerIdle();
    virtual void onDeviceAttached() {}
    // Counted by whoever ran onDeviceAttached once it returned (the layout and profile read, the panels
    // told to re-read): waiting code sees from it that the object shows the attached device.
    void noteAttached() { ++attachCount_; }
    int attachCount() const { return attachCount_; }
    virtual void onDeviceReselected() {}
    virtual void showFunctionPage(int type);
    int functionPageType() const { return functionPages_.pageType(); }
    virtual void setModelIndex(int index) { modelIndex_ = index; }
    int modelIndex() const { return modelIndex_; }

    // The secondary link's input readers.
    InputSync& inputSync() { return inputSync_; }
    // The lighting part's threads, then the input readers.
    void stopAllThreads();

    // Whether the kind's LEDs take picture frames (command 18).
    bool streamsPictureFrames() const { return setup_.streamsPictureFrames; }
    // Asks the window (by message, from any thread) to start a timer of this device's entry.
    void requestEntryTimer(int id, std::chrono::milliseconds delay);
    // How often the frame timer runs while the lights change.
    std::chrono::milliseconds frameCadence();

protected:
    // A family's constructor adds the parts it is made of.
    template <class Ability>
    void addAbility(Ability* part) {
        abilities_.add<Ability>(part);
    }
    // The command route reaches the device: its link is open and, on the receiver route, the receiver
    // answers that its wireless device is there (ReceiverQuery).
    bool routeReachesDevice();
    // Reads the power block (command 26, byte 3 set to 1 on the receiver route), shows it on the power
    // panel and posts its low-battery byte to the window; false when the read failed.
    bool readAndShowPowerBlock();
    // Runs on a sync thread with the first usage of each input report. The base answers the
    // synchronisation request 1025 by having the entry's timer 1002 started.
    virtual void onSyncRequest(DeviceKindCode kind, uint32_t usage);
    Clock& clock() { return clock_; }

private:
    DeviceSetup setup_;
    AbilityRegistry abilities_;
    Clock& clock_;
    DeviceLink commandLink_;
    DeviceLink secondaryLink_;
    SupportedInterface identity_;
    DeviceKindCode deviceKindCode_ = kKindNone;
    int role_ = 0;
    int modelIndex_ = 0;
    DeviceLights lights_;
    FunctionPages functionPages_;
    PanelRefresh panelRefresh_;
    std::atomic<bool> repaintRequest_{true};
    std::atomic<bool> powerPollingPaused_{false};
    std::atomic<bool> previewShown_{true};
    std::atomic<int> attachCount_{0};
    // Last: its readers call onSyncRequest and stop before anything above goes.
    InputSync inputSync_;
};

template <class Ability>
Ability* abilityOf(CZelvixUSBDevice* device) {
    return device ? device->ability<Ability>() : nullptr;
}

} // namespace v38
