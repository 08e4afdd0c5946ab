/*
 * Exercises DeviceList's selection and visibility rules with three entries, mouse, keyboard and
 * mouse pad, made from cable arrivals on a scripted HID backend with nothing behind it. The
 * factory hooks each device's lighting panel to a listener per kind, so tests see whether several
 * devices are shown. A manual clock drives a TimerQueue whose firings go back to the list's
 * timerFired. Tests hide, select, click and send window messages, then check selection, tabs,
 * observer calls and timers.
 */
#include "core/devices/device_list.h"
#include "core/platform/timer_queue.h"
#include "core/platform/window_messages.h"
#include "fakes/scripted_hid_backend.h"

#include "fakes/lit_test_device.h"
#include <gtest/gtest.h>

namespace v38 {
namespace {

// Records the entry indexes of each callback in the order they come.
struct Observer : DeviceListObserver {
    void selectedEntryHiding(int entry) override { hiding.push_back(entry); }
    void entryChanged(int entry) override { changed.push_back(entry); }
    std::vector<int> hiding;
    std::vector<int> changed;
};

// Keeps the last severalDevicesVisible the panel reported.
struct SeveralView : LightingPanelListener {
    void lightingPanelChanged(const LightingPanelState& state, unsigned) override {
        several = state.severalDevicesVisible();
    }
    bool several = false;
};

// Entries of the mouse, the keyboard and the mouse pad, shown by cable arrivals whose opens fail
// (nothing is plugged): the list logic without devices.
class DeviceListModel : public ::testing::Test {
protected:
    DeviceListModel() {
        DeviceListContext context;
        context.backend = std::make_shared<test::ScriptedHidBackend>();
        context.timers = &timers;
        context.clock = &clock;
        // Each device's lighting panel reports to the view of its own kind index.
        context.factory = [this](DeviceSetup setup) {
            DeviceKindIndex kind = kindIndexOfKindCode(setup.identity.kind);
            auto device = std::make_unique<test::LitTestDevice<CZelvixUSBDevice>>(std::move(setup));
            device->lighting().panel().setListener(&views[static_cast<size_t>(kind)]);
            return device;
        };
        list = std::make_unique<DeviceList>(std::move(context));
        list->setObserver(&observer);
        list->createInitialDevices();
        // Each arrival adds an entry, in this order, which gives the entry indexes 0, 1 and 2 the
        // tests use.
        for (int row : {kRowMouse, kRowKeyboard, kRowMousePad})
            list->deviceArrived(row);
    }

    std::vector<bool> visible() const {
        std::vector<bool> flags;
        for (size_t i = 0; i < list->entryCount(); ++i)
            flags.push_back(list->entry(i).visible);
        return flags;
    }

    ManualClock clock;
    // Declared after clock, which it uses. list is declared last, so it is destroyed first and
    // never outlives the timers, clock, observer and views it was given pointers to.
    TimerQueue timers{clock, [this](const void* owner, int id) { list->timerFired(owner, id); }};
    Observer observer;
    std::array<SeveralView, kDeviceKindCount> views;
    std::unique_ptr<DeviceList> list;
};

TEST_F(DeviceListModel, EntriesAreMadeInOrderAndTheFirstShownIsSelected) {
    ASSERT_EQ(list->entryCount(), 3u);
    EXPECT_EQ(list->entry(0).kindIndex, kKindIndexMouse);
    EXPECT_EQ(list->entry(1).kindIndex, kKindIndexKeyboard);
    EXPECT_EQ(list->entry(2).kindIndex, kKindIndexMousePad);
    EXPECT_EQ(list->entry(2).icons.normal, "common/device_ico/hard_mp_device_normal.png");
    EXPECT_EQ(list->entry(1).name, "keyboard");
    // The mouse pad's power index is 2, the same as its entry index.
    EXPECT_EQ(list->entry(2).powerIndex, 2);
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(list->selectedEntry(), 0);
    // Three visible entries make the panels report several devices.
    EXPECT_TRUE(views[kKindIndexMousePad].several);
    // Only the mouse's power panel shows the battery group here.
    EXPECT_TRUE(list->powerPanel(0).batteryGroupShown());
    EXPECT_FALSE(list->powerPanel(2).batteryGroupShown());
    // The attach timer of each arrival.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(timers.timerRunning(&list->entry(i), DeviceList::kTimerAttach));
}

TEST_F(DeviceListModel, PreviousAndNextMoveToTheNearestVisibleEntry) {
    // With entry 1 hidden, next from 0 skips to 2, and next from the last visible entry stays
    // there.
    list->hideEntry(1);
    list->selectNext();
    EXPECT_EQ(list->selectedEntry(), 2);
    list->selectNext();
    EXPECT_EQ(list->selectedEntry(), 2);
    observer.changed.clear();
    // Previous from 2 skips hidden 1 back to 0, and at the first visible entry it stays.
    list->selectPrevious();
    EXPECT_EQ(list->selectedEntry(), 0);
    EXPECT_EQ(observer.changed, (std::vector<int>{0, 2})); // both selections changed
    list->selectPrevious();
    EXPECT_EQ(list->selectedEntry(), 0);
    EXPECT_EQ(list->deviceTab(), list->entry(0).devicePanelIndex);
}

TEST_F(DeviceListModel, HidingTheSelectedEntrySelectsAnotherAndTheLastBringsTheNotice) {
    list->selectNext();
    ASSERT_EQ(list->selectedEntry(), 1);
    // Hiding the selected entry first tells the observer, then moves the selection to the nearest
    // visible entry, here 0.
    list->hideEntry(1);
    EXPECT_EQ(observer.hiding, std::vector<int>{1});
    EXPECT_EQ(list->selectedEntry(), 0);
    EXPECT_EQ(list->currentDevice(), list->entry(0).device);

    // Hiding an entry that is not selected asks nothing of the window.
    list->hideEntry(2);
    EXPECT_EQ(observer.hiding, std::vector<int>{1});
    // With only the mouse left visible, the panels no longer report several devices.
    EXPECT_FALSE(views[kKindIndexMouse].several);

    // Hiding the last visible entry clears the selection and the current device, shows the notice
    // and resets both tabs to 0.
    list->hideEntry(0);
    EXPECT_EQ(list->selectedEntry(), -1);
    EXPECT_EQ(list->currentDevice(), nullptr);
    EXPECT_TRUE(list->noDeviceNoticeShown());
    EXPECT_EQ(list->deviceTab(), 0);
    EXPECT_EQ(list->powerTab(), 0);
}

TEST_F(DeviceListModel, FewerThanTwoVisibleDevicesEndSynchronisedLighting) {
    for (size_t i = 0; i < 3; ++i)
        list->entry(i).device->commandLink().setLightingHold(true);
    // Synchronised lighting starts checked on entries 0 and 2 while every device's lighting hold
    // is set.
    list->setSynchroCheck(0, true);
    list->setSynchroCheck(2, true);
    list->hideEntry(1);
    EXPECT_TRUE(list->entry(0).synchroCheck); // two visible entries still checked
    EXPECT_TRUE(list->entry(0).device->commandLink().lightingHold());

    // With one visible entry left, every check is cleared and every device's lighting hold is
    // released, hidden devices included.
    list->hideEntry(2);
    EXPECT_FALSE(list->entry(0).synchroCheck);
    EXPECT_FALSE(list->entry(2).synchroCheck);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(list->entry(i).device->commandLink().lightingHold());
}

TEST_F(DeviceListModel, VisibilityMessagesAndTimerRequests) {
    list->hideEntry(0);
    list->hideEntry(1);
    list->hideEntry(2);
    // Show: selected because no entry is visible; a second show selects nothing new.
    EXPECT_TRUE(list->handleMessage(wm::kEntryVisibility, kKindIndexKeyboard, 1));
    // The message carries the kind index and 1 to show or 0 to hide. A show selects only when
    // nothing visible is selected, and hiding the selected keyboard moves the selection to the
    // mouse pad.
    EXPECT_TRUE(list->handleMessage(wm::kEntryVisibility, kKindIndexMousePad, 1));
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(list->selectedEntry(), 1);
    EXPECT_TRUE(list->handleMessage(wm::kEntryVisibility, kKindIndexKeyboard, 0));
    EXPECT_EQ(list->selectedEntry(), 2);
    // The headset has no entry yet: ignored.
    EXPECT_TRUE(list->handleMessage(wm::kEntryVisibility, kKindIndexHeadset, 1));
    EXPECT_EQ(list->entryCount(), 3u);

    // The last argument packs 1002 into the upper 16 bits and 500 into the lower ones; the message
    // starts the resync timer on the mouse pad's entry.
    EXPECT_TRUE(list->handleMessage(wm::kStartEntryTimer, kKindIndexMousePad, 1002 << 16 | 500));
    EXPECT_TRUE(timers.timerRunning(&list->entry(2), DeviceList::kTimerResync));
    // A message the list does not know returns false.
    EXPECT_FALSE(list->handleMessage(3089, 0, 0));
}

TEST_F(DeviceListModel, ClickingAnEntrySelectsItsPanels) {
    // A click selects the entry and records it as clicked. The power tab becomes the entry's
    // index, and the device tab becomes the entry's panel index.
    list->entryClicked(2);
    EXPECT_EQ(list->selectedEntry(), 2);
    EXPECT_EQ(list->clickedEntry(), 2);
    EXPECT_EQ(list->powerTab(), 2);
    EXPECT_EQ(list->deviceTab(), list->entry(2).devicePanelIndex);
    list->hideEntry(1);
    list->entryClicked(1); // hidden: no click reaches it
    EXPECT_EQ(list->selectedEntry(), 2);
}

} // namespace
} // namespace v38
