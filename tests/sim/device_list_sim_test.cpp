/*
 * Simulation tests for the device list, run on the fixture. Each test plugs, unplugs or changes
 * virtual devices, runs capture cycles with scan(), and moves the manual clock with run(). It then
 * checks the recorded window messages, the entries, the devices' counters and the wire log. Two
 * doubles sit between the list and the virtual backend: SilentHandle makes every read time out on
 * the manual clock, and FilteringBackend adds twin keyboard paths, refuses write opens, silences
 * paths and counts opens. The last two tests check that profile writes follow each other on a
 * session and that no report is exchanged on the window's thread.
 */
#include "device_list_fixture.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace v38::sim {
namespace {

using std::chrono::milliseconds;

// Lets a test compare the rows a message named without caring about the order they were recorded
// in. The vector is taken by value, so the recorded list is left as it was.
std::vector<int> sorted(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

using DeviceListSim = DeviceListTest;

TEST_F(DeviceListSim, WiredMouseClaimsBothRowsAndIsShownSelectedAndAttachedAfter500ms) {
    backend->plug(Identity::Mouse);
    // One capture cycle is enough to claim both of the mouse's rows (4 and 5) and to post exactly
    // one kAppInstanceDefault.
    scan();
    EXPECT_EQ(sorted(rows(wm::kDeviceArrived)), (std::vector<int>{4, 5}));
    EXPECT_EQ(rows(wm::kAppInstanceDefault).size(), 1u);
    const DeviceEntry& mouse = entry(kKindIndexMouse);
    EXPECT_TRUE(mouse.visible);
    EXPECT_TRUE(mouse.selected);
    EXPECT_FALSE(list->noDeviceNoticeShown());
    EXPECT_EQ(list->deviceTab(), mouse.devicePanelIndex);
    EXPECT_EQ(list->currentDevice(), &device(kKindIndexMouse));

    TestDevice& ms = device(kKindIndexMouse);
    // On the cable route the command link is open with the wired chunk size, and the cable's input
    // channel has its reader thread running.
    EXPECT_TRUE(ms.commandLink().isOpen());
    EXPECT_FALSE(ms.onReceiverRoute());
    EXPECT_EQ(ms.commandLink().chunkSize(), kWiredChunkSize);
    EXPECT_TRUE(ms.inputSync().channelOpen(kKindMouseCable));
    EXPECT_TRUE(ms.inputSync().threadRunning(kKindMouseCable));

    // 499 ms leaves the attach count at 0 and one more millisecond makes it 1, so the attach fires
    // exactly 500 ms after the arrival on the manual clock.
    run(milliseconds(499));
    EXPECT_EQ(ms.attached, 0);
    run(milliseconds(1));
    EXPECT_EQ(ms.attached, 1);
    // Gives the frame timer, started by the attach, time to fire at least once.
    run(milliseconds(60));
    // The frame timer runs at display rate; the frames go out on the device's sender, the newest
    // replacing one not yet sent.
    ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
    // Frames are counted in the wire log as 64-byte host-to-device records whose byte 3 is
    // kCmdLightingFrame.
    EXPECT_GE(commandsTo(Identity::Mouse, kCmdLightingFrame), 1u);
    EXPECT_EQ(ms.powerRefreshes, 1);

    // Everything claimed and present: later cycles change nothing.
    scan();
    // The message list keeps growing over the whole test, so unchanged counts mean the second
    // cycle posted no arrival, removal or default message.
    EXPECT_EQ(rows(wm::kDeviceArrived).size(), 2u);
    EXPECT_TRUE(rows(wm::kDeviceRemoved).empty());
    EXPECT_EQ(rows(wm::kAppInstanceDefault).size(), 1u);
}

// Nothing changing costs nothing: the frame timer rests until the lights change, or until a frame
// that failed is to go again.
TEST_F(DeviceListSim, TheFrameTimerRestsWhileTheLightsStay) {
    backend->plug(Identity::Mouse);
    scan();
    run(milliseconds(600));
    TestDevice& ms = device(kKindIndexMouse);
    ASSERT_EQ(ms.attached, 1);
    ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
    const size_t attachFrames = commandsTo(Identity::Mouse, kCmdLightingFrame);
    EXPECT_GT(attachFrames, 0u);
    // The frames sent after the attach have gone out and the timer has stopped itself.
    EXPECT_FALSE(timers.timerRunning(&entry(kKindIndexMouse), DeviceList::kTimerLightFrame));
    // A further second on the clock sends not a single frame.
    run(milliseconds(1000));
    ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
    EXPECT_EQ(commandsTo(Identity::Mouse, kCmdLightingFrame), attachFrames);

    // Changing one LED posts a message. Handling it in pump() is what starts the frame timer.
    ms.setLedValue(3, packLedValue(10, 20, 30, 255));
    window.pump();
    EXPECT_TRUE(timers.timerRunning(&entry(kKindIndexMouse), DeviceList::kTimerLightFrame));
    // 20 ms lets the timer fire once. After that, more frames have gone out and the timer has
    // stopped again.
    run(milliseconds(20));
    ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
    EXPECT_GT(commandsTo(Identity::Mouse, kCmdLightingFrame), attachFrames);
    EXPECT_FALSE(timers.timerRunning(&entry(kKindIndexMouse), DeviceList::kTimerLightFrame));

    // A frame that failed on an open link is offered again once the sender's pause is over.
    const uint64_t sent = ms.lighting().frameSender().counts().sent;
    // A write-failure fault aimed at the lighting-frame command, so the next frame's write fails.
    backend->addFault(FaultRule{kCmdLightingFrame, 0, FaultKind::WriteFailure, 1});
    ms.setLedValue(3, packLedValue(40, 50, 60, 255));
    window.pump();
    run(milliseconds(20));
    ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
    // The failure comes back as a message, and pumping it starts the frame timer again for the
    // retry.
    EXPECT_EQ(ms.lighting().frameSender().counts().failed, 1u);
    window.pump();
    EXPECT_TRUE(timers.timerRunning(&entry(kKindIndexMouse), DeviceList::kTimerLightFrame));
    // After 220 ms the frame that failed has gone out, with exactly one more successful send than
    // before the fault.
    run(milliseconds(220));
    ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
    EXPECT_EQ(ms.lighting().frameSender().counts().sent, sent + 1);
}

// While nobody sees a device's picture (the window in the tray, its page or tab not shown) the frame
// timer rests for a device whose frames do not come from it; a device the timer streams to keeps
// getting its frames.
TEST_F(DeviceListSim, TheFrameTimerRestsWhileNobodySeesFramesTheDeviceDoesNotTake) {
    backend->plug(Identity::Keyboard);
    backend->plug(Identity::Mouse);
    scan();
    run(milliseconds(600));
    TestDevice& kb = device(kKindIndexKeyboard);
    TestDevice& ms = device(kKindIndexMouse);
    ASSERT_EQ(kb.attached, 1);
    ASSERT_EQ(ms.attached, 1);
    // The premise of the test: the keyboard's frames do not come from the timer, while the mouse's
    // do.
    ASSERT_FALSE(kb.frameTimerFeedsDevice());
    ASSERT_TRUE(ms.frameTimerFeedsDevice());
    run(milliseconds(100));
    ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
    const auto frameTimer = [&](DeviceKindIndex kind) {
        return timers.timerRunning(&entry(kind), DeviceList::kTimerLightFrame);
    };
    const uint32_t lit = packLedValue(200, 100, 50, 255);
    const std::vector<uint8_t> litBytes{199, 99, 49}; // scaled by the full intensity
    // The first three bytes of the keyboard's built frame, to be compared with litBytes.
    const auto firstLed = [](TestDevice& d) {
        return std::vector<uint8_t>(d.lights().frame().begin(), d.lights().frame().begin() + 3);
    };

    // The same checks run for two ways of hiding: the whole window in the tray, or only the
    // keyboard's picture.
    for (const bool trayNotPicture : {true, false}) {
        SCOPED_TRACE(trayNotPicture ? "in the tray" : "picture hidden");
        // pump() lets the list handle the hide or show before the next check.
        const auto hide = [&](bool hidden) {
            if (trayNotPicture)
                list->setWindowHidden(hidden);
            else
                kb.lights().setPictureShown(!hidden);
            window.pump();
        };
        // Hidden while a frame is due: the timer goes off once more and then rests.
        kb.setLedValue(2, lit);
        window.pump();
        ASSERT_TRUE(frameTimer(kKindIndexKeyboard));
        // The timer was due when the keyboard was hidden, so within 50 ms it fires once more and
        // then stays off.
        hide(true);
        run(milliseconds(50));
        EXPECT_FALSE(frameTimer(kKindIndexKeyboard));
        // Taken before the LED changes, so the tray case can show the mouse still getting frames.
        const size_t mouseFrames = commandsTo(Identity::Mouse, kCmdLightingFrame);
        kb.setLedValue(0, lit);
        ms.setLedValue(0, lit);
        window.pump();
        EXPECT_FALSE(frameTimer(kKindIndexKeyboard));
        // Nothing is built while the keyboard is hidden: after 100 ms its frame still lacks the
        // lit colour.
        run(milliseconds(100));
        EXPECT_NE(firstLed(kb), litBytes);
        // Further changes do not wake the window either.
        kb.setLedValue(1, lit);
        window.pump();
        EXPECT_FALSE(frameTimer(kKindIndexKeyboard));
        ASSERT_TRUE(ms.lighting().frameSender().waitIdle(milliseconds(2000)));
        // Only the tray case checks the mouse. The timer feeds the mouse's frames, so they keep
        // going while the window is in the tray.
        if (trayNotPicture) {
            EXPECT_GT(commandsTo(Identity::Mouse, kCmdLightingFrame), mouseFrames);
        }

        // Seen again: the newest lights are built at once.
        hide(false);
        // Showing the keyboard again starts its timer straight away, without waiting for another
        // LED change.
        EXPECT_TRUE(frameTimer(kKindIndexKeyboard));
        run(milliseconds(40));
        EXPECT_EQ(firstLed(kb), litBytes);
        // Clearing the LEDs and waiting for the timer to stop gives the second pass the same
        // starting state as the first.
        for (int led : {0, 1, 2})
            kb.setLedValue(led, 0);
        window.pump();
        run(milliseconds(40));
        ASSERT_NE(firstLed(kb), litBytes);
        ASSERT_FALSE(frameTimer(kKindIndexKeyboard));
    }
}

// A mouse this user may not open is named to the window instead of being left out; it arrives as soon
// as it may be opened.
TEST_F(DeviceListSim, AMouseThatMayNotBeOpenedIsNamedUntilItArrives) {
    backend->setAccessDenied(Identity::Mouse, true);
    backend->plug(Identity::Mouse);
    scan();
    // With opens refused, the mouse is not shown. One kDevicesInaccessible message names it by its
    // name id instead.
    EXPECT_FALSE(entry(kKindIndexMouse).visible);
    EXPECT_EQ(rows(wm::kDevicesInaccessible).size(), 1u);
    EXPECT_EQ(list->inaccessibleDeviceNameIds(), std::vector<std::string>{"ms_device_name_text"});
    // A second cycle with nothing changed posts no further kDevicesInaccessible.
    scan();
    EXPECT_EQ(rows(wm::kDevicesInaccessible).size(), 1u) << "told again without a change";

    // Once opens are allowed, the next cycle claims the mouse, shows it and empties the
    // inaccessible list.
    backend->setAccessDenied(Identity::Mouse, false);
    scan();
    EXPECT_TRUE(entry(kKindIndexMouse).visible);
    EXPECT_TRUE(list->inaccessibleDeviceNameIds().empty());
    // Told with the count of its interfaces that may not be opened, then with none.
    EXPECT_EQ(rows(wm::kDevicesInaccessible), (std::vector<int>{2, 0}));
}

TEST_F(DeviceListSim, ReceiverAloneShowsTheEntryOnlyWhileTheWirelessMouseAnswers) {
    backend->setWirelessOn(Identity::MouseReceiver, false);
    backend->plug(Identity::MouseReceiver);
    scan();
    // The receiver claims rows 6 and 7, and the mouse object takes the receiver route with the
    // receiver chunk size.
    EXPECT_EQ(sorted(rows(wm::kDeviceArrived)), (std::vector<int>{6, 7}));
    TestDevice& ms = device(kKindIndexMouse);
    EXPECT_TRUE(ms.commandLink().isOpen());
    EXPECT_TRUE(ms.onReceiverRoute());
    EXPECT_EQ(ms.commandLink().chunkSize(), kReceiverChunkSize);
    EXPECT_TRUE(ms.inputSync().channelOpen(kKindMouseReceiver));
    // The link is open, but the entry stays hidden while the wireless mouse does not answer.
    EXPECT_FALSE(entry(kKindIndexMouse).visible);

    // 3500 ms of receiver checks leave the entry hidden and the no-device notice shown, and the
    // attach never runs.
    run(milliseconds(3500));
    EXPECT_FALSE(entry(kKindIndexMouse).visible);
    EXPECT_TRUE(list->noDeviceNoticeShown());
    EXPECT_EQ(ms.attached, 0);

    // Within 3000 ms of the mouse answering, a receiver check shows and selects the entry, and the
    // attach runs once.
    backend->setWirelessOn(Identity::MouseReceiver, true);
    run(milliseconds(3000));
    EXPECT_TRUE(entry(kKindIndexMouse).visible);
    EXPECT_TRUE(entry(kKindIndexMouse).selected);
    EXPECT_EQ(ms.attached, 1);
    // No frames through the receiver.
    EXPECT_EQ(commandsTo(Identity::MouseReceiver, kCmdLightingFrame), 0u);

    // When the mouse falls silent again, the entry is hidden within 3000 ms. The visibility
    // messages number two over the test, one for the show and one for the hide.
    backend->setWirelessOn(Identity::MouseReceiver, false);
    run(milliseconds(3000));
    EXPECT_FALSE(entry(kKindIndexMouse).visible);
    EXPECT_TRUE(list->noDeviceNoticeShown());
    EXPECT_EQ(rows(wm::kEntryVisibility).size(), 2u);
}

TEST_F(DeviceListSim, CableIntoAWirelessMouseTakesOverAndPullingItSwitchesBack) {
    backend->plug(Identity::MouseReceiver);
    scan();
    // Lets the receiver check show the entry before the cable is plugged in.
    run(milliseconds(500));
    TestDevice& ms = device(kKindIndexMouse);
    ASSERT_TRUE(entry(kKindIndexMouse).visible);
    const int mouseEntry = list->entryOfKind(kKindIndexMouse);

    backend->plug(Identity::Mouse);
    scan();
    // The cable takes over at once: the observer records a single switch with toReceiver false and
    // opened true.
    EXPECT_EQ(observer.switches, (std::vector<RecordingObserver::Switch>{{mouseEntry, false, true}}));
    EXPECT_FALSE(ms.onReceiverRoute());
    EXPECT_EQ(ms.commandLink().chunkSize(), kWiredChunkSize);
    // Commands now go on the cable's path and the receiver's command channel is closed. Both
    // consumer inputs stay open.
    EXPECT_EQ(ms.commandLink().wiredChannel().path(), commandPath(Identity::Mouse));
    EXPECT_FALSE(ms.commandLink().receiverChannel().isOpen());
    EXPECT_TRUE(entry(kKindIndexMouse).visible);
    EXPECT_TRUE(ms.inputSync().channelOpen(kKindMouseCable));
    EXPECT_TRUE(ms.inputSync().channelOpen(kKindMouseReceiver));
    // Reading the device info goes only to the cable: one info command to the mouse, none to the
    // receiver.
    uint8_t info[kDeviceInfoSize];
    EXPECT_EQ(ms.commandLink().readDeviceInfo(info), kLinkOk);
    EXPECT_EQ(commandsTo(Identity::Mouse, kCmdReadDeviceInfo), 1u);
    EXPECT_EQ(commandsTo(Identity::MouseReceiver, kCmdReadDeviceInfo), 0u);

    const size_t queriesBefore = commandsTo(Identity::MouseReceiver, kCmdReceiverQuery);
    // Pulling the cable records a second switch, this time towards the receiver.
    backend->unplug(Identity::Mouse);
    scan();
    ASSERT_EQ(observer.switches.size(), 2u);
    EXPECT_EQ(observer.switches[1], (RecordingObserver::Switch{mouseEntry, true, true}));
    EXPECT_TRUE(ms.onReceiverRoute());
    EXPECT_EQ(ms.commandLink().chunkSize(), kReceiverChunkSize);
    EXPECT_EQ(ms.commandLink().receiverChannel().path(), commandPath(Identity::MouseReceiver));
    // Exactly one receiver query on the way back, so the mouse answered the first try.
    EXPECT_EQ(commandsTo(Identity::MouseReceiver, kCmdReceiverQuery), queriesBefore + 1);
    // Only the cable's input channel closes; the receiver's input stays open through both
    // switches.
    EXPECT_FALSE(ms.inputSync().channelOpen(kKindMouseCable));
    EXPECT_TRUE(ms.inputSync().channelOpen(kKindMouseReceiver));
    EXPECT_TRUE(entry(kKindIndexMouse).visible);
    EXPECT_EQ(ms.commandLink().readDeviceInfo(info), kLinkOk);
    EXPECT_EQ(commandsTo(Identity::MouseReceiver, kCmdReadDeviceInfo), 2u); // 34 bytes in 24-byte chunks
}

TEST_F(DeviceListSim, SwitchToAnUnreachableReceiverAsks26TimesThenRefreshesPower) {
    backend->plug(Identity::Mouse);
    scan();
    // The receiver is plugged in with its mouse silent while the cable is in charge.
    backend->setWirelessOn(Identity::MouseReceiver, false);
    backend->plug(Identity::MouseReceiver);
    scan();
    TestDevice& ms = device(kKindIndexMouse);
    EXPECT_FALSE(ms.onReceiverRoute()); // the cable stays in charge
    const int refreshes = ms.powerRefreshes;
    const Clock::TimePoint before = clock.now();

    backend->unplug(Identity::Mouse);
    scan();
    EXPECT_TRUE(ms.onReceiverRoute());
    // 26 counts every query the receiver ever got, so none went out while the cable was in charge.
    // All 26 pauses between the tries pass on the manual clock within the scan.
    EXPECT_EQ(commandsTo(Identity::MouseReceiver, kCmdReceiverQuery), 26u);
    EXPECT_EQ(clock.now() - before, 26 * DeviceList::kReceiverRetryPause);
    // The power refresh comes once, after the tries have run out.
    EXPECT_EQ(ms.powerRefreshes, refreshes + 1);
    // The receiver check hides the entry while the mouse does not answer.
    run(milliseconds(2000));
    EXPECT_FALSE(entry(kKindIndexMouse).visible);
}

TEST_F(DeviceListSim, UnpluggingTheOnlyDeviceBringsBackTheNoDeviceState) {
    backend->plug(Identity::Keyboard);
    scan();
    run(milliseconds(600));
    TestDevice& kb = device(kKindIndexKeyboard);
    const int keyboardEntry = list->entryOfKind(kKindIndexKeyboard);
    ASSERT_TRUE(entry(kKindIndexKeyboard).visible);
    // A shown device moves the device tab off 0.
    ASSERT_NE(list->deviceTab(), 0);

    backend->unplug(Identity::Keyboard);
    scan();
    // Both keyboard rows (0 and 1) are removed, and row 0 is left detached with an empty path.
    EXPECT_EQ(sorted(rows(wm::kDeviceRemoved)), (std::vector<int>{0, 1}));
    EXPECT_FALSE(list->interfaces().isAttached(0));
    EXPECT_EQ(list->interfaces().path(0), "");
    EXPECT_FALSE(entry(kKindIndexKeyboard).visible);
    EXPECT_FALSE(entry(kKindIndexKeyboard).selected);
    EXPECT_TRUE(list->noDeviceNoticeShown());
    // Tabs go back to 0 and there is no current device. The observer was told that the selected
    // entry was hiding.
    EXPECT_EQ(list->deviceTab(), 0);
    EXPECT_EQ(list->powerTab(), 0);
    EXPECT_EQ(list->currentDevice(), nullptr);
    EXPECT_EQ(observer.hiding, std::vector<int>{keyboardEntry});
    // The closed link fails new sequences, and the input channel and its reader thread are
    // stopped.
    EXPECT_FALSE(kb.commandLink().isOpen());
    EXPECT_EQ(kb.commandLink().beginSequence(), kLinkFailed);
    EXPECT_FALSE(kb.inputSync().channelOpen(kKindKeyboardCable));
    EXPECT_FALSE(kb.inputSync().threadRunning(kKindKeyboardCable));

    // Plugged again: the same object comes back.
    backend->plug(Identity::Keyboard);
    scan();
    EXPECT_EQ(&device(kKindIndexKeyboard), &kb);
    EXPECT_TRUE(entry(kKindIndexKeyboard).visible);
    EXPECT_TRUE(kb.commandLink().isOpen());
}

TEST_F(DeviceListSim, MousePadAndHeadsetAreMadeOnFirstArrivalAndShownAtOnce) {
    // Only the two entries made by createInitialDevices exist before any device arrives.
    ASSERT_EQ(list->entryCount(), 2u);
    backend->plug(Identity::Headset);
    scan();
    EXPECT_EQ(rows(wm::kDeviceArrived), std::vector<int>{10}); // no secondary interface
    ASSERT_EQ(list->entryCount(), 3u);
    TestDevice& hd = device(kKindIndexHeadset);
    // The headset's kindIndex() is -1, while the mouse pad's equals its kind index.
    EXPECT_EQ(hd.kindIndex(), -1);
    EXPECT_EQ(hd.kindName(), "HD");
    EXPECT_EQ(hd.lights().lightCount(), 13);
    EXPECT_TRUE(entry(kKindIndexHeadset).visible);
    // The first shown device is selected.
    EXPECT_TRUE(entry(kKindIndexHeadset).selected);
    EXPECT_FALSE(list->powerPanel(2).batteryGroupShown());
    uint8_t info[kDeviceInfoSize];
    EXPECT_EQ(hd.commandLink().readDeviceInfo(info), kLinkOk);

    backend->plug(Identity::MousePad);
    scan();
    ASSERT_EQ(list->entryCount(), 4u);
    TestDevice& pad = device(kKindIndexMousePad);
    EXPECT_TRUE(entry(kKindIndexMousePad).visible);
    // The pad is shown but not selected, because the headset already is.
    EXPECT_FALSE(entry(kKindIndexMousePad).selected);
    EXPECT_TRUE(pad.inputSync().channelOpen(kKindMousePad));
    EXPECT_EQ(pad.kindIndex(), kKindIndexMousePad);

    // Removing and plugging the headset back neither adds an entry nor makes a new object.
    backend->unplug(Identity::Headset);
    scan();
    backend->plug(Identity::Headset);
    scan();
    EXPECT_EQ(list->entryCount(), 4u);
    EXPECT_EQ(&device(kKindIndexHeadset), &hd);
}

// A handle whose device takes every request and never answers: each read uses up its whole time-out,
// on the manual clock.
class SilentHandle : public HidDeviceHandle {
public:
    // The clock is held by reference, so it must outlive the handle. The fixture's clock does,
    // since it lives as long as the test.
    SilentHandle(std::shared_ptr<HidDeviceHandle> inner, ManualClock& clock)
        : inner_(std::move(inner)), clock_(clock) {}
    // Attributes, descriptor and collection come from the real handle, so the wrapped interface
    // matches as the original does.
    HidAttributes attributes() const override { return inner_->attributes(); }
    const std::vector<uint8_t>& reportDescriptor() const override { return inner_->reportDescriptor(); }
    size_t collectionIndex() const override { return inner_->collectionIndex(); }
    // Returns at once in real time, but moves the manual clock on by the whole time-out. Code that
    // measures elapsed time on that clock therefore sees each read cost its full time-out.
    HidIoResult read(uint8_t*, size_t, size_t& transferred, uint32_t timeoutMs) override {
        transferred = 0;
        clock_.advance(std::chrono::milliseconds(timeoutMs));
        return HidIoResult::TimedOut;
    }
    // Writes still reach the virtual device, so the wire log and commandsTo count the requests
    // sent to a silenced interface.
    HidIoResult write(const uint8_t* buffer, size_t length, size_t& transferred,
                      uint32_t timeoutMs) override {
        return inner_->write(buffer, length, transferred, timeoutMs);
    }
    void cancel() override { inner_->cancel(); }

private:
    std::shared_ptr<HidDeviceHandle> inner_;
    ManualClock& clock_;
};

// A backend in front of the virtual one: it can show a second keyboard of the same model (its
// interfaces answer as the first one's), refuse opens for writing, and silence an interface.
class FilteringBackend : public HidBackend {
public:
    explicit FilteringBackend(std::shared_ptr<VirtualHidBackend> inner) : inner_(std::move(inner)) {}

    const char* name() const override { return "filtering"; }
    // A failure of the inner list is passed on. When secondKeyboard is set, a twin of each
    // keyboard path is added after the real paths.
    bool listPaths(std::vector<std::string>& paths) override {
        if (!inner_->listPaths(paths))
            return false;
        if (secondKeyboard)
            for (const std::string& path : identityPaths(Identity::Keyboard))
                paths.push_back(twin(path));
        return true;
    }
    std::shared_ptr<HidDeviceHandle> open(const std::string& path, const HidOpenMode& mode,
                                          HidOpenError& error) override {
        // Every open attempt is counted per path under the mutex, refused ones included.
        std::lock_guard lock(mutex_);
        ++opens[path];
        // Only opens for writing are refused; a read-only open of the same path goes through.
        if (mode.write && refusedForWriting.count(path)) {
            error = HidOpenError::AccessDenied;
            return nullptr;
        }
        // A twin path opens the original keyboard path, so the twin answers as the first keyboard.
        // Twins are handled before the silencing check and are never wrapped.
        for (const std::string& original : identityPaths(Identity::Keyboard))
            if (path == twin(original))
                return inner_->open(original, mode, error);
        std::shared_ptr<HidDeviceHandle> handle = inner_->open(path, mode, error);
        // A silenced path is wrapped only when a clock has been given; without one the plain
        // handle is returned.
        if (handle && silenced.count(path) && clock)
            return std::make_shared<SilentHandle>(handle, *clock);
        return handle;
    }
    static std::string twin(const std::string& path) { return "twin:" + path; }

    // Tests set these after the fixture is built and before plugging. Only opens is written under
    // the mutex.
    bool secondKeyboard = false;
    std::set<std::string> refusedForWriting;
    std::set<std::string> silenced;
    ManualClock* clock = nullptr;
    std::map<std::string, int> opens;

private:
    std::shared_ptr<VirtualHidBackend> inner_;
    std::mutex mutex_;
};

class DeviceListFiltered : public DeviceListTest {
protected:
    DeviceListFiltered() : DeviceListFiltered(std::make_shared<VirtualHidBackend>()) {}
    // The same virtual backend serves twice: as the fixture's backend, for plugging and the wire
    // log, and as the filter's inner backend. The base, and with it the list, is built before
    // filter is set.
    explicit DeviceListFiltered(std::shared_ptr<VirtualHidBackend> devices)
        : DeviceListTest(devices, std::make_shared<FilteringBackend>(devices)),
          filter(std::static_pointer_cast<FilteringBackend>(hid_)) {}

    std::shared_ptr<FilteringBackend> filter;
};

TEST_F(DeviceListFiltered, ASecondKeyboardOfTheSameModelIsIgnoredWhileTheFirstIsAttached) {
    // Set before the keyboard arrives, so every cycle lists the twin paths.
    filter->secondKeyboard = true;
    backend->plug(Identity::Keyboard);
    scan();
    // In the second cycle the twins are listed again while rows 0 and 1 are already claimed.
    scan();
    EXPECT_EQ(sorted(rows(wm::kDeviceArrived)), (std::vector<int>{0, 1}));
    // The rows keep the first keyboard's command and consumer paths.
    EXPECT_EQ(list->interfaces().path(0), commandPath(Identity::Keyboard));
    EXPECT_EQ(list->interfaces().path(1), consumerPath(Identity::Keyboard));
    // No free row matches its path fields, so it is not even opened.
    for (const std::string& path : identityPaths(Identity::Keyboard)) {
        EXPECT_EQ(filter->opens[FilteringBackend::twin(path)], 0) << path;
    }
}

TEST_F(DeviceListFiltered, AFailedOpenOnArrivalShowsTheEntryWithTheLinkClosed) {
    // Only the mouse's command path is refused for writing; its other interface still opens.
    filter->refusedForWriting.insert(commandPath(Identity::Mouse));
    backend->plug(Identity::Mouse);
    scan();
    // Both rows still arrive, and the entry is shown and selected with the command link closed.
    EXPECT_EQ(sorted(rows(wm::kDeviceArrived)), (std::vector<int>{4, 5}));
    TestDevice& ms = device(kKindIndexMouse);
    EXPECT_TRUE(entry(kKindIndexMouse).visible);
    EXPECT_TRUE(entry(kKindIndexMouse).selected);
    EXPECT_FALSE(ms.commandLink().isOpen());
    uint8_t info[kDeviceInfoSize];
    // Every link operation fails with kLinkFailed instead of reaching the device.
    EXPECT_EQ(ms.commandLink().readDeviceInfo(info), kLinkFailed);
    EXPECT_EQ(ms.commandLink().beginSequence(), kLinkFailed);
    EXPECT_EQ(ms.commandLink().writeSettings(info, 4, 0), kLinkFailed);
    // The attach timer still runs; the frame timer stops as the link is closed.
    run(milliseconds(600));
    EXPECT_EQ(ms.attached, 1);
    EXPECT_FALSE(timers.timerRunning(&entry(kKindIndexMouse), DeviceList::kTimerLightFrame));
}

// Each try at a receiver that never answers costs a full 5000 ms read; 26 of them would hold the
// window for over two minutes.
TEST_F(DeviceListFiltered, SwitchToASilentReceiverGivesUpAfterTheTimeOfTheQuickTries) {
    // The clock must be set before the receiver is plugged, or its handle would not be wrapped.
    filter->clock = &clock;
    filter->silenced.insert(commandPath(Identity::MouseReceiver));
    backend->plug(Identity::Mouse);
    scan();
    backend->plug(Identity::MouseReceiver);
    scan();
    const Clock::TimePoint before = clock.now();

    backend->unplug(Identity::Mouse);
    scan();
    // The route still switches after a single query, with the clock moved on by exactly one
    // receiver time-out.
    EXPECT_TRUE(device(kKindIndexMouse).onReceiverRoute());
    EXPECT_EQ(commandsTo(Identity::MouseReceiver, kCmdReceiverQuery), 1u);
    EXPECT_EQ(clock.now() - before, milliseconds(kReceiverTimeoutMs));
}

TEST_F(DeviceListSim, SyncRequestOnTheConsumerInterfaceSchedulesTheResynchronisation) {
    backend->plug(Identity::Mouse);
    scan();
    TestDevice& ms = device(kKindIndexMouse);
    // The two bytes after the first are read low byte first: 0x01, 0x04 give 0x0401 = 1025.
    ASSERT_TRUE(backend->inputReport(Identity::Mouse, {3, 0x01, 0x04}));
    // The report is handled on a reader thread and reaches the window as a posted notice. So
    // pump() waits up to 10 ms a round, for up to 500 rounds, until kStartEntryTimer shows up.
    for (int i = 0; i < 500 && rows(wm::kStartEntryTimer).empty(); ++i)
        window.pump(milliseconds(10));
    ASSERT_EQ(rows(wm::kStartEntryTimer).size(), 1u);
    EXPECT_EQ(ms.lastUsage, 1025u);
    // The resync fires exactly 50 ms after the timer starts: 49 ms gives no reselect and one more
    // millisecond gives one.
    run(milliseconds(49));
    EXPECT_EQ(ms.reselected, 0);
    run(milliseconds(1));
    EXPECT_EQ(ms.reselected, 1);
}

} // namespace
} // namespace v38::sim

#include "core/protocol/window_thread_check.h"

#include <future>

namespace v38::sim {
namespace {

// A resync the device asks for while a panel's write of the profile runs waits for it: both run on
// the device's session, one after the other, never as two writers at once.
TEST_F(DeviceListSim, AResyncAndAPanelWriteNeverWriteTheProfileAtOnce) {
    backend->plug(Identity::Keyboard);
    scan();
    run(milliseconds(600));
    TestDevice& kb = device(kKindIndexKeyboard);
    DeviceSession* session = list->session(list->entryOfKind(kKindIndexKeyboard));
    ASSERT_NE(session, nullptr);

    // The promise is set once the session's job has begun, so the resync is requested while the
    // profile write is under way.
    std::promise<void> writing;
    session->jobs().post([&] {
        writing.set_value();
        kb.writeProfile();
    });
    writing.get_future().wait();
    // wParam names the keyboard's kind, and lParam puts kTimerResync in the high 16 bits with 0 in
    // the low 16.
    window.post(wm::kStartEntryTimer, kKindIndexKeyboard, DeviceList::kTimerResync << 16 | 0);
    window.pump();
    // run() ends with settle(), which waits for the session to go idle, so both writes are over
    // before the checks.
    run(milliseconds(1));
    EXPECT_EQ(kb.reselected, 1);
    // writeProfile records the highest number of writers at once. Each write sleeps 30 ms, so two
    // writes that overlapped would leave 2 here.
    EXPECT_EQ(kb.mostWriters.load(), 1);
}

// Attach, the receiver's tries after a route switch, the receiver and power polls: the reports are
// exchanged on the session's worker, never on the thread that runs the list (the window's).
TEST_F(DeviceListSim, TheListsThreadExchangesNoReportThroughAttachRouteSwitchesAndPolls) {
    // The previous handler is kept so it can be put back. Marking this thread as the window's
    // makes any report exchanged on it a breach.
    std::vector<std::string> breaches;
    WindowThreadIoHandler previous =
        setWindowThreadIoHandler([&](std::string_view what) { breaches.emplace_back(what); });
    markWindowThread();

    backend->plug(Identity::MouseReceiver);
    scan();
    run(milliseconds(600));
    backend->plug(Identity::Mouse);
    scan();
    run(milliseconds(600));
    backend->unplug(Identity::Mouse); // back to the receiver: its tries, then its polls
    scan();
    // 7000 ms covers the receiver's tries after the switch and several rounds of its polls.
    run(milliseconds(7000));
    window.post(wm::kStartEntryTimer, kKindIndexMouse, DeviceList::kTimerResync << 16 | 0);
    window.pump();
    run(milliseconds(10));

    // The global mark and handler are undone before the checks, so they do not outlast this test.
    clearWindowThreadMark();
    setWindowThreadIoHandler(std::move(previous));
    TestDevice& ms = device(kKindIndexMouse);
    EXPECT_TRUE(ms.onReceiverRoute());
    EXPECT_TRUE(entry(kKindIndexMouse).visible);
    EXPECT_EQ(ms.reselected, 1);
    EXPECT_GE(commandsTo(Identity::MouseReceiver, kCmdReceiverQuery), 4u);
    // The streamed message is evaluated only when the expectation fails, which is when breaches
    // has a first element.
    EXPECT_TRUE(breaches.empty()) << breaches.front();
}

} // namespace
} // namespace v38::sim
