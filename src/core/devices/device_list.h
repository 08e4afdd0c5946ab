// DeviceList: the window's list of supported devices. It holds the working interface table, the
// device objects by family with one session each, one entry per device kind and the power panels; it
// runs the arrival and removal handlers (handing input interfaces to the devices, having links opened,
// closed and switched between cable and receiver) and the entry timers. It lives on the window's
// thread and never talks to a device there: every device operation runs on the device's session, and
// what the window must learn (entry visibility, follow-up timers, the route switched) comes back as the
// session's notices, run on the window's thread (message kDeviceNotices, or runNotices). It tells an
// observer what changed; the window draws it.
#pragma once

#include "core/devices/device_entry.h"
#include "core/devices/device_paths.h"
#include "core/devices/device_setup.h"
#include "core/devices/entry_timers.h"
#include "core/devices/interface_table.h"
#include "core/devices/power_panel.h"
#include "core/devices/session/device_session.h"
#include "core/devices/session/notice_queue.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/hid/hid_backend.h"
#include "core/platform/clock.h"
#include "core/platform/message_sink.h"
#include "core/platform/timer_service.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace v38 {

class DeviceListObserver {
public:
    virtual ~DeviceListObserver() = default;

    virtual void entryCreated(int /*entry*/) {}
    // Visibility, selection or synchro check of the entry changed.
    virtual void entryChanged(int /*entry*/) {}
    virtual void noDeviceNoticeChanged(bool /*shown*/) {}
    // Tab of "device_switch" (device panels).
    virtual void deviceTabSelected(int /*tab*/) {}
    // Tab of "device_power_switch"; -1 hides the container.
    virtual void powerTabSelected(int /*tab*/) {}
    virtual void interfaceArrived(int /*row*/) {}
    virtual void interfaceRemoved(int /*row*/) {}
    // The command link moved to the other route; opened is false when the new channel did not open.
    virtual void routeSwitched(int /*entry*/, bool /*toReceiver*/, bool /*opened*/) {}
    // The visible, selected entry is about to be hidden: end a macro recording and leave editing.
    virtual void selectedEntryHiding(int /*entry*/) {}
    virtual void bringToFront() {}
};

// Makes the device object of a kind from its set-up (the window's family classes); nullptr when it
// cannot.
using DeviceFactory = std::function<std::unique_ptr<CZelvixUSBDevice>(DeviceSetup setup)>;

struct DeviceListContext {
    std::shared_ptr<HidBackend> backend; // empty: the process backend
    MessageSink* window = nullptr;
    TimerService* timers = nullptr;
    Clock* clock = nullptr; // null: the system clock
    DeviceFolders folders;
    std::string currentProfileName;
    DeviceFactory factory; // empty: base objects
};

class DeviceList {
public:
    // Entry timer ids.
    static constexpr int kTimerLightFrame = entry_timer::kLightFrame;
    static constexpr int kTimerAttach = entry_timer::kAttach;
    static constexpr int kTimerResync = entry_timer::kResync;
    static constexpr int kTimerPower = entry_timer::kPower;
    static constexpr int kTimerReceiver = entry_timer::kReceiver;
    // ReceiverQuery tries after a switch to the receiver, and the pause after each failed one.
    static constexpr int kReceiverTries = 26;
    static constexpr std::chrono::milliseconds kReceiverRetryPause{50};

    explicit DeviceList(DeviceListContext context);
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    void setObserver(DeviceListObserver* observer) { observer_ = observer; }
    // The working table the capture thread fills.
    InterfaceTable& interfaces() { return table_; }
    const InterfaceTable& interfaces() const { return table_; }

    // The mouse and keyboard objects and entries (at window initialisation). False when one failed.
    bool createInitialDevices();

    // Arrival, removal, entry visibility and entry timer requests; false for any other message.
    bool handleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void deviceArrived(int row);
    void deviceRemoved(int row);
    void entryVisibility(DeviceKindIndex kindIndex, bool show);
    // A timer of the timer service fired; owner is an entry.
    void timerFired(const void* owner, int id);
    void entryTimer(int entry, int id);

    size_t entryCount() const { return entries_.size(); }
    const DeviceEntry& entry(size_t index) const { return *entries_.at(index); }
    // The entry of a DeviceKindTable row, -1 when not made yet.
    int entryOfKind(DeviceKindIndex kindIndex) const;
    int entryOfDevice(const CZelvixUSBDevice* device) const;

    void selectEntry(int index, bool visible, bool select);
    void hideEntry(int index);
    void selectPrevious();
    void selectNext();
    // The user chose the entry.
    void entryClicked(int index);
    void setSynchroCheck(int index, bool on);
    int selectedEntry() const;
    int firstVisibleEntry() const;
    int visibleEntryCount() const;
    // Name text ids of the devices that are present but may not be opened, in kind order, once each.
    std::vector<std::string> inaccessibleDeviceNameIds() const;
    // The device of the visible, selected entry.
    CZelvixUSBDevice* currentDevice() const;
    // While the window is hidden no device paints its LED preview (frames still stream).
    void setWindowHidden(bool hidden);
    bool noDeviceNoticeShown() const { return noDeviceNotice_; }
    int deviceTab() const { return deviceTab_; }
    int powerTab() const { return powerTab_; }
    int clickedEntry() const { return clickedEntry_; }

    // Devices of a kind index, in creation order.
    const std::vector<CZelvixUSBDevice*>& family(DeviceKindIndex kindIndex) const;
    size_t deviceCount() const { return devices_.size(); }
    size_t powerPanelCount() const { return powerPanels_.size(); }
    PowerPanel& powerPanel(size_t index) { return *powerPanels_.at(index); }

    // The session of an entry's device, on which every operation on the device runs; null for none.
    DeviceSession* session(int entry) const;
    // Has the entry's power block read on its session (the battery shown when an entry appears).
    void requestPowerRefresh(int entry);
    // Runs the notices the sessions handed back, on the owner's thread; how many ran.
    size_t runNotices();
    // Waits until no session has work queued or running (tests, and the window's settled checks).
    void waitSessionsIdle();
    // Signal, cancel, join every session; queued operations are dropped. Before the pages let go of
    // the devices and before the devices go.
    void stopSessions();

private:
    // The role 0 row of the same vendor, product and kind as row.
    static int commandRowOf(int row);
    // The row a device object's identity holds for row: the command row, the cable one for a
    // receiver row with a peer.
    static int identityRowOf(int row);
    static bool sameProduct(const SupportedInterface& a, const SupportedInterface& b);
    bool otherRouteAttached(int row) const;
    CZelvixUSBDevice* deviceWithIdentity(int identityRow) const;
    CZelvixUSBDevice* createDevice(int row);
    void attach(CZelvixUSBDevice& device, int row);
    void handOverSecondary(int row, bool arrived);
    void switchRoute(int row, bool toCable);
    void detach(CZelvixUSBDevice& device);
    void showEntry(int index);
    void sendEntryVisibility(DeviceKindIndex kindIndex, bool show);
    void startTimer(int entry, int id, std::chrono::milliseconds delay);
    void stopEntryTimers(int entry);
    // A notice about an entry, dropped when the entry's link changed (detach, attach, route switch)
    // after the job that sent it was posted.
    // Read on the window's thread when a job is posted; the job hands it back with its notices.
    uint64_t linkGeneration(int entry) const;
    DeviceSession::Notice entryNotice(int entry, uint64_t generation, std::function<void()> apply);
    // The route switch's work on the session: tries of the receiver, the power block.
    void switchRouteOnSession(DeviceSession& session, int entry, uint64_t generation,
                              CZelvixUSBDevice& device, bool toCable, const std::string& path);
    void setNoDeviceNotice(bool shown);
    struct EntryState {
        bool visible;
        bool selected;
        bool synchroCheck;
        bool operator==(const EntryState&) const = default;
    };
    std::vector<EntryState> entryStates() const;
    void notifyChanged(const std::vector<EntryState>& before);

    DeviceListContext context_;
    Clock& clock_;
    DeviceListObserver* observer_ = nullptr;
    InterfaceTable table_;
    // Destroyed after the devices, which point at them.
    std::vector<std::unique_ptr<DeviceEntry>> entries_;
    std::vector<std::unique_ptr<PowerPanel>> powerPanels_;
    std::vector<std::unique_ptr<CZelvixUSBDevice>> devices_;
    // One per device, same index; stopped before the devices go.
    std::vector<std::unique_ptr<DeviceSession>> sessions_;
    // Per entry: bumped when its link is opened, closed or switched.
    std::vector<uint64_t> linkGenerations_;
    NoticeQueue notices_;
    std::array<std::vector<CZelvixUSBDevice*>, kDeviceKindCount> families_;
    bool noDeviceNotice_ = true;
    int deviceTab_ = 0;
    int powerTab_ = 0;
    int clickedEntry_ = -1;
};

} // namespace v38
