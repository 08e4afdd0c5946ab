// The device list in the main window against the virtual devices: the capture thread finds what is
// plugged at run time and the window follows.
#include "core/devices/lighting_part.h"
#include "gui/app/main_wnd_fixture.h"

#include "gui/devices/device_key_button_ui.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_option_ui.h"
#include "gui/devices/device_page.h"
#include "gui/devices/key_picture_view.h"
#include "gui/devices/mp_device_power_ui.h"
#include "gui/devices/select_panel_ui.h"
#include "gui/ui/language_texts.h"
#include "sim/virtual_hid_backend.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace v38 {
namespace {

// Generous: the capture thread runs every 100 ms on a shared machine.
constexpr int kWaitMs = 10000;

// Each test gets its own virtual backend and binding over the main window. The first test shows
// that a new backend starts with no device connected.
class DeviceListBindingTest : public MainWndTest {
protected:
    void SetUp() override {
        MainWndTest::SetUp();
        backend = std::make_shared<sim::VirtualHidBackend>();
        // The binding is built over the window made by the base SetUp, so it must come after that
        // call and before createAndInit.
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        createAndInit();
    }
    void TearDown() override {
        // The binding is destroyed first, the reverse of construction, so it is gone before the
        // base fixture tears the window down.
        binding.reset();
        MainWndTest::TearDown();
    }

    // A negative result means the list has no entry for the kind. Tests assert it is at least 0
    // before relying on the entry.
    int entryOf(DeviceKindIndex kind) const { return binding->list().entryOfKind(kind); }
    // True only when the list has the entry, the list marks it visible, the binding has a widget
    // for it, and that widget is not hidden. The model and the window must agree.
    bool entryShown(DeviceKindIndex kind) const {
        const int entry = entryOf(kind);
        CDeviceOptionUI* option = binding->entryWidget(entry);
        return entry >= 0 && binding->list().entry(static_cast<size_t>(entry)).visible && option &&
               !option->isHidden();
    }
    // entryShown comes first, so `&&` stops before `option` is dereferenced when there is no
    // widget. Being selected also needs the list's selected index and the option's checked state
    // to match.
    bool entrySelected(DeviceKindIndex kind) const {
        const int entry = entryOf(kind);
        CDeviceOptionUI* option = binding->entryWidget(entry);
        return entryShown(kind) && binding->list().selectedEntry() == entry &&
               option->selectOption()->isChecked();
    }
    QStackedWidget* deviceSwitch() { return window->findControlAs<QStackedWidget>("device_switch"); }
    // The notice is the "No_device_Link" control. It counts as shown when it is not hidden.
    bool noticeShown() { return !window->findControl("No_device_Link")->isHidden(); }
    // The page "device_switch" shows is the page of the kind's device.
    bool pageShownFor(DeviceKindIndex kind) {
        // This assumes the kind has an entry. Callers reach it only after entrySelected has held.
        const DeviceEntry& entry = binding->list().entry(static_cast<size_t>(entryOf(kind)));
        // The stack must show the binding's page at the entry's devicePanelIndex and must itself
        // be visible.
        return deviceSwitch()->currentWidget() == binding->devicePage(entry.devicePanelIndex) &&
               !deviceSwitch()->isHidden();
    }

    // Shared with the binding, which is handed the same pointer, so the test can plug and unplug
    // under it.
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<DeviceListBinding> binding;
};

// Before anything is plugged, the mouse and keyboard entries already exist but are hidden. The
// notice stands in for them.
TEST_F(DeviceListBindingTest, StartsWithTheNoticeAndHiddenMouseAndKeyboardEntries) {
    // These are ASSERTs so that the visibility checks below rest on entries that exist.
    ASSERT_GE(entryOf(kKindIndexMouse), 0);
    ASSERT_GE(entryOf(kKindIndexKeyboard), 0);
    EXPECT_FALSE(entryShown(kKindIndexMouse));
    EXPECT_FALSE(entryShown(kKindIndexKeyboard));
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(window->deviceList.connectedDeviceCount(), 0);
}

TEST_F(DeviceListBindingTest, WiredMouseAppearsAndIsSelectedThenUnpluggingShowsTheNotice) {
    ASSERT_TRUE(backend->plug(sim::Identity::Mouse));
    // Plugging is picked up by the capture thread, so the test polls until the entry is selected
    // or kWaitMs runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexMouse); }, kWaitMs));
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(pageShownFor(kKindIndexMouse));
    auto* power = window->findControlAs<QStackedWidget>("device_power_switch");
    const DeviceEntry& entry = binding->list().entry(static_cast<size_t>(entryOf(kKindIndexMouse)));
    // The power stack must show the power widget at the entry's own powerIndex.
    EXPECT_EQ(power->currentWidget(), binding->powerWidget(entry.powerIndex));
    // The mouse has a battery: the panel shows the charge the device reports.
    CMpDevicePowerUI* panel = binding->powerWidget(entry.powerIndex);
    EXPECT_FALSE(panel->batteryGroup()->isHidden());
    // The charge text arrives only after the device has reported, so the test waits for the
    // trailing '%'.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->valueLabel()->text().endsWith('%'); }, kWaitMs));
    EXPECT_EQ(window->deviceList.connectedDeviceCount(), 1);

    // Unplugging the only device must bring back the notice and reset the list's tab and the page
    // stack.
    ASSERT_TRUE(backend->unplug(sim::Identity::Mouse));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(); }, kWaitMs));
    EXPECT_FALSE(entryShown(kKindIndexMouse));
    EXPECT_EQ(binding->list().deviceTab(), 0);
    // The page stack returns to index 0 and is hidden, not left on the mouse's page.
    EXPECT_EQ(deviceSwitch()->currentIndex(), 0);
    EXPECT_TRUE(deviceSwitch()->isHidden());
    EXPECT_EQ(window->deviceList.connectedDeviceCount(), 0);
}

TEST_F(DeviceListBindingTest, ReceiverOnlyMouseStaysHiddenUntilReachable) {
    // Wireless is off before the plug, so the mouse behind the receiver never answers from the
    // start.
    ASSERT_TRUE(backend->setWirelessOn(sim::Identity::MouseReceiver, false));
    ASSERT_TRUE(backend->plug(sim::Identity::MouseReceiver));
    // The receiver is claimed, but its mouse does not answer: no entry.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return binding->list().family(kKindIndexMouse).size() == 1; }, kWaitMs));
    // Once the receiver is in the family, the test waits long enough for an entry to have
    // appeared. Only then does the entry's absence mean something.
    QTest::qWait(600);
    EXPECT_FALSE(entryShown(kKindIndexMouse));
    EXPECT_TRUE(noticeShown());

    // Turning wireless on without replugging is enough: the entry appears and is selected.
    ASSERT_TRUE(backend->setWirelessOn(sim::Identity::MouseReceiver, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexMouse); }, kWaitMs));
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(pageShownFor(kKindIndexMouse));
}

// A device this user may not open is named on the notice with what to do, instead of "no device".
TEST_F(DeviceListBindingTest, TheNoticeNamesADeviceThatMayNotBeOpenedAndHowToAllowIt) {
    auto* title = window->findControlAs<QLabel>("no_device_title");
    auto* text = window->findControlAs<QLabel>("no_device_text");
    // This is the notice title with nothing plugged. It serves as the baseline the title must
    // leave and later come back to.
    const QString noDevice = title->text();
    // Access is denied before the plug, so the first open of the mouse fails.
    backend->setAccessDenied(sim::Identity::Mouse, true);
    ASSERT_TRUE(backend->plug(sim::Identity::Mouse));
    // The test waits for the title to change rather than for a fixed time, since the capture
    // thread decides when.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->text() != noDevice; }, kWaitMs));
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(title->text(), LanguageTexts::current().text("no_access_title"));
    EXPECT_TRUE(text->text().contains(LanguageTexts::current().text("ms_device_name_text")));
    // The text must name both the rules file and the command that lets the user allow access.
    EXPECT_TRUE(text->text().contains("60-v38-device.rules"));
    EXPECT_TRUE(text->text().contains("v38ctl doctor"));

    // Access is allowed again without unplugging. The device must then be opened, selected, and
    // the title restored.
    backend->setAccessDenied(sim::Identity::Mouse, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexMouse); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->text() == noDevice; }, kWaitMs));
}

// Every virtual device attached and streaming: the window's thread answers within 20 ms. Probes are
// posted from another thread at a steady pace and timed until the window's thread runs them.
TEST_F(DeviceListBindingTest, TheWindowAnswersWithin20MsWithEveryVirtualDeviceAttached) {
    for (sim::Identity identity :
         {sim::Identity::Keyboard, sim::Identity::Mouse, sim::Identity::MousePad, sim::Identity::Headset})
        ASSERT_TRUE(backend->plug(identity));
    // All four kinds must count as connected before timing starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->deviceList.connectedDeviceCount() == 4; }, kWaitMs));
    QTest::qWait(600); // past every entry's attach

    using Clock = std::chrono::steady_clock;
    // There are 40 probes, posted 25 ms apart, so one round spans about a second.
    constexpr int kProbes = 40;
    // One round of probes; the answer times, sorted.
    auto probeRound = [&] {
        // Answers are only pushed by the queued lambdas. They are read after every probe has
        // answered and the prober has been joined.
        std::vector<std::chrono::microseconds> answers;
        // Atomic because it is incremented in the queued lambda and read by the wait loop.
        std::atomic<int> answered{0};
        std::thread prober([&] {
            for (int i = 0; i < kProbes; ++i) {
                // Each probe captures its own post time by value, so it measures its own delay.
                const Clock::time_point asked = Clock::now();
                // A queued call runs only when the window's thread next handles events. The
                // measured time is how long that thread kept the probe waiting.
                QMetaObject::invokeMethod(
                    window.get(),
                    [&, asked] {
                        answers.push_back(
                            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked));
                        ++answered;
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        });
        // qWaitFor processes events while it waits, and that is what runs the probes here.
        const bool allAnswered = QTest::qWaitFor([&] { return answered == kProbes; }, kWaitMs);
        // Joining before returning makes sure the prober has stopped using the locals it captured
        // by reference.
        prober.join();
        // An incomplete round returns empty, so the size check treats it as failed.
        if (!allAnswered)
            answers.clear();
        // Sorted, index 36 (40 * 9 / 10) is the 37th fastest answer and back() is the slowest.
        std::sort(answers.begin(), answers.end());
        return answers;
    };
    // A shared test machine may hold the thread back now and then, so a round may be repeated; a
    // pause of the program's own would show in most probes of every round.
    std::vector<std::chrono::microseconds> answers;
    // There are at most three rounds, and the first round that passes ends the loop.
    for (int round = 0; round < 3; ++round) {
        answers = probeRound();
        // To pass, at most 3 of the 40 probes may take 20 ms or more, and none may reach 150 ms.
        if (answers.size() == kProbes && answers[kProbes * 9 / 10] < std::chrono::milliseconds(20) &&
            answers.back() < std::chrono::milliseconds(150))
            break;
    }
    // The final checks use the last round taken, whether it passed early or was the third.
    ASSERT_EQ(answers.size(), static_cast<size_t>(kProbes));
    EXPECT_LT(answers[kProbes * 9 / 10], std::chrono::milliseconds(20));
    EXPECT_LT(answers.back(), std::chrono::milliseconds(150));
}

TEST_F(DeviceListBindingTest, ClickingAnEntryAndThePreviousNextButtonsSelect) {
    ASSERT_TRUE(backend->plug(sim::Identity::Mouse));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexMouse); }, kWaitMs));
    ASSERT_TRUE(backend->plug(sim::Identity::Keyboard));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entryShown(kKindIndexKeyboard); }, kWaitMs));
    // With two entries shown, the previous and next buttons must be visible.
    auto* prev = window->findControlAs<QPushButton>("device_select_prev");
    auto* next = window->findControlAs<QPushButton>("device_select_next");
    EXPECT_FALSE(prev->isHidden());
    EXPECT_FALSE(next->isHidden());

    // Clicking the keyboard entry's select option must move the selection away from the mouse.
    QTest::mouseClick(binding->entryWidget(entryOf(kKindIndexKeyboard))->selectOption(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexKeyboard); }, kWaitMs));
    // Only one entry's option is checked at a time.
    EXPECT_FALSE(binding->entryWidget(entryOf(kKindIndexMouse))->selectOption()->isChecked());
    EXPECT_TRUE(pageShownFor(kKindIndexKeyboard));

    const int before = binding->list().selectedEntry();
    QTest::mouseClick(prev, Qt::LeftButton);
    // The test waits for any change of selection. From the keyboard, the previous entry is
    // expected to be the mouse.
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->list().selectedEntry() != before; }, kWaitMs));
    EXPECT_TRUE(entrySelected(kKindIndexMouse));
    EXPECT_TRUE(pageShownFor(kKindIndexMouse));
}

} // namespace
} // namespace v38

namespace v38 {
namespace {

TEST_F(DeviceListBindingTest, FeatureTabsSelectTheFunctionPagesThroughTheDevice) {
    ASSERT_TRUE(backend->plug(sim::Identity::Keyboard));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexKeyboard); }, kWaitMs));
    const DeviceEntry& entry = binding->list().entry(static_cast<size_t>(entryOf(kKindIndexKeyboard)));
    // qobject_cast gives null if the page is not a DevicePage, so the check below catches the
    // wrong page type.
    auto* page = qobject_cast<DevicePage*>(binding->devicePage(entry.devicePanelIndex));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "ZelvixKeyboardDevice");
    // The page must work on the same device object as the list entry.
    EXPECT_EQ(page->device(), entry.device);
    // Each case names a tab button and the indices that clicking it must set in the two page
    // stacks.
    struct Case {
        const char* tab;
        int functionTab, keyFunctionTab;
    };
    // The key and "deng" tabs share function page 0 and differ only in the key-function stack (1
    // against 0). Macro and system go to function pages 1 and 3.
    for (const Case& c : {Case{"key_Op_tab", 0, 1}, Case{"macro_Op_tab", 1, 1}, Case{"system_Op_tab", 3, 1},
                          Case{"deng_Op_tab", 0, 0}}) {
        auto* tab = page->findChild<QPushButton*>(c.tab);
        ASSERT_NE(tab, nullptr) << c.tab;
        EXPECT_FALSE(tab->isHidden()) << c.tab;
        // The indices are checked straight after the click, so tab switching must happen
        // synchronously.
        QTest::mouseClick(tab, Qt::LeftButton);
        EXPECT_TRUE(tab->isChecked()) << c.tab;
        EXPECT_EQ(page->functionSwitch()->currentIndex(), c.functionTab) << c.tab;
        EXPECT_EQ(page->keyFunctionSwitch()->currentIndex(), c.keyFunctionTab) << c.tab;
    }
    // The keyboard has no cursor page and none of the headset's.
    for (const char* hidden : {"cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}) {
        EXPECT_TRUE(page->findChild<QPushButton*>(hidden)->isHidden()) << hidden;
    }
    // These named widgets must exist somewhere under the keyboard's page.
    for (const char* item :
         {"DeviceProfileItem", "LightControlItem", "KeySetControlItem", "MacroControlItem"})
        EXPECT_NE(page->findChild<QWidget*>(item), nullptr) << item;
}

} // namespace
} // namespace v38

namespace v38 {
namespace {

TEST_F(DeviceListBindingTest, PicturesHoldTheirButtonsAndShowTheDeviceColoursLive) {
    ASSERT_TRUE(backend->plug(sim::Identity::Keyboard));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexKeyboard); }, kWaitMs));
    const DeviceEntry& entry = binding->list().entry(static_cast<size_t>(entryOf(kKindIndexKeyboard)));
    auto* page = qobject_cast<DevicePage*>(binding->devicePage(entry.devicePanelIndex));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->selectPanel()->objectName(), "device_key_light");
    // The keyboard picture holds 170 buttons, which include spare positions.
    ASSERT_EQ(page->pictureButtons().size(), 170u);
    // Escape, A and the space bar are drawn; a spare position is not.
    CDeviceKeyButtonUI* escape = page->findChild<CDeviceKeyButtonUI*>("key_0");
    CDeviceKeyButtonUI* keyA = page->findChild<CDeviceKeyButtonUI*>("key_64");
    ASSERT_TRUE(escape && keyA);
    EXPECT_FALSE(keyA->isHidden());
    // A key's userData names the light of the same index, here 64.
    EXPECT_EQ(keyA->property("userData").toString(), "light_64");
    EXPECT_TRUE(page->findChild<CDeviceKeyButtonUI*>("key_150")->isHidden());
    // The Escape key must not reach past A's right edge.
    EXPECT_LT(escape->geometry().right(), keyA->geometry().left() + keyA->width());
    // The Escape key must lie wholly above A.
    EXPECT_LT(escape->geometry().bottom(), keyA->geometry().top());

    // Values are 0xIIBBGGRR. The keyboard's light thread would draw its running effect over them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return abilityOf<LightingPart>(entry.device)->lightThreadRunning(); },
                                kWaitMs));
    // The light thread is stopped only once it has been seen running. The colours set next are
    // then not painted over by its effect.
    abilityOf<LightingPart>(entry.device)->stopLightThread();
    // In 0xIIBBGGRR form this is intensity FF and red FF, which is shown as pure red (255, 0, 0).
    entry.device->setLedValue(0, 0xFF0000FFu);
    // Intensity 0x80 (128) scales full green 255 to 128, which the test expects as (0, 128, 0).
    entry.device->setLedValue(64, 0x8000FF00u);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The test polls because the picture follows the device's values asynchronously.
            return escape->shownColour() == QColor(255, 0, 0) && keyA->shownColour() == QColor(0, 128, 0);
        },
        kWaitMs));
    EXPECT_TRUE(escape->lightShown());

    // The other kinds' pictures: mouse 11 keys and 15 lights, pad 15 lights, headset 13 lights.
    struct Count {
        DeviceKindIndex kind;
        const char* panel;
        size_t keys, lights;
    };
    for (const Count& c : {Count{kKindIndexMouse, "mouse_device_key_light", 11, 15},
                           Count{kKindIndexMousePad, "mousepad_device_key_light", 0, 15},
                           Count{kKindIndexHeadset, "hs6533_device_key_light", 0, 13}}) {
        // A standalone page for each other kind is enough to count its picture buttons.
        DevicePage other(c.kind, nullptr);
        EXPECT_EQ(other.selectPanel()->objectName(), c.panel);
        size_t keys = 0, lights = 0;
        for (const PictureButton& button : KeyPictureView::pictureButtons(other.pictureButtons())) {
            // rfind with position 0 is a starts-with test. The bool adds 0 or 1 to each count.
            keys += button.name.rfind("key_", 0) == 0;
            lights += button.userData.rfind("light_", 0) == 0;
        }
        EXPECT_EQ(keys, c.keys) << c.panel;
        EXPECT_EQ(lights, c.lights) << c.panel;
    }
}

} // namespace
} // namespace v38

namespace v38 {
namespace {

TEST_F(DeviceListBindingTest, ACableIntoAReceiverMouseSwitchesRouteAndKeepsTheEntry) {
    ASSERT_TRUE(backend->plug(sim::Identity::MouseReceiver));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entrySelected(kKindIndexMouse); }, kWaitMs));
    // The pointer is kept so that after the cable is plugged, the same device object can be
    // checked for its route.
    CZelvixUSBDevice* mouse = binding->list().entry(static_cast<size_t>(entryOf(kKindIndexMouse))).device;
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->onReceiverRoute());

    // The wired mouse is plugged while the receiver stays in.
    ASSERT_TRUE(backend->plug(sim::Identity::Mouse));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mouse->onReceiverRoute(); }, kWaitMs));
    EXPECT_TRUE(entrySelected(kKindIndexMouse));
    EXPECT_TRUE(pageShownFor(kKindIndexMouse));
    // The receiver and the cable count as one family member, not two.
    EXPECT_EQ(binding->list().family(kKindIndexMouse).size(), 1u);
}

} // namespace
} // namespace v38

#include "core/platform/window_messages.h"
#include "core/protocol/window_thread_check.h"

namespace v38 {
namespace {

// Every virtual device attaches (its records read, its profile adopted), is asked to resynchronise,
// and its power and receiver polls run, each report taking 1 ms: the window's thread exchanges none
// of them, and keeps answering meanwhile.
TEST_F(DeviceListBindingTest, AttachResyncAndPollsLeaveTheWindowsThreadFree) {
    // This is the baseline count of device exchanges made on the window's thread. The test fails
    // if it grows.
    const int before = windowThreadDeviceIoCount();
    // Each report takes 1 ms.
    backend->setLatency(std::chrono::milliseconds(1));
    for (sim::Identity identity : {sim::Identity::Keyboard, sim::Identity::MouseReceiver,
                                   sim::Identity::MousePad, sim::Identity::Headset})
        ASSERT_TRUE(backend->plug(identity));
    const auto attachedAll = [&] {
        for (DeviceKindIndex kind :
             {kKindIndexKeyboard, kKindIndexMouse, kKindIndexMousePad, kKindIndexHeadset}) {
            const int entry = entryOf(kind);
            // `||` checks that the entry exists before indexing the list with it.
            if (entry < 0 || binding->list().entry(static_cast<size_t>(entry)).device->attachCount() == 0)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(attachedAll, kWaitMs));
    // Each post carries the kind as the first value and the resync timer in the second. `<<` binds
    // tighter than `|`, so kTimerResync sits in the upper 16 bits with 0 below.
    for (DeviceKindIndex kind : {kKindIndexKeyboard, kKindIndexMouse, kKindIndexMousePad, kKindIndexHeadset})
        window->messageSink().post(wm::kStartEntryTimer, static_cast<uintptr_t>(kind),
                                   DeviceList::kTimerResync << 16 | 0);
    // 2500 ms covers the resyncs, the first power poll at 50 ms and the receiver's 2 s poll, but
    // not the 5 s power poll.
    QTest::qWait(2500); // the resyncs, the power polls (50 ms, then 5 s) and the receiver's (2 s)
    // Device sessions are drained, then queued window work is run. Only then is the count read.
    binding->list().waitSessionsIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowThreadDeviceIoCount(), before);
    // The mouse, reached through its receiver, must still be listed after all this.
    EXPECT_TRUE(entryShown(kKindIndexMouse));
}

} // namespace
} // namespace v38
