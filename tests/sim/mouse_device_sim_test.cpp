// The mouse's device object against the virtual mouse's memory: layout, mode record, adoption, key
// table, macros, recoil image, receiver guard, onboard changes and clicks.
#include "core/devices/device_objects.h"
#include "core/lighting/mouse_light_names.h"
#include "core/macros/macro_store.h"
#include "core/profiles/json_file.h"
#include "mouse_device_fixture.h"

#include <filesystem>
#include <set>
#include <thread>

namespace v38::sim {
namespace {

using namespace mouse_record;

// The program's light value list and the virtual mouse's playable codes are compared as sets over
// all 256 byte values, so order and repeated entries do not matter.
TEST_F(MouseDeviceTest, TheVirtualMousePlaysExactlyTheProgramEffectCodes) {
    std::set<int> program;
    for (int code : mouseLightValueList())
        program.insert(code);
    std::set<int> firmwareCodes;
    for (int code = 0; code < 256; ++code)
        if (MouseFirmware::knowsEffectCode(static_cast<uint8_t>(code)))
            firmwareCodes.insert(code);
    EXPECT_EQ(program, firmwareCodes);
}

// The object is made through the device list kind rather than by constructing the mouse class, and
// the cast checks that this path yields a mouse. It attaches over the receiver route.
TEST_F(MouseDeviceTest, TheDeviceListKindMakesAMouseThatAttachesAndRunsItsLights) {
    DeviceSetup setup = deviceSetupOf(kKindIndexMouse, SupportedInterfaceTable()[kRowMouse]);
    setup.backend = backend;
    setup.folders = {home.path() + "data", V38_SOURCE_DIR "/"};
    setup.currentProfileName = "profile1";
    std::unique_ptr<CZelvixUSBDevice> object = makeDeviceObject(std::move(setup));
    auto* mouse = dynamic_cast<CZelvixMouseDevice*>(object.get());
    ASSERT_NE(mouse, nullptr);
    object->setSoftwareLightingControl(false);
    ASSERT_TRUE(
        object->commandLink().openRoute(LinkRoute::Receiver, commandPath(Identity::MouseReceiver), 2));
    object->onDeviceAttached();
    EXPECT_EQ(mouse->layout().keySlots.size(), 11u);
    EXPECT_EQ(mouse->stages().size(), 5u);
    EXPECT_TRUE(abilityOf<LightingPart>(object.get())->lightThreadRunning());
    object->onDeviceReselected();
    // After reselection the mirror's effect byte is 0x22, the same effect the test with the custom
    // names file finds left in the record.
    EXPECT_EQ(mouse->mirror()[kEffect], 0x22);
}

// Unlike attachedMouse's other users, this test checks what the first layout read itself produces.
TEST_F(MouseDeviceTest, FirstAttachMapsButtonsToTheMouseKeySlotsAndReadsTheDpiScale) {
    auto mouse = attachedMouse();
    const MouseLayout& layout = mouse->layout();
    // The mouse reports 16 key slots while only 11 buttons are mapped below; the remaining slots
    // get no button.
    EXPECT_EQ(layout.keySlotCount, 16);
    EXPECT_EQ(layout.macroCapacity(), 4096u);
    // The firmware's slots are not in button order.
    const std::map<int, int> expected = {{0, 0}, {1, 1}, {2, 2},  {3, 4}, {4, 3}, {5, 6},
                                         {6, 7}, {7, 5}, {8, 10}, {9, 8}, {10, 9}};
    EXPECT_EQ(layout.keySlots, expected);
    EXPECT_TRUE(layout.dpi.twoSlope());
    EXPECT_EQ(layout.dpi.step, 100);
    EXPECT_EQ(layout.dpi.lowest, 200);
    EXPECT_EQ(layout.dpi.highestDpi(), 12000);
    // 48 is the payload size the link uses per data block after reading the layout.
    EXPECT_EQ(mouse->commandLink().dataBlockSize(), 48);
}

// The first request with command 7 fails with status FE before any layout is known.
TEST_F(MouseDeviceTest, LayoutReadFailureLeavesTheMapsEmptyAndSkipsTheEnd) {
    backend->addFault({7, 0, FaultKind::StatusFE, 0});
    auto mouse = makeMouse();
    EXPECT_EQ(mouse->readLayout(), kLinkError);
    EXPECT_TRUE(mouse->layout().keySlots.empty());
    // No request with code 2 goes out; per the later test, that code closes a write sequence.
    EXPECT_EQ(requestsOf(2), 0u);
    // Nothing is written to a mouse whose layout is unknown.
    EXPECT_EQ(mouse->writeKeyTableFromProfile(0), kMouseNoLayout);
}

// Fills every profile-driven part of the record, then checks each byte range. Stages take 9 bytes
// each, with dpiX low then high at offsets 2 and 3 of a stage. Stage 2 therefore sits at kStages +
// 18, and 300 splits into 44 and 1.
TEST_F(MouseDeviceTest, ModeRecordCarriesTheProfileAndKeepsTheMouseOwnBytes) {
    auto mouse = attachedMouse();
    LightSetting light = mouse->profile().lightSetting();
    light.selectItem = 12; // a user programme: written as entry 0's code
    light.light = 3;
    light.speed = 0;
    light.fx = 1;
    light.red = 0x11, light.green = 0x22, light.blue = 0x33;
    mouse->setLightSetting(light);
    std::vector<DpiStage> stages(3, DpiStage{1, 0, 10, 10, 1, 2, 3});
    stages[2].dpiX = 300; // beyond one byte
    mouse->setStages(stages);
    mouse->selectStage(2);
    ASSERT_EQ(mouse->setPollingRate(4), kMouseDone);
    mouse->setScreenSize(2560, 1440);

    ASSERT_EQ(mouse->writeModeRecord(), kMouseDone);
    EXPECT_TRUE(mouse->lastVerifyDifferences().empty());
    std::vector<uint8_t> r = record(0);
    EXPECT_EQ(r[kEffect], mouseLightValueList()[0]);
    EXPECT_EQ(r[kBrightness], 3);
    // Program speed 0 is written as device byte 4, as on the keyboard.
    EXPECT_EQ(r[kSpeed], 4);
    EXPECT_EQ(r[kDirection], 1);
    EXPECT_EQ((std::vector<uint8_t>{r[6], r[7], r[8]}), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ(r[kPolling], 4);
    EXPECT_EQ(r[kActiveStage], 2);
    EXPECT_EQ(r[kStages + 18 + 2], 300 & 0xFF);
    EXPECT_EQ(r[kStages + 18 + 3], 300 >> 8);
    // Stages 3 and 4 are missing: bytes 41-58 are zero.
    for (size_t b = 41; b <= 58; ++b)
        EXPECT_EQ(r[b], 0) << b;
    EXPECT_EQ(r[59], 1);
    // The screen size is little-endian: 2560 is 0x0A00, so byte 60 holds 0x00 and byte 61 holds
    // 0x0A.
    EXPECT_EQ(r[60] | r[61] << 8, 2560);
    EXPECT_EQ(r[62] | r[63] << 8, 1440);
    // Bytes 66-127 belong to the mouse.
    for (size_t b = 66; b < 71; ++b)
        EXPECT_EQ(r[b], MouseFirmware::kCalibrationByte) << b;
    for (size_t b = 71; b < 128; ++b)
        EXPECT_EQ(r[b], MouseFirmware::kReservedByte) << b;
    // The next slot is untouched.
    EXPECT_EQ(record(1)[66], MouseFirmware::kCalibrationByte);
}

// A failure partway through still sends the closing request, and the result is the failure, not
// the close's status.
TEST_F(MouseDeviceTest, ModeRecordResultsAreTheFirstFailureAndNothingGoesOutOnAClosedLink) {
    auto mouse = attachedMouse();
    backend->wireLog().clear();
    backend->addFault({6, 0, FaultKind::StatusFE, 1});
    EXPECT_EQ(mouse->writeModeRecord(), kLinkError);
    EXPECT_EQ(requestsOf(2), 1u); // the sequence is still closed

    mouse->commandLink().closeRoutes(true);
    backend->wireLog().clear();
    // With the routes closed, all three writes give up before sending anything, so the wire log
    // stays empty.
    EXPECT_EQ(mouse->writeModeRecord(), kMouseNotReachable);
    EXPECT_EQ(mouse->writeKeyTableFromProfile(0), kMouseNotReachable);
    EXPECT_EQ(mouse->writeRecoilPatterns(), kMouseNotReachable);
    EXPECT_TRUE(backend->wireLog().snapshot().empty());
}

// A resource folder with copies of two shipped files and a custom default_light.json, whose second
// list holds four codes. Effect 3 maps to 0x7E.
TEST_F(MouseDeviceTest, ARecordTheMouseDidNotKeepIsReportedByItsGroup) {
    // A names file whose effect 3 carries a code the firmware does not play.
    test::TempFolder resources;
    std::filesystem::create_directories(resources.path() + "DefaultData");
    for (const char* name : {"mouse.Json", "ShootData_0.Shoot"})
        std::filesystem::copy_file(std::string(V38_SOURCE_DIR) + "/DefaultData/" + name,
                                   resources.path() + "DefaultData/" + name);
    Json::Value names;
    Json::Value list(Json::arrayValue);
    for (int code : {0x21, 0x22, 0x23, 0x7E})
        list.append(Json::Value(Json::objectValue))["value"] = code;
    names["DefaultLightName"][0] = Json::Value(Json::arrayValue);
    names["DefaultLightName"][1] = list;
    ASSERT_TRUE(writeJsonFile(resources.path() + "DefaultData/default_light.json", names));

    auto mouse = makeMouse(Identity::Mouse, resources.path());
    ASSERT_EQ(mouse->readLayout(), kMouseDone);
    mouse->commitAndReloadProfile();
    mouse->loadNameLists();
    LightSetting light = mouse->profile().lightSetting();
    light.selectItem = 3;
    mouse->setLightSetting(light);
    EXPECT_EQ(mouse->writeModeRecord(), kMouseRecordDiffers);
    // The verification names only the group that did not match, not every byte.
    EXPECT_EQ(mouse->lastVerifyDifferences(), std::vector<std::string>{"effect"});
    EXPECT_EQ(record(0)[kEffect], 0x22); // the factory effect stayed
}

// Slot 2's record starts at 2 * 128. Byte 1 onward holds effect, brightness, speed, direction, a
// zero, the colour 1, 2, 3 and 0x44, and byte 12 holds the stage. Byte 0 of Settings selects the
// active slot.
TEST_F(MouseDeviceTest, AdoptionTakesTheActiveSlotAndClampsWhatTheMouseHolds) {
    auto mouse = attachedMouse();
    LightSetting before = mouse->profile().readLightInfo();
    const int stageBefore = mouse->profile().readDpiStages().empty() ? 0 : mouse->profile().activeDpiStage();
    // Slot 2: breathing, brightness 9, speed byte 7, direction 3, stage 7 (no such stage).
    firmware().setMemory(MemoryRegion::Settings, 2 * 128 + 1, {0x23, 9, 7, 3, 0, 1, 2, 3, 0x44});
    firmware().setMemory(MemoryRegion::Settings, 2 * 128 + 12, {7});
    firmware().setMemory(MemoryRegion::Settings, 0, {2});

    ASSERT_EQ(mouse->adoptOnboardRecord(), kMouseDone);
    EXPECT_EQ(mouse->activeSlot(), 2);
    EXPECT_EQ(mouse->mirror()[9], 0);
    LightSetting after = mouse->profile().readLightInfo();
    // Effect code 0x23 comes out as list index 2. Brightness 9 is clamped to 4, and speed byte 7
    // comes out as program speed 0.
    EXPECT_EQ(after.selectItem, 2);
    EXPECT_EQ(after.light, 4);
    EXPECT_EQ(after.speed, 0);
    EXPECT_EQ(after.fx, before.fx); // the direction is not taken over
    EXPECT_EQ((std::array<uint8_t, 3>{after.red, after.green, after.blue}),
              (std::array<uint8_t, 3>{1, 2, 3}));
    // Stage 7 is not a stage the profile holds, so the active stage stays as it was.
    EXPECT_EQ(mouse->profile().activeDpiStage(), stageBefore);

    // A code outside the list keeps the effect; stage 3 is taken.
    firmware().setMemory(MemoryRegion::Settings, 2 * 128 + 1, {0x99});
    firmware().setMemory(MemoryRegion::Settings, 2 * 128 + 12, {3});
    ASSERT_EQ(mouse->adoptOnboardRecord(), kMouseDone);
    EXPECT_EQ(mouse->profile().readLightInfo().selectItem, 2);
    EXPECT_EQ(mouse->profile().activeDpiStage(), 3);

    // A failed read leaves the profile as it was.
    const LightSetting kept = mouse->profile().readLightInfo();
    firmware().setMemory(MemoryRegion::Settings, 2 * 128 + 1, {0x24, 1, 1, 0, 0, 9, 9, 9});
    // Once the read fails, the new bytes written just above must not reach the profile.
    backend->addFault({5, 2, FaultKind::StatusFE, 1});
    EXPECT_EQ(mouse->adoptOnboardRecord(), kMouseNotReachable);
    EXPECT_EQ(mouse->profile().readLightInfo(), kept);
}

// Six macros are stored, each with 2 steps except macro 5 with 300. The profile is saved and
// reloaded so that collectUsedMacros reads the bindings from it.
TEST_F(MouseDeviceTest, KeyTableRenumbersMacrosIntoTheMouseSlotsAndShortListsKeepDefaults) {
    auto mouse = attachedMouse();
    MacroStore store;
    store.setFolder(mouse->dataFolder());
    for (int m = 0; m < 6; ++m) {
        std::string name;
        ASSERT_EQ(store.addMacro(name), kMacroDone);
        std::vector<MacroEvent> steps(m == 5 ? 300 : 2,
                                      MacroEvent{0x20, static_cast<uint8_t>(4 + m), true, 10});
        ASSERT_EQ(store.saveSteps(m, steps), kMacroDone);
    }
    // Button 3 runs macro 5 (300 steps), button 1 macro 2, button 9 a macro that does not exist.
    std::vector<KeyAssignmentRecord> keys = mouse->profile().readKeyList();
    ASSERT_GE(keys.size(), 11u);
    // assigned[0] = 0x70 marks a macro binding and assigned[1] holds the macro's index in the
    // store.
    auto bind = [&](size_t p, uint8_t macro) { keys[p].assigned[0] = 0x70, keys[p].assigned[1] = macro; };
    bind(3, 5);
    bind(1, 2);
    bind(9, 40);
    mouse->profile().writeKeyList(keys);
    mouse->profile().save();
    mouse->commitAndReloadProfile();

    const std::vector<int> used = mouse->collectUsedMacros();
    // The result is in button order (button 1, then button 3). Index 40 is dropped because the
    // store holds only six macros.
    EXPECT_EQ(used, (std::vector<int>{2, 5}));
    ASSERT_EQ(mouse->writeMacros(used), 0);
    ASSERT_EQ(mouse->writeKeyTableFromProfile(0), kMouseDone);

    auto table = firmware().memory(MemoryRegion::ActiveKeys, 0, 48);
    auto at = [&](int slot) {
        return std::vector<uint8_t>(table.begin() + 3 * slot, table.begin() + 3 * slot + 3);
    };
    // Renumbering follows the image order: macro 2 becomes 0 and macro 5 becomes 1, and the slots
    // come from the layout map (button 3 to slot 4).
    EXPECT_EQ(at(1), (std::vector<uint8_t>{0x70, 0, 0}));   // button 1 -> slot 1, macro 2 first
    EXPECT_EQ(at(4), (std::vector<uint8_t>{0x70, 1, 0}));   // button 3 -> slot 4, macro 5 second
    EXPECT_EQ(at(8), (std::vector<uint8_t>{0x16, 144, 1})); // button 9 -> slot 8, back to default
    auto image = firmware().memory(MemoryRegion::Macros, 0, 6);
    EXPECT_EQ(image[4], 2); // two macros in the image
    // The little-endian image size is 16 + 12 + 4 * 302 = 1236, where 302 is the step count of the
    // two macros uploaded.
    EXPECT_EQ(image[2] | image[3] << 8, 16 + 12 + 4 * 302);

    // A key list of two entries writes those two and keeps the defaults elsewhere.
    ASSERT_EQ(mouse->writeKeyTable(0, {{0x10, 2, 0}, {0x10, 1, 0}}), kMouseDone);
    // `at` captures `table` by reference, so refreshing `table` is enough for the checks below to
    // see the new key table.
    table = firmware().memory(MemoryRegion::ActiveKeys, 0, 48);
    EXPECT_EQ(at(0), (std::vector<uint8_t>{0x10, 2, 0}));
    // Slot 4 now holds its default rather than the macro binding, because the short list ends
    // before button 3.
    EXPECT_EQ(at(4), (std::vector<uint8_t>{0x10, 16, 0}));
    EXPECT_EQ(mouse->writeKeyTable(0, {}), kMouseDone);

    // A failed macro upload is not success.
    backend->addFault({21, 1, FaultKind::StatusFE, 1});
    // Command 21 is 0x15, the macro write in the keyboard test.
    EXPECT_EQ(mouse->writeMacros(used), kLinkError);
    // A changed key slot count refuses the key table.
    firmware().setMemory(MemoryRegion::Info, 5, {20});
    EXPECT_EQ(mouse->writeKeyTableFromProfile(0), kMouseLayoutChanged);
}

// setStageDpi stores 1000 as 8 in the profile on this mouse's scale, while the defaults hold 3.
// The values tell which profile file was loaded.
TEST_F(MouseDeviceTest, ProfileSwitchAndDefaultsReachTheRecord) {
    auto mouse = attachedMouse();
    ASSERT_EQ(mouse->setStageDpi(0, 1000), kMouseDone);
    mouse->saveProfile();
    // Another profile: its own file, made from the defaults.
    mouse->setProfileName("second");
    mouse->commitAndReloadProfile();
    EXPECT_EQ(mouse->stages()[0].dpiX, 3);
    EXPECT_TRUE(std::filesystem::exists(mouse->dataFolder() + "second.Json"));
    mouse->setProfileName("profile1");
    mouse->commitAndReloadProfile();
    EXPECT_EQ(mouse->stages()[0].dpiX, 8);
    // Restore defaults: the profile file and the record take the default stages.
    mouse->loadDefaultProfile();
    ASSERT_EQ(mouse->writeModeRecord(), kMouseDone);
    EXPECT_EQ(record(0)[kStages + 2], 3);
    mouse->commitAndReloadProfile();
    EXPECT_EQ(mouse->stages()[0].dpiX, 3);
}

TEST_F(MouseDeviceTest, RecoilImageGoesToRecoilMemory) {
    auto mouse = attachedMouse();
    ASSERT_EQ(mouse->writeRecoilPatterns(), kMouseDone);
    auto image = firmware().memory(MemoryRegion::Recoil, 0, 6);
    EXPECT_EQ(image[0], 0xAA);
    EXPECT_EQ(image[1], 0x55);
    EXPECT_EQ(image[4], 4);
    // The header reads 0xAA 0x55, a count of 4 and a little-endian size of 16 + 24 + 4 * 4 * 180 =
    // 2920.
    EXPECT_EQ(image[2] | image[3] << 8, 16 + 24 + 4 * 4 * 180);
}

// With the wireless side off, every write and the adoption stop before their own commands; macros
// report kLinkUnreachable rather than kMouseNotReachable.
TEST_F(MouseDeviceTest, ThroughTheReceiverWritesWaitForTheWirelessLink) {
    auto mouse = attachedMouse(Identity::MouseReceiver);
    ASSERT_TRUE(mouse->onReceiverRoute());
    ASSERT_EQ(mouse->writeModeRecord(), kMouseDone);
    ASSERT_EQ(mouse->writeRecoilPatterns(), kMouseDone);

    backend->setWirelessOn(Identity::MouseReceiver, false);
    backend->wireLog().clear();
    EXPECT_EQ(mouse->writeModeRecord(), kMouseNotReachable);
    EXPECT_EQ(mouse->writeKeyTableFromProfile(0), kMouseNotReachable);
    EXPECT_EQ(mouse->writeMacros({0}), kLinkUnreachable);
    EXPECT_EQ(mouse->adoptOnboardRecord(), kMouseNotReachable);
    EXPECT_FALSE(mouse->isReceiverLinked());
    // Only the receiver questions went out.
    EXPECT_EQ(requestsOf(6) + requestsOf(9) + requestsOf(5) + requestsOf(1), 0u);
}

// The mouse is built with a power panel but never attached. The panel only gets a block when the
// wireless link is up and polling is not paused.
TEST_F(MouseDeviceTest, PowerStateComesThroughTheReceiverWhileItReachesTheMouse) {
    PowerPanel panel(kKindMouseCable, 0);
    DeviceSetup setup = deviceSetupOf(kKindIndexMouse, SupportedInterfaceTable()[kRowMouse]);
    setup.backend = backend;
    setup.powerPanel = &panel;
    setup.folders = {home.path() + "data", V38_SOURCE_DIR "/"};
    CZelvixMouseDevice mouse(std::move(setup));
    ASSERT_TRUE(mouse.commandLink().openRoute(LinkRoute::Receiver, commandPath(Identity::MouseReceiver), 2));
    firmware().setBatteryLevel(80);

    backend->setWirelessOn(Identity::MouseReceiver, false);
    mouse.refreshPowerState();
    EXPECT_FALSE(panel.powerBlock().has_value());
    backend->setWirelessOn(Identity::MouseReceiver, true);
    mouse.pausePowerPolling(true);
    mouse.refreshPowerState();
    EXPECT_FALSE(panel.powerBlock().has_value());
    mouse.pausePowerPolling(false);
    mouse.refreshPowerState();
    ASSERT_TRUE(panel.powerBlock().has_value());
    EXPECT_EQ(panel.powerBlock()->text, "80%");
    EXPECT_EQ(panel.powerBlock()->wirelessLogo, PowerBlockView::Logo::Shown);
}

// On the linear scale, 1234 is stored as (1234 - 100) / 50 = 22 by integer division.
TEST_F(MouseDeviceTest, DpiWritesFollowTheDeviceScale) {
    firmware().selectSensor(MouseSensor::Linear);
    auto mouse = attachedMouse();
    EXPECT_FALSE(mouse->dpiScale().twoSlope());
    ASSERT_EQ(mouse->setStageDpi(1, 1234), kMouseDone);
    EXPECT_EQ(mouse->stages()[1].dpiX, (1234 - 100) / 50);
    EXPECT_EQ(mouse->setStageDpi(5, 800), kMouseBadStage);

    // A block without a DPI step: the device has no range and DPI writes are refused.
    firmware().setMemory(MemoryRegion::Info, 11, {0});
    ASSERT_EQ(mouse->readLayout(), kMouseDone);
    EXPECT_FALSE(mouse->dpiScale().valid());
    EXPECT_EQ(mouse->setStageDpi(1, 800), kMouseNoDpiRange);
}

// The sync thread records the onboard change and marks a panel refresh. The profile only takes the
// change when reloadShownProfile runs on the test's thread, standing in for the window's thread.
TEST_F(MouseDeviceTest, OnboardChangesAndClicksComeThroughTheSyncThread) {
    auto mouse = attachedMouse();
    InputSync& input = mouse->inputSync();
    input.open(consumerPath(Identity::Mouse), kKindMouseCable);
    // Polls for up to about 2 seconds and returns the final check, so a timeout yields false.
    auto waitFor = [](auto condition) {
        for (int i = 0; i < 2000 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    };

    ASSERT_TRUE(pressMouseProfileButton(*backend, Identity::Mouse, 3, 2));
    ASSERT_TRUE(waitFor([&] { return mouse->panelRefreshPending(); }));
    EXPECT_EQ(mouse->activeSlot(), 3);
    mouse->reloadShownProfile(); // the window's thread takes the change
    EXPECT_EQ(mouse->profile().activeDpiStage(), 2);
    EXPECT_EQ(record(0, 1)[0], 3);

    // Stage 7 of a report names no stage.
    ASSERT_TRUE(backend->inputReport(Identity::Mouse, {3, 0x71, 0x11}));
    ASSERT_TRUE(waitFor([&] { return mouse->activeSlot() == 1; }));
    mouse->reloadShownProfile();
    EXPECT_EQ(mouse->profile().activeDpiStage(), 2);

    // Through the receiver: the profile button counts, a click report does not.
    input.open(consumerPath(Identity::MouseReceiver), kKindMouseReceiver);
    ASSERT_TRUE(sendMouseClick(*backend, Identity::MouseReceiver));
    ASSERT_TRUE(pressMouseProfileButton(*backend, Identity::MouseReceiver, 5));
    ASSERT_TRUE(waitFor([&] { return mouse->activeSlot() == 5; }));
    EXPECT_EQ(mouse->deviceLighting().pendingClicks(), 0);

    // A click on the cable is left for the light thread; with none running it waits.
    ASSERT_TRUE(sendMouseClick(*backend, Identity::Mouse));
    ASSERT_TRUE(waitFor([&] { return mouse->deviceLighting().pendingClicks() == 1; }));
    // The sync threads are stopped before the mouse object is destroyed at the end of the test.
    input.stopAll();
}

// Effect 6 at brightness 4 is applied before the light thread starts with empty arguments. The
// test then waits until the requested click is consumed and LED 0's top byte is non-zero.
TEST_F(MouseDeviceTest, TheLightThreadPlaysAClickWhileClickFlashRuns) {
    auto mouse = attachedMouse();
    LightSetting light = mouse->profile().lightSetting();
    light.selectItem = 6;
    light.light = 4;
    mouse->setLightSetting(light);
    mouse->applyLightingFromProfile();
    mouse->deviceLighting().startLightThread({});
    mouse->deviceLighting().requestClick();
    bool lit = false;
    for (int i = 0; i < 2000 && !lit; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lit = mouse->deviceLighting().pendingClicks() == 0 &&
              (mouse->deviceLighting().getLedValue(0) >> 24) != 0;
    }
    // The thread is stopped before the expectation, so it ends whether or not the click was seen.
    mouse->deviceLighting().stopLightThread();
    EXPECT_TRUE(lit);
}

} // namespace
} // namespace v38::sim
