// The mouse pad device object against the virtual pad: attach, the onboard record written and read
// with the pad's own bytes kept, and what a closed link or a failed command does.
#include "core/devices/device_objects.h"
#include "core/devices/mousepad/zelvix_mouse_pad_device.h"
#include "core/platform/data_folders.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"
#include "sim/device_layout.h"
#include "sim/mouse_pad_firmware.h"
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace v38::sim {
namespace {

// Each test gets its own simulation holding only the mouse pad, plus a fresh temp folder used as
// the user's home.
class MousePadDeviceTest : public ::testing::Test {
protected:
    std::shared_ptr<VirtualHidBackend> backend = makeSimulation({Identity::MousePad});
    test::TempFolder home;

    MousePadFirmware& firmware() {
        // Casts the backend's model for the pad identity to MousePadFirmware, so tests can read
        // and preset its memory without going through the wire.
        return static_cast<MousePadFirmware&>(*backend->firmware(Identity::MousePad));
    }

    DeviceSetup setup() {
        // The data folder lives under the temp home and resources come from the source tree, so
        // the named profile "profile1" is read from the shipped files.
        DeviceSetup setup = deviceSetupOf(kKindIndexMousePad, SupportedInterfaceTable()[kRowMousePad]);
        setup.backend = backend;
        setup.folders = {home.path() + "data", V38_SOURCE_DIR "/"};
        setup.currentProfileName = "profile1";
        return setup;
    }

    // A pad object with its link open and its profile loaded, without the light thread.
    std::unique_ptr<CZelvixMousePadDevice> makePad() {
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
        // that return void. A failed open is recorded and the pad is still returned.
        auto pad = std::make_unique<CZelvixMousePadDevice>(setup());
        EXPECT_TRUE(pad->commandLink().openRoute(LinkRoute::Cable, commandPath(Identity::MousePad), 1));
        pad->commitAndReloadProfile();
        pad->loadNameLists();
        return pad;
    }

    std::vector<uint8_t> settings(size_t offset, size_t length) {
        return firmware().memory(MemoryRegion::Settings, offset, length);
    }

    std::vector<uint8_t> requestCodes() {
        // Reads the whole wire log, so tests clear it before the calls whose codes they compare. A
        // request is a 64-byte host-to-device packet with 4 in byte 0, and its command code is
        // byte 3.
        std::vector<uint8_t> codes;
        for (const WireRecord& r : backend->wireLog().snapshot())
            if (r.direction == WireDirection::HostToDevice && r.bytes.size() == 64 && r.bytes[0] == 4)
                codes.push_back(r.bytes[3]);
        return codes;
    }

    // Twelve marker bytes for offsets 9 to 20 of a record. A record spans 21 bytes: the host fills
    // the first 9 and the last 12 are the pad's own, which writes must carry back unchanged.
    static constexpr uint8_t kPadBytes[12] = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56,
                                              0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C};
    void fillPadBytes(size_t offset) {
        firmware().setMemory(MemoryRegion::Settings, offset + 9,
                             {std::begin(kPadBytes), std::end(kPadBytes)});
    }
};

// A pad that has not chosen a profile reads the shipped default profile; what changes is saved into
// the user's folder and the shipped defaults stay as they are.
TEST_F(MousePadDeviceTest, WithoutAChosenProfileChangesGoToTheUsersFolder) {
    // A copy of the shipped defaults, so a fault could not reach the source tree.
    std::filesystem::create_directories(home.file("res/DefaultData"));
    // The copy is made into the temp home, and padSetup's second folder points there, so saving
    // can only touch the copy.
    for (const auto& file : std::filesystem::directory_iterator(V38_SOURCE_DIR "/DefaultData"))
        std::filesystem::copy(file.path(), home.file("res/DefaultData/") + file.path().filename().string());
    DeviceSetup padSetup = setup();
    padSetup.folders = {home.path() + "data", home.path() + "res/"};
    padSetup.currentProfileName = "";
    CZelvixMousePadDevice pad(padSetup);
    pad.commitAndReloadProfile();
    const std::string shipped = pad.defaultProfilePath();
    const std::string before = test::readText(shipped);
    LightSetting light = pad.profile().readLightInfo();
    // Picks an effect that differs from the current one (3, or 2 when it is already 3), so the
    // save always has a change to write.
    light.selectItem = static_cast<uint8_t>(light.selectItem == 3 ? 2 : 3);
    pad.setLightSetting(light);
    pad.saveProfile();
    EXPECT_EQ(test::readText(shipped), before);
    EXPECT_EQ(pad.profile().profilePath(), pad.dataFolder() + "MousePad.Json");
    EXPECT_EQ(loadJsonFile(pad.profile().profilePath())["Device"][0]["LightInfo"]["SelectItem"].asInt(),
              light.selectItem);
}

TEST_F(MousePadDeviceTest, TheDeviceListMakesAPadObjectThatReadsTheInformationBlockOnAttach) {
    // The object is built from the setup alone. The checks show that the mouse pad row gives
    // lighting but no key table.
    std::unique_ptr<CZelvixUSBDevice> object = makeDeviceObject(setup());
    auto* pad = dynamic_cast<CZelvixMousePadDevice*>(object.get());
    ASSERT_NE(pad, nullptr);
    EXPECT_NE(abilityOf<LightingAbility>(object.get()), nullptr);
    EXPECT_EQ(abilityOf<KeyTableAbility>(object.get()), nullptr);
    ASSERT_TRUE(pad->commandLink().openRoute(LinkRoute::Cable, commandPath(Identity::MousePad), 1));
    pad->onDeviceAttached();
    // Attaching wraps one code-3 request between codes 1 and 2. Its answer fills the info block,
    // whose LED count must match the firmware's.
    EXPECT_EQ(requestCodes(), (std::vector<uint8_t>{1, 3, 2}));
    EXPECT_EQ(pad->infoBlock()[kInfoLedCount], MousePadFirmware::kLedCount);
    EXPECT_TRUE(abilityOf<LightingPart>(pad)->lightThreadRunning());
    object.reset(); // stops the light thread
}

TEST_F(MousePadDeviceTest, RecordWriteTakesTheProfileAndKeepsThePadBytes) {
    // The markers are placed before makePad, so slot 0 already carries them when the record is
    // adopted.
    fillPadBytes(0);
    auto pad = makePad();
    ASSERT_EQ(pad->adoptOnboardRecord(), kLinkOk);
    // The pad's slot 0 record: spectrum, full brightness, device speed 2, white.
    EXPECT_EQ(pad->profile().readLightInfo().selectItem, 1);
    EXPECT_EQ(pad->profile().readLightInfo().speed, 2);

    LightSetting light = pad->profile().readLightInfo();
    light.selectItem = 2;
    light.light = 3;
    light.speed = 1;
    light.fx = 1;
    light.multiColor = 0;
    light.red = 10;
    light.green = 20;
    light.blue = 30;
    pad->setLightSetting(light);
    backend->wireLog().clear();
    ASSERT_EQ(pad->writeModeRecord(0), kLinkOk);
    EXPECT_EQ(requestCodes(), (std::vector<uint8_t>{1, 6, 2}));
    // Worked layout: byte 0 is the slot, byte 1 is the effect's code from lightValueList, byte 2
    // is the brightness (3), byte 3 is the device speed (profile speed 1 is written as 3), then fx
    // 1, multiColor 0 and red, green, blue 10, 20, 30. The 12 kept bytes follow.
    std::vector<uint8_t> expected = {0, pad->lightValueList()[2], 3, 3, 1, 0, 10, 20, 30};
    expected.insert(expected.end(), std::begin(kPadBytes), std::end(kPadBytes));
    EXPECT_EQ(settings(0, 21), expected);
    // The bytes past the written 21 are untouched.
    EXPECT_EQ(settings(21, 1), (std::vector<uint8_t>{0}));

    // Another slot lands at slot x 64 with the same kept bytes.
    ASSERT_EQ(pad->writeModeRecord(2), kLinkOk);
    // Only the slot byte differs, and the record sits at 2 × 64 = 128.
    expected[0] = 2;
    EXPECT_EQ(settings(2 * 64, 21), expected);

    // Read back, the record gives the same lighting.
    auto again = makePad();
    ASSERT_EQ(again->adoptOnboardRecord(), kLinkOk);
    EXPECT_EQ(again->profile().readLightInfo().selectItem, 2);
    EXPECT_EQ(again->profile().readLightInfo().speed, 1);
    EXPECT_EQ(again->profile().readLightInfo().red, 10);
}

TEST_F(MousePadDeviceTest, EffectsWithoutAnOnboardCodeWriteTheCodeOfEffectZero) {
    auto pad = makePad();
    const std::vector<uint8_t>& codes = pad->lightValueList();
    ASSERT_GE(codes.size(), 13u);
    const struct {
        int effect;
        uint8_t code;
    } cases[] = {{0, codes[0]}, {8, codes[8]}, {9, codes[0]}, {12, codes[0]}, {200, codes[0]}};
    for (const auto& c : cases) {
        LightSetting light = pad->profile().readLightInfo();
        light.selectItem = static_cast<uint8_t>(c.effect);
        pad->setLightSetting(light);
        ASSERT_EQ(pad->writeModeRecord(0), kLinkOk);
        // The effect code is byte 1 of slot 0's record.
        EXPECT_EQ(settings(1, 1)[0], c.code) << "effect " << c.effect;
    }
}

TEST_F(MousePadDeviceTest, AnUnknownEffectCodeKeepsTheCurrentEffect) {
    // Bytes 1 to 3 of slot 0 hold an effect byte that the test expects to be unknown, brightness 2
    // and device speed 0.
    firmware().setMemory(MemoryRegion::Settings, 1, {0x77, 2, 0});
    auto pad = makePad();
    LightSetting light = pad->profile().readLightInfo();
    light.selectItem = 6;
    pad->setLightSetting(light);
    ASSERT_EQ(pad->adoptOnboardRecord(), kLinkOk);
    // selectItem was set to 6 before the read and stays 6. Brightness and speed are still taken:
    // device speed 0 reads as profile speed 4, just as device 2 read as 2 above.
    EXPECT_EQ(pad->profile().readLightInfo().selectItem, 6);
    EXPECT_EQ(pad->profile().readLightInfo().light, 2);
    EXPECT_EQ(pad->profile().readLightInfo().speed, 4);
}

TEST_F(MousePadDeviceTest, AClosedLinkSendsNothing) {
    auto pad = makePad();
    // With the routes closed, the write, the record read and the info read all return kLinkFailed,
    // and the cleared log shows that none of them put a request on the wire.
    pad->commandLink().closeRoutes(true);
    backend->wireLog().clear();
    EXPECT_EQ(pad->writeModeRecord(0), kLinkFailed);
    EXPECT_EQ(pad->adoptOnboardRecord(), kLinkFailed);
    EXPECT_EQ(pad->readInfoBlock(), kLinkFailed);
    EXPECT_TRUE(requestCodes().empty());
}

TEST_F(MousePadDeviceTest, AFailedCommandIsReportedByItsOwnCode) {
    auto pad = makePad();
    // A failed write still closes the sequence.
    backend->addFault({6, 0, FaultKind::StatusFE, 1});
    backend->wireLog().clear();
    // An FE status answer to the write gives kLinkError, yet code 2 is still sent after the 6.
    EXPECT_EQ(pad->writeModeRecord(0), kLinkError);
    EXPECT_EQ(requestCodes(), (std::vector<uint8_t>{1, 6, 2}));
    // A refused start sends no record.
    backend->addFault({1, 0, FaultKind::StatusFF, 1});
    backend->wireLog().clear();
    // An FF status answer to code 1 gives kLinkRefused, and neither the write nor the closing code
    // follows.
    EXPECT_EQ(pad->writeModeRecord(0), kLinkRefused);
    EXPECT_EQ(requestCodes(), (std::vector<uint8_t>{1}));
}

TEST_F(MousePadDeviceTest, AFailedReadKeepsTheMirrorAndTheProfile) {
    fillPadBytes(0);
    auto pad = makePad();
    ASSERT_EQ(pad->adoptOnboardRecord(), kLinkOk);
    const PadRecordBytes mirror = pad->mirror();
    const LightSetting light = pad->profile().readLightInfo();
    // The new memory covers offsets 1 to 10, so it also overwrites the first two markers at 9 and
    // 10 with 0x11. The read is then made to fail.
    firmware().setMemory(MemoryRegion::Settings, 1, {3, 1, 1, 0, 0, 9, 9, 9, 0x11, 0x11});
    backend->addFault({5, 2, FaultKind::StatusFE, 1});
    EXPECT_EQ(pad->adoptOnboardRecord(), kLinkError);
    // After the failed read, both the mirror of the pad's bytes and the profile's lighting equal
    // their values from the last good read.
    EXPECT_EQ(pad->mirror(), mirror);
    EXPECT_EQ(pad->profile().readLightInfo(), light);
    // The next write still carries the bytes the pad gave before.
    ASSERT_EQ(pad->writeModeRecord(0), kLinkOk);
    // Offsets 9 and 10 come back as 0x51 and 0x52 rather than 0x11, so the kept bytes are taken
    // from the mirror and not from the pad's current memory.
    EXPECT_EQ(settings(9, 12), (std::vector<uint8_t>(std::begin(kPadBytes), std::end(kPadBytes))));
}

} // namespace
} // namespace v38::sim
