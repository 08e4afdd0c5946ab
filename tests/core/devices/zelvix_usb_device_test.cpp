/*
 * Drives CZelvixUSBDevice against a scripted HID backend and a manual or system clock. The tests
 * inspect the reports the backend recorded and what the panels' listeners saw. They cover binding
 * picture buttons to key and light positions, choosing function tabs by page type and device kind,
 * and building and streaming light frames through the frame sender. They also check the pause
 * after a failed send, the light thread, LED value bounds, handing lighting to the host, and how a
 * receiver variant drives the battery group and power polling.
 */
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/device_lighting.h"
#include "core/platform/clock.h"
#include "core/protocol/command_packet.h"
#include "fakes/scripted_hid_backend.h"

#include "fakes/lit_test_device.h"
#include <gtest/gtest.h>

#include <thread>
#include <tuple>

namespace v38 {
namespace {

using test::ScriptedHidBackend;

// The panels' observers: the key picture re-reads what the lights painted, the function tabs record
// what each page type asked for.
struct RecordingView : KeyPictureListener, FunctionPagesListener {
    // Paint is a snapshot of one button's colour and intensity, comparable with == so whole lists
    // can be checked at once.
    struct Paint {
        size_t button;
        uint8_t red, green, blue, intensity;
        bool operator==(const Paint&) const = default;
    };
    DeviceLights* lights = nullptr;
    std::vector<Paint> paints;
    std::vector<std::pair<int, int>> tabs;

    // Each notice re-reads every picture button and appends only those with a paint. Repaints
    // therefore add up in paints until a test clears it.
    void lightButtonsChanged() override {
        for (size_t i = 0; i < lights->pictureButtonCount(); ++i)
            if (std::optional<ButtonPaint> paint = lights->buttonPaint(i))
                paints.push_back({i, paint->red, paint->green, paint->blue, paint->intensity});
    }
    // Records the tab pair from the pages' last selection, in the order the pages changed.
    void functionPagesChanged(const FunctionPages& pages) override {
        tabs.emplace_back(pages.lastSelection().functionTab, pages.lastSelection().keyFunctionTab);
    }
};

// Only a pointer to the clock is stored, so the clock must outlive the device built from this
// setup.
DeviceSetup setupWith(std::shared_ptr<HidBackend> backend, Clock& clock, int keyCount, int lightCount) {
    DeviceSetup setup;
    setup.backend = std::move(backend);
    setup.clock = &clock;
    setup.keyCount = keyCount;
    setup.lightCount = lightCount;
    return setup;
}

// The backend and clock are declared before the device because the device's initializer uses both.
// The device starts with zero keys and zero lights.
class DeviceBase : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedHidBackend> backend = std::make_shared<ScriptedHidBackend>();
    ManualClock clock;
    test::LitTestDevice<CZelvixUSBDevice> device{setupWith(backend, clock, 0, 0)};
    RecordingView view;

    void SetUp() override {
        view.lights = &device.lights();
        device.lights().setListener(&view);
        device.functionPages().setListener(&view);
    }

    void openRoute(bool receiver) {
        ASSERT_TRUE(device.commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable,
                                                   ScriptedHidBackend::kPath, receiver ? 2 : 1));
    }

    // Keeps only 64-byte reports whose byte 3 equals the given command code.
    std::vector<test::Report> commands(uint8_t code) const {
        std::vector<test::Report> found;
        for (const test::Report& report : backend->written())
            if (report.size() == 64 && report[3] == code)
                found.push_back(report);
        return found;
    }
};

// Only "key_N" names below the key count and "light_N" user data below the light count bind.
TEST_F(DeviceBase, BindPanelControlsKeepsPositionsWithinTheCounts) {
    // The names probe binding. Only "key_" followed by a plain number binds a key, so "key_7x" and
    // "KEY_1" do not. A light binds through the user data, whatever the button's name, so "other"
    // binds light 0.
    const std::vector<PictureButton> buttons = {
        {"key_0", ""},      {"key_169", "light_169"}, {"key_170", "light_170"},
        {"key_200", ""},    {"key_7x", ""},           {"other", "light_0"},
        {"key_", "light_"}, {"key_-1", "light_+1"},   {"KEY_1", "x"}};
    struct Case {
        int keyCount, lightCount;
        std::vector<std::pair<int, int>> keys, lights; // position -> button
        // These are the button indices that binding is expected to paint full white (255 in every
        // channel), in order.
        std::vector<size_t> paintedWhite;
    };
    // With 170 keys, "key_169" binds and "key_170" and "key_200" stay at -1. With 0 keys no key
    // binds at all, but "light_0" still binds and is painted.
    const Case cases[] = {
        {170,
         170,
         {{0, 0}, {169, 1}, {170, -1}, {200, -1}, {7, -1}, {1, -1}},
         {{169, 1}, {0, 5}, {170, -1}},
         {1, 5}},
        {0, 15, {{0, -1}, {169, -1}}, {{0, 5}, {169, -1}}, {5}}, // mouse pad: no keys at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCount);
        view.paints.clear();
        // The counts are set before the buttons and the binding, since binding checks positions
        // against them.
        device.lights().setKeyCount(c.keyCount);
        device.lights().setLightCount(c.lightCount);
        device.lights().setPictureButtons(buttons);
        device.bindPanelControls();
        for (auto [position, button] : c.keys)
            EXPECT_EQ(device.lights().keyButton(position), button) << "key " << position;
        for (auto [position, button] : c.lights)
            EXPECT_EQ(device.lights().lightButton(position), button) << "light " << position;
        ASSERT_EQ(view.paints.size(), c.paintedWhite.size());
        for (size_t i = 0; i < c.paintedWhite.size(); ++i)
            EXPECT_EQ(view.paints[i], (RecordingView::Paint{c.paintedWhite[i], 255, 255, 255, 255}));
    }
}

// Type 4 gives {3, -1} for kinds 1 and 2 but {0, 2} for kinds 7 and 3. Types 0, 9 and -4 fall back
// to {0, 0}, the same as type 1.
TEST(FunctionPage, TabsByTypeAndKind) {
    struct Case {
        int type, kind, functionTab, keyFunctionTab;
    };
    const Case cases[] = {
        {2, 1, 0, 1}, {6, 7, 0, 1}, {3, 2, 1, -1}, {8, 3, 1, -1}, {4, 1, 3, -1}, {4, 2, 3, -1}, {4, 7, 0, 2},
        {4, 3, 0, 2}, {7, 2, 0, 2}, {5, 1, 2, -1}, {1, 1, 0, 0},  {0, 2, 0, 0},  {9, 7, 0, 0},  {-4, 2, 0, 0},
    };
    for (const Case& c : cases) {
        FunctionTabs tabs = functionPageTabs(c.type, kindCodeFromNumber(c.kind));
        EXPECT_EQ(std::tie(tabs.functionTab, tabs.keyFunctionTab), std::tie(c.functionTab, c.keyFunctionTab))
            << "type " << c.type << " kind " << c.kind;
    }
}

// The headset identity gives {0, 2} for page 4 and the receiver mouse gives {3, -1}. The reported
// kind code nevertheless stays kKindMouseCable.
TEST_F(DeviceBase, ShowFunctionPageSelectsTheTabsOfTheDeviceKind) {
    EXPECT_EQ(device.functionPageType(), 1);
    device.setIdentity(SupportedInterfaceTable()[kRowHeadset]);
    device.showFunctionPage(4);
    device.setIdentity(SupportedInterfaceTable()[kRowMouseReceiver]); // still a mouse
    device.showFunctionPage(4);
    EXPECT_EQ(view.tabs, (std::vector<std::pair<int, int>>{{0, 2}, {3, -1}}));
    EXPECT_EQ(device.functionPageType(), 4);
    EXPECT_EQ(device.deviceKindCode(), kKindMouseCable);
}

TEST_F(DeviceBase, SendLightFrameStreamsOnTheCableOnlyAndAlwaysRepaints) {
    // The buttons are crossed: button 0 shows light 1 and button 1 shows light 0. That is why the
    // repaint list gives button 0 the colour of LED 1.
    device.lights().setPictureButtons({{"", "light_1"}, {"", "light_0"}});
    device.lights().setLightCount(2);
    device.bindPanelControls();
    device.setLedValue(0, packLedValue(255, 128, 0, 128));
    device.setLedValue(1, packLedValue(10, 20, 30, 255));
    // Each Paint lists button, red, green, blue and intensity, in the same order as packLedValue's
    // arguments.
    const std::vector<RecordingView::Paint> repaint = {{0, 10, 20, 30, 255}, {1, 255, 128, 0, 128}};

    openRoute(false);
    view.paints.clear();
    device.sendLightFrame();
    EXPECT_EQ(view.paints, repaint);
    ASSERT_TRUE(device.lighting().frameSender().waitIdle(std::chrono::milliseconds(2000)));
    auto frames = commands(kCmdLightingFrame);
    ASSERT_EQ(frames.size(), 1u);
    // Byte 4 is expected to hold 6, which is 3 bytes for each of the two LEDs.
    EXPECT_EQ(frames[0][4], 6);
    // Each channel is expected as colour × intensity / 256, rounded down. So 255 at intensity 128
    // gives 127, and 10 at 255 gives 9.
    EXPECT_EQ(std::vector<uint8_t>(frames[0].begin() + 8, frames[0].begin() + 14),
              (std::vector<uint8_t>{127, 64, 0, 9, 19, 29}));

    // Through the receiver: the buttons move, the device hears nothing.
    backend->clearWritten();
    // The cable is closed first so that the frame can only take the receiver route.
    device.commandLink().wiredChannel().close();
    openRoute(true);
    view.paints.clear();
    device.sendLightFrame();
    EXPECT_EQ(view.paints, repaint);
    ASSERT_TRUE(device.lighting().frameSender().waitIdle(std::chrono::milliseconds(2000)));
    // The repaint still happens through the receiver, but the backend sees no write.
    EXPECT_EQ(backend->writeCount(), 0u);

    // With the window hidden, and the receiver taking no frames, nothing is painted or built.
    device.setPreviewShown(false);
    device.setLedValue(0, packLedValue(255, 0, 0, 255));
    view.paints.clear();
    device.sendLightFrame();
    EXPECT_TRUE(view.paints.empty());
    // The frame still holds the earlier 127. Red 255 at intensity 255 would give 254, so no frame
    // was built while hidden.
    EXPECT_EQ(device.lights().frame()[0], 127);
    // Hidden and on the receiver, no next frame is scheduled.
    EXPECT_EQ(device.nextLightFrameDelay(), std::nullopt);
    device.setPreviewShown(true);
    device.sendLightFrame();
    // Showing the window again rebuilds the frame, giving 255 × 255 / 256 = 254.
    EXPECT_EQ(device.lights().frame()[0], 254);

    // Without software lighting control nothing happens at all.
    device.setSoftwareLightingControl(false);
    view.paints.clear();
    device.commandLink().setMode(1);
    device.sendLightFrame();
    EXPECT_TRUE(view.paints.empty());
    // Nothing is written either, even after the mode is set on the link.
    EXPECT_EQ(backend->writeCount(), 0u);
}

// Frames go out on the device's sender: a failed send holds the stream back for 200 ms without making
// the caller (the window's thread) wait, and the newest frame goes out after the pause.
TEST_F(DeviceBase, AFailedFrameSendHoldsFramesBackWithoutWaiting) {
    device.lights().setLightCount(1);
    // No route is open yet, so this send fails on the sender's worker and starts the hold-back.
    device.sendLightFrame(); // link closed: the send fails on the sender's worker
    ASSERT_TRUE(device.lighting().frameSender().waitIdle(std::chrono::milliseconds(2000)));
    openRoute(false);
    const auto before = std::chrono::steady_clock::now();
    device.sendLightFrame();
    // The call must return within 50 ms, while the sender is still holding frames back.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
    EXPECT_TRUE(commands(kCmdLightingFrame).empty());
    ASSERT_TRUE(device.lighting().frameSender().waitIdle(std::chrono::milliseconds(2000)));
    EXPECT_EQ(commands(kCmdLightingFrame).size(), 1u);
    // At least 150 ms must have passed before the frame goes out, which allows for the 200 ms
    // hold-back starting before this timer.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(150));
    EXPECT_EQ(device.lighting().frameSender().counts().failed, 1u);
}

// The headset's LEDs take output reports of their own: its frames never go out as command 18.
TEST_F(DeviceBase, KindsWhoseLedsTakeOtherReportsSendNoFrames) {
    // The setup comes from the headset's own kind and table row, with only the backend and clock
    // swapped in.
    DeviceSetup setup = deviceSetupOf(kKindIndexHeadset, SupportedInterfaceTable()[kRowHeadset]);
    setup.backend = backend;
    setup.clock = &clock;
    test::LitTestDevice<CZelvixUSBDevice> headset(std::move(setup));
    ASSERT_TRUE(headset.commandLink().openRoute(LinkRoute::Cable, ScriptedHidBackend::kPath));
    headset.setLedValue(0, packLedValue(1, 2, 3, 255));
    headset.sendLightFrame();
    // The frame is still built, since 3 at intensity 255 gives 2 in byte 2. Nothing reaches the
    // backend.
    EXPECT_EQ(headset.lights().frame()[2], 2);
    EXPECT_EQ(backend->writeCount(), 0u);
}

// A family with lighting: its part's light thread runs its engine, and each computed frame reaches the
// light buttons' values and the device through the sender, not through the window's timer.
using LitDevice = test::LitTestDevice<CZelvixUSBDevice>;

TEST(LitDeviceBase, TheLightThreadPublishesAndStreamsItsFrames) {
    auto backend = std::make_shared<ScriptedHidBackend>();
    // The system clock is used because the light thread runs in real time, and there are 15
    // lights.
    LitDevice device(setupWith(backend, systemClock(), 0, 15));
    LightSetting red;
    red.selectItem = 3; // static
    red.light = 4;
    red.red = 255;
    device.deviceLighting().applyLightInfo(red, true);
    ASSERT_TRUE(device.commandLink().openRoute(LinkRoute::Cable, ScriptedHidBackend::kPath));
    device.lighting().startLightThread();
    // Waits up to 200 × 5 ms, one second, for the last LED to receive a value from the thread.
    for (int i = 0; i < 200 && device.lights().getLedValue(14) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(device.lights().getLedValue(14), packLedValue(255, 0, 0, 255));
    // The thread publishes the LED values before it offers the frame to the sender.
    auto framesWritten = [&] {
        size_t frames = 0;
        for (const auto& report : backend->written())
            frames += report.size() > 4 && report[3] == kCmdLightingFrame;
        return frames;
    };
    // Waits up to 400 × 5 ms, two seconds, for the thread's first frame to reach the backend.
    for (int i = 0; i < 400 && framesWritten() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(framesWritten(), 1u);
    ASSERT_TRUE(device.lighting().frameSender().waitIdle(std::chrono::milliseconds(2000)));
    // The window's timer only paints while the light thread streams.
    const size_t before = backend->writeCount();
    device.sendLightFrame();
    ASSERT_TRUE(device.lighting().frameSender().waitIdle(std::chrono::milliseconds(2000)));
    // The window's call adds no write of its own while the thread is streaming.
    EXPECT_EQ(backend->writeCount(), before);
    // The thread is stopped before the device leaves scope.
    device.lighting().stopLightThread();
}

TEST_F(DeviceBase, LedValuesAreBoundedAndClearedByEverySetLightCount) {
    device.lights().setLightCount(3);
    device.setLedValue(2, 0x11223344);
    // Index 3 is one past the count and index -1 is below zero, so both are ignored and both read
    // back 0.
    device.setLedValue(3, 7);
    device.setLedValue(-1, 7);
    EXPECT_EQ(device.getLedValue(2), 0x11223344u);
    EXPECT_EQ(device.getLedValue(3), 0u);
    EXPECT_EQ(device.getLedValue(-1), 0u);
    device.lights().setLightCount(3); // same count: lists kept, values cleared
    EXPECT_EQ(device.getLedValue(2), 0u);
    // Values are cleared, but the frame keeps 3 bytes for each of the 3 LEDs.
    EXPECT_EQ(device.lights().frame().size(), 9u);
    // A negative count is clamped to 0.
    device.lights().setLightCount(-5);
    EXPECT_EQ(device.lights().lightCount(), 0);
}

// On the cable route, the host lighting command goes out only when software control is turned on
// for a keyboard. A mouse, or turning control off, sends none.
TEST_F(DeviceBase, SoftwareLightingControlHandsLightingToTheHostOnlyForACabledKeyboard) {
    openRoute(false);
    device.setIdentity(SupportedInterfaceTable()[kRowMouse]);
    device.setSoftwareLightingControl(true);
    EXPECT_TRUE(commands(kCmdHostLighting).empty());
    device.setIdentity(SupportedInterfaceTable()[kRowKeyboard]); // on the cable
    device.setSoftwareLightingControl(false);
    EXPECT_TRUE(commands(kCmdHostLighting).empty());
    device.setSoftwareLightingControl(true);
    EXPECT_EQ(commands(kCmdHostLighting).size(), 1u);
}

TEST_F(DeviceBase, ReceiverVariantDrivesTheBatteryGroupAndPowerPolling) {
    PowerPanel panel(kKindMouseCable, 0);
    DeviceSetup wireless = setupWith(backend, clock, 0, 0);
    wireless.hasReceiverVariant = true;
    wireless.powerPanel = &panel;
    {
        CZelvixUSBDevice mouse(std::move(wireless));
        EXPECT_TRUE(panel.batteryGroupShown());
        mouse.pausePowerPolling(true);
        EXPECT_TRUE(mouse.powerPollingPaused());
    }
    DeviceSetup wired = setupWith(backend, clock, 0, 0);
    wired.powerPanel = &panel;
    CZelvixUSBDevice pad(std::move(wired));
    // Building a device without a receiver variant hides the group that the wireless mouse had
    // shown.
    EXPECT_FALSE(panel.batteryGroupShown());
    pad.pausePowerPolling(true); // ignored without a receiver variant
    EXPECT_FALSE(pad.powerPollingPaused());
}

} // namespace
} // namespace v38
