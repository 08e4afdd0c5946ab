// The keyboard's device object against the virtual keyboard: what reaches firmware memory.
#include "core/devices/device_setup.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/macros/macro_store.h"
#include "core/platform/temp_folder.h"
#include "core/platform/window_messages.h"
#include "core/profiles/json_file.h"
#include "sim/device_layout.h"
#include "sim/keyboard_firmware.h"
#include "sim/virtual_hid_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace v38::sim {
namespace {

using test::TempFolder;

constexpr uint8_t kCmdWriteSettings = 0x06;

// Positions of the key position table.
constexpr int kEscape = 0, kDigit1 = 22, kKeyA = 64, kKeyS = 65, kNumLock = 38, kKeypad7 = 59;

struct RecordingSink : MessageSink {
    void post(uint32_t message, uintptr_t wParam, intptr_t) override {
        std::lock_guard lock(mutex);
        messages.emplace_back(message, wParam);
        changed.notify_all();
    }
    intptr_t send(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        post(message, wParam, lParam);
        return 0;
    }
    bool waitFor(uint32_t message) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] {
            return std::any_of(messages.begin(), messages.end(), [&](auto& m) { return m.first == message; });
        });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<uint32_t, uintptr_t>> messages;
};

class KeyboardDeviceSim : public ::testing::Test {
protected:
    void attach(KeyboardModel model = KeyboardModel::FullSize, Identity identity = Identity::Keyboard) {
        backend = std::make_shared<VirtualHidBackend>();
        backend->useKeyboardModel(model);
        backend->plug(identity);
        plugged = identity;
        firmware = std::dynamic_pointer_cast<KeyboardFirmware>(backend->firmware(identity));
        makeDevice();
        const bool receiver = isReceiver(identity);
        ASSERT_TRUE(device->commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable,
                                                    commandPath(identity), receiver ? 2 : 1));
        device->onDeviceAttached();
    }
    void makeDevice() {
        DeviceSetup setup = deviceSetupOf(kKindIndexKeyboard, SupportedInterface{});
        setup.backend = backend;
        setup.window = &sink;
        setup.folders = {home.path(), std::string(V38_SOURCE_DIR) + "/"};
        setup.currentProfileName = "profile1";
        device = std::make_unique<CZelvixKeyboardDevice>(std::move(setup));
    }
    std::vector<uint8_t> settings(size_t offset, size_t length) {
        return firmware->memory(MemoryRegion::Settings, offset, length);
    }
    std::vector<uint8_t> activeKey(uint8_t slot) {
        return firmware->memory(MemoryRegion::ActiveKeys, slot * 3u, 3);
    }
    size_t requestsOf(uint8_t command) {
        size_t n = 0;
        for (const WireRecord& r : backend->wireLog().snapshot())
            if (r.direction == WireDirection::HostToDevice && r.bytes.size() > 3 && r.bytes[3] == command)
                ++n;
        return n;
    }
    std::string dataFolder() { return home.path() + "keyboard/"; }

    TempFolder home;
    RecordingSink sink;
    std::shared_ptr<VirtualHidBackend> backend;
    std::shared_ptr<KeyboardFirmware> firmware;
    std::unique_ptr<CZelvixKeyboardDevice> device;
    Identity plugged = Identity::Keyboard;
};

// Key slots and LED slots come from the keyboard's own tables, in its own order, and the 87-key board
// has no slot for the keypad.
TEST_F(KeyboardDeviceSim, AttachMapsKeyPositionsToTheKeyboardsSlots) {
    struct Case {
        KeyboardModel model;
        int slots;
        bool keypad;
    };
    for (const Case& c :
         {Case{KeyboardModel::FullSize, 126, true}, Case{KeyboardModel::Tenkeyless, 87, false}}) {
        attach(c.model);
        const KeyboardLayout& layout = device->layout();
        ASSERT_EQ(layout.keySlotCount(), c.slots);
        EXPECT_EQ(layout.keySlotOf(kKeyA), firmware->keySlotAt(3, 1));
        EXPECT_EQ(layout.ledSlotOf(kKeyA), firmware->ledSlotAt(3, 1));
        EXPECT_EQ(layout.keySlotOf(kEscape), firmware->keySlotAt(0, 0));
        EXPECT_NE(layout.keySlotOf(kKeyA), kKeyA);
        EXPECT_EQ(layout.keySlotOf(kNumLock) != kNoSlot, c.keypad);
        EXPECT_EQ(layout.ledSlotOf(kKeypad7) != kNoSlot, c.keypad);
        EXPECT_EQ(layout.positionsWithKeySlot(), c.keypad ? 170 : 87);
        EXPECT_EQ(layout.macroCapacity(), (c.keypad ? 32u : 12u) * 128);
        device.reset();
    }
}

// The onboard record of the active slot becomes the profile's lighting and flags; what is out of range
// is clamped, an unknown effect code keeps the current effect.
TEST_F(KeyboardDeviceSim, AdoptionTakesTheActiveSlotsRecordIntoTheProfile) {
    backend = std::make_shared<VirtualHidBackend>();
    backend->plug(Identity::Keyboard);
    firmware = std::dynamic_pointer_cast<KeyboardFirmware>(backend->firmware(Identity::Keyboard));
    std::vector<uint8_t> record = firmware->memory(MemoryRegion::Settings, 2 * 31, 31);
    record[1] = keyboardEffectCode(6);
    record[2] = 9; // brightness beyond 4
    record[3] = 4; // device speed 4 = program speed 0
    record[19] = 1;
    record[21] = 1;
    ASSERT_TRUE(firmware->setMemory(MemoryRegion::Settings, 2 * 31, record));
    ASSERT_TRUE(firmware->setMemory(MemoryRegion::Settings, 0, {2}));
    makeDevice();
    ASSERT_TRUE(device->commandLink().openRoute(LinkRoute::Cable, commandPath(Identity::Keyboard), 1));
    device->onDeviceAttached();

    EXPECT_EQ(device->activeSlot(), 2);
    LightSetting light = device->profile().readLightInfo();
    EXPECT_EQ(light.selectItem, 6);
    EXPECT_EQ(light.light, 4);
    EXPECT_EQ(light.speed, 0);
    EXPECT_EQ(device->systemSettings().wFlag, 1);
    EXPECT_EQ(device->systemSettings().winFlag, 1);
    EXPECT_EQ(device->systemSettings().key6Flag, 0);

    record[1] = 0x7C; // a code the value list does not hold
    ASSERT_TRUE(firmware->setMemory(MemoryRegion::Settings, 2 * 31, record));
    device->onDeviceReselected();
    EXPECT_EQ(device->profile().readLightInfo().selectItem, 6);
}

TEST_F(KeyboardDeviceSim, FailedAdoptionReadLeavesTheProfileUntouched) {
    attach();
    LightSetting light = device->profile().readLightInfo();
    light.selectItem = 12;
    light.red = 0x12;
    device->setLightSetting(light);
    device->setSystemSettings(KeyboardSystemSettings{5, 1, 1, 2, 1, 1});
    device->saveProfile();
    backend->addFault({0x05, 2, FaultKind::StatusFE, 1});
    EXPECT_EQ(device->adoptOnboardRecord(), kLinkError);
    EXPECT_EQ(device->profile().readLightInfo(), light);
    EXPECT_EQ(device->systemSettings(), (KeyboardSystemSettings{5, 1, 1, 2, 1, 1}));
}

// The record carries the profile's lighting and flags in the keyboard's codes; the bytes only the
// keyboard uses go back as they were; the streamed effects leave the onboard effect.
TEST_F(KeyboardDeviceSim, ModeRecordWriteKeepsTheKeyboardsOwnBytes) {
    attach();
    const std::vector<uint8_t> before = settings(0, 31);
    LightSetting light = device->profile().readLightInfo();
    light.selectItem = 6;
    light.light = 3;
    light.speed = 0;
    light.red = 0x11, light.green = 0x22, light.blue = 0x33;
    device->setLightSetting(light);
    device->setSystemSettings(KeyboardSystemSettings{0, 0, 1, 2, 0, 1});
    ASSERT_EQ(device->writeModeRecord(0, 0), kLinkOk);
    std::vector<uint8_t> after = settings(0, 31);
    EXPECT_EQ(after[1], keyboardEffectCode(6));
    EXPECT_EQ(after[2], 3);
    EXPECT_EQ(after[3], 4); // program speed 0
    EXPECT_EQ((std::vector<uint8_t>{after[6], after[7], after[8]}), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ(after[20], 1);
    EXPECT_EQ(after[21], 1);
    EXPECT_EQ(after[22], 2);
    for (size_t byte : KeyboardFirmware::kKeyboardOwnBytes)
        EXPECT_EQ(after[byte], before[byte]) << byte;
    EXPECT_TRUE(device->lastModeRecordCheck().differing.empty());

    light.selectItem = 29;
    device->setLightSetting(light);
    ASSERT_EQ(device->writeModeRecord(0, 0), kLinkOk);
    EXPECT_EQ(device->lastModeRecordCheck().written[1], 0xFE);
    EXPECT_EQ(settings(1, 1)[0], keyboardEffectCode(6));
}

TEST_F(KeyboardDeviceSim, ModeRecordWriteReportsFailuresAndWhatTheKeyboardDidNotKeep) {
    attach();
    backend->wireLog().clear();
    device->commandLink().closeRoutes(true);
    EXPECT_EQ(device->writeModeRecord(0, 0), kLinkFailed);
    EXPECT_EQ(backend->wireLog().size(), 0u);

    ASSERT_TRUE(device->commandLink().openRoute(LinkRoute::Cable, commandPath(Identity::Keyboard), 1));
    backend->addFault({kCmdWriteSettings, 0, FaultKind::StatusFF, 1});
    EXPECT_EQ(device->writeModeRecord(0, 0), kLinkRefused);

    KeyboardSystemSettings system = device->systemSettings();
    system.pollingRate = 7; // the keyboard keeps at most index 3
    device->setSystemSettings(system);
    EXPECT_EQ(device->writeModeRecord(0, 0), kVerifyMismatch);
    EXPECT_EQ(device->lastModeRecordCheck().differing, std::vector<std::string_view>{"polling"});
}

// Macro bindings are renumbered in key order into the macro image's order; a binding of a macro the
// list does not hold, and keys the list lacks, keep the keyboard's defaults.
TEST_F(KeyboardDeviceSim, KeyTableAndMacroImageAgree) {
    attach();
    MacroStore store;
    store.setFolder(dataFolder());
    for (int i = 0; i < 6; ++i) {
        std::string name;
        ASSERT_EQ(store.addMacro(name), kMacroDone);
        std::vector<MacroEvent> steps(static_cast<size_t>(i + 1));
        ASSERT_EQ(store.saveSteps(i, steps), kMacroDone);
    }
    device->setKeyAssignment(kDigit1, {0x70, 5, 0});
    device->setKeyAssignment(kKeyA, {0x71, 2, 0});
    device->setKeyAssignment(kKeyS, {0x70, 9, 0});
    const std::vector<int> used = device->collectUsedMacros();
    EXPECT_EQ(used, (std::vector<int>{5, 2}));
    ASSERT_EQ(device->writeMacros(used), 0);
    ASSERT_EQ(device->writeKeyTableFromProfile(0), kLinkOk);

    EXPECT_EQ(activeKey(device->layout().keySlotOf(kDigit1)), (std::vector<uint8_t>{0x70, 0, 0}));
    EXPECT_EQ(activeKey(device->layout().keySlotOf(kKeyA)), (std::vector<uint8_t>{0x71, 1, 0}));
    EXPECT_EQ(activeKey(device->layout().keySlotOf(kKeyS)), (std::vector<uint8_t>{0x20, 0, 0x16}));
    std::vector<uint8_t> image = firmware->memory(MemoryRegion::Macros, 0, 20);
    EXPECT_EQ(image[0], 0xAA);
    EXPECT_EQ(image[4], 2); // two macros
    const size_t first = image[16] | image[17] << 8;
    EXPECT_EQ(firmware->memory(MemoryRegion::Macros, first, 1)[0], 6); // macro 5 has six steps

    // A short key list (as an imported profile may have) writes the defaults for the rest.
    ASSERT_EQ(device->writeKeyTable(0, KeyFunctionList{{0x20, 0, 0x2C}}), kLinkOk);
    EXPECT_EQ(activeKey(device->layout().keySlotOf(kEscape)), (std::vector<uint8_t>{0x20, 0, 0x2C}));
    EXPECT_EQ(activeKey(device->layout().keySlotOf(kKeyA)), (std::vector<uint8_t>{0x71, 1, 0}));
    ASSERT_EQ(device->writeKeyTable(0, std::vector<KeyAssignmentRecord>{}), kLinkOk);
    EXPECT_EQ(firmware->memory(MemoryRegion::ActiveKeys), firmware->memory(MemoryRegion::DefaultKeys));
}

TEST_F(KeyboardDeviceSim, MacroWriteFailureIsNotSuccess) {
    attach();
    EXPECT_EQ(device->writeMacros({}), 0); // no macros at all: nothing to send
    EXPECT_EQ(requestsOf(0x15), 0u);
    MacroStore store;
    store.setFolder(dataFolder());
    std::string name;
    ASSERT_EQ(store.addMacro(name), kMacroDone);
    EXPECT_EQ(device->writeMacros({}), 0); // an image without macros clears the keyboard's
    backend->addFault({0x15, 0, FaultKind::StatusFE, 1});
    EXPECT_EQ(device->writeMacros({0}), kLinkError);
    device->commandLink().closeRoutes(true);
    EXPECT_EQ(device->writeMacros({0}), kMacroNotWritten);
}

// Choosing a profile: the object loads the profile it is given and writes it whole; keys are not
// bound when their macros did not reach the keyboard.
TEST_F(KeyboardDeviceSim, ApplyingTheSelectedProfileLoadsItAndWritesItWhole) {
    attach();
    Json::Value other = loadJsonFile(std::string(V38_SOURCE_DIR) + "/DefaultData/keyboard.Json");
    other["profilename"] = "other";
    other["profileUUID"] = "other";
    other["Device"][0]["LightInfo"]["SelectItem"] = 6;
    other["Device"][0]["LightInfo"]["Light"] = 3;
    ASSERT_TRUE(writeJsonFile(dataFolder() + "other.Json", other));
    device->setProfileName("other");
    std::vector<ProfileApplyStep> steps = device->applySelectedProfile();
    std::vector<std::string> names;
    for (const ProfileApplyStep& step : steps) {
        names.push_back(step.name);
        EXPECT_TRUE(step.done) << step.name << ' ' << step.result;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"macros", "keys", "mode-record", "colours"}));
    EXPECT_EQ(settings(1, 2), (std::vector<uint8_t>{keyboardEffectCode(6), 3}));
    EXPECT_EQ(device->profile().readLightInfo().selectItem, 6);

    MacroStore store;
    store.setFolder(dataFolder());
    std::string name;
    ASSERT_EQ(store.addMacro(name), kMacroDone);
    backend->addFault({0x15, 0, FaultKind::StatusFE, 1});
    const size_t keyWrites = requestsOf(0x09);
    steps = device->applySelectedProfile();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(firstFailedStep(steps), &steps[0]);
    EXPECT_TRUE(steps[1].skipped);
    EXPECT_EQ(requestsOf(0x09), keyWrites);
    EXPECT_TRUE(steps[2].done && steps[3].done);
}

// Writes against a keyboard whose key slot count changed since attach are refused.
TEST_F(KeyboardDeviceSim, WritesAreRefusedWhenTheLayoutChanged) {
    attach();
    ASSERT_TRUE(firmware->setMemory(MemoryRegion::Info, KeyboardLayout::kInfoKeySlots, {200}));
    const std::vector<uint8_t> keys = firmware->memory(MemoryRegion::ActiveKeys);
    EXPECT_EQ(device->writeKeyTableFromProfile(0), kLayoutChanged);
    EXPECT_EQ(device->setCustomKeyColour(kKeyA, 1, 2, 3), kLayoutChanged);
    EXPECT_EQ(firmware->memory(MemoryRegion::ActiveKeys), keys);
}

TEST_F(KeyboardDeviceSim, CustomColoursGoToTheKeysLedSlots) {
    attach(KeyboardModel::Tenkeyless);
    ASSERT_EQ(device->setCustomKeyColour(kKeyA, 0x10, 0x20, 0x30), kLinkOk);
    const size_t at = 3u * firmware->ledSlotAt(3, 1);
    EXPECT_EQ(firmware->memory(MemoryRegion::KeyColours, at, 3), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
    // The colour is also in the profile's custom group.
    const int group = device->profile().readLightInfo().customGroup;
    EXPECT_EQ(device->profile().readCustomColors(group, 170)[kKeyA], (CustomColor{0x10, 0x20, 0x30, 0}));
}

// The keyboard switching its onboard profile is reported on its consumer collection; the sync thread
// takes the slot and hands the panel refresh to the window's thread.
TEST_F(KeyboardDeviceSim, OnboardProfileSwitchReachesTheObject) {
    attach();
    backend->plug(Identity::Keyboard);
    device->inputSync().open(consumerPath(Identity::Keyboard), kKindKeyboardCable);
    for (int i = 0; i < 5000 && !device->inputSync().channel(kKindKeyboardCable).reading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(backend->switchKeyboardProfile(Identity::Keyboard, 3));
    ASSERT_TRUE(sink.waitFor(wm::kRefreshDevicePanel));
    EXPECT_EQ(device->activeSlot(), 3);
    device->onDeviceReselected();
    EXPECT_EQ(device->activeSlot(), 3);
    EXPECT_EQ(device->mirror()[0], 3);
}

TEST_F(KeyboardDeviceSim, ResetRequestRestoresDefaultsOnReselection) {
    attach();
    LightSetting light = device->profile().readLightInfo();
    light.red = 0x42;
    device->setLightSetting(light);
    device->setKeyAssignment(kKeyA, {0x20, 0, 0x05});
    device->saveProfile();
    device->inputSync().open(consumerPath(Identity::Keyboard), kKindKeyboardCable);
    for (int i = 0; i < 5000 && !device->inputSync().channel(kKindKeyboardCable).reading(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(backend->inputReport(Identity::Keyboard, {3, 0x02, 0x04})); // 1026
    for (int i = 0; i < 5000 && !device->resetRequested(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(device->resetRequested());
    device->onDeviceReselected();
    EXPECT_FALSE(device->resetRequested());
    EXPECT_EQ(device->keyList()[kKeyA].assigned[2], 0x04);
}

// Through the receiver: the power block marks the receiver route, and the window hears the alert
// byte; with the wireless keyboard off there is nothing to read.
TEST_F(KeyboardDeviceSim, PowerStateThroughTheReceiver) {
    attach(KeyboardModel::FullSize, Identity::KeyboardReceiver);
    ASSERT_EQ(device->layout().keySlotCount(), 126);
    EXPECT_TRUE(device->isReceiverLinked());
    device->refreshPowerState();
    EXPECT_TRUE(sink.waitFor(wm::kPowerByte));
    backend->setWirelessOn(Identity::KeyboardReceiver, false);
    EXPECT_FALSE(device->isReceiverLinked());
}

// The host-driven effects reach the keys' LEDs as frames laid out by the LED slot table.
TEST_F(KeyboardDeviceSim, StreamedEffectFramesGoThroughTheLedSlots) {
    attach(KeyboardModel::Tenkeyless);
    LightSetting light = device->profile().readLightInfo();
    light.selectItem = 30; // the external colour
    light.light = 4;
    device->setLightSetting(light);
    device->applyLightingFromProfile();
    device->feedExternalColour(0x00, 0x40, 0x80);
    const size_t at = 3u * firmware->ledSlotAt(3, 1);
    std::vector<uint8_t> seen;
    for (int i = 0; i < 500; ++i) {
        seen = firmware->memory(MemoryRegion::Frame, at, 3);
        if (seen != std::vector<uint8_t>{0, 0, 0})
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(firmware->memory(MemoryRegion::Frame).size(), 87u * 3);
    EXPECT_NE(seen, (std::vector<uint8_t>{0, 0, 0}));
}

} // namespace
} // namespace v38::sim

namespace v38::sim {
namespace {

// The virtual keyboard runs exactly the effect codes the program's value list holds.
TEST(KeyboardEffectCodes, FirmwareKnowsExactlyTheProgramsCodes) {
    std::vector<uint8_t> program;
    for (uint8_t code : keyboardEffectCodes())
        if (code != kKeepEffectCode)
            program.push_back(code);
    std::vector<uint8_t> firmware = KeyboardFirmware::effectCodes();
    std::sort(program.begin(), program.end());
    std::sort(firmware.begin(), firmware.end());
    EXPECT_EQ(program, firmware);
}

} // namespace
} // namespace v38::sim
