// The headset device object against the virtual headset: the LED reports reach both banks under the
// chip's cap, and the onboard record is written and read with the headset's own bytes kept.
#include "core/audio/virtual_audio_conf_lib.h"
#include "core/devices/device_objects.h"
#include "core/devices/headset/zelvix_hs6533_device.h"
#include "core/devices/light_setting_change.h"
#include "core/lighting/frame_sender.h"
#include "core/platform/temp_folder.h"
#include "sim/device_layout.h"
#include "sim/headset_firmware.h"
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace v38::sim {
namespace {

// Each test gets a simulation holding only the headset, a virtual audio library and a temporary
// home folder.
class HeadsetDeviceTest : public ::testing::Test {
protected:
    std::shared_ptr<VirtualHidBackend> backend = makeSimulation({Identity::Headset});
    std::shared_ptr<VirtualAudioConfLib> audio = std::make_shared<VirtualAudioConfLib>();
    test::TempFolder home;

    // The static_cast relies on the simulation having been built with Identity::Headset, so its
    // firmware is a HeadsetFirmware.
    HeadsetFirmware& firmware() {
        return static_cast<HeadsetFirmware&>(*backend->firmware(Identity::Headset));
    }

    DeviceSetup setup() {
        DeviceSetup setup = deviceSetupOf(kKindIndexHeadset, SupportedInterfaceTable()[kRowHeadset]);
        setup.backend = backend;
        setup.audio = audio;
        setup.folders = {home.path() + "data", V38_SOURCE_DIR "/"};
        setup.currentProfileName = "profile1";
        return setup;
    }

    // Opens the cable route first, then commits and reloads the profile and loads the name lists,
    // giving a headset ready for record calls.
    std::unique_ptr<CZelvixHS6533Device> makeHeadset() {
        auto headset = std::make_unique<CZelvixHS6533Device>(setup());
        EXPECT_TRUE(headset->commandLink().openRoute(LinkRoute::Cable, commandPath(Identity::Headset)));
        headset->commitAndReloadProfile();
        headset->loadNameLists();
        return headset;
    }

    std::vector<uint8_t> settings(size_t offset, size_t length) {
        return firmware().memory(MemoryRegion::Settings, offset, length);
    }

    // Picks out request packets: 64-byte host-to-device records with 4 in byte 0, the layout whose
    // command code sits in byte 3.
    std::vector<uint8_t> requestCodes() {
        std::vector<uint8_t> codes;
        for (const WireRecord& r : backend->wireLog().snapshot())
            if (r.direction == WireDirection::HostToDevice && r.bytes.size() == 64 && r.bytes[0] == 4)
                codes.push_back(r.bytes[3]);
        return codes;
    }

    // Twelve recognisable bytes, planted at settings offset 9, that a record write must keep.
    static constexpr uint8_t kOwnBytes[12] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                              0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C};
};

TEST_F(HeadsetDeviceTest, TheDeviceListMakesAHeadsetObjectThatStreamsItsLeds) {
    std::unique_ptr<CZelvixUSBDevice> object = makeDeviceObject(setup());
    auto* headset = dynamic_cast<CZelvixHS6533Device*>(object.get());
    ASSERT_NE(headset, nullptr);
    EXPECT_NE(abilityOf<PowerAbility>(object.get()), nullptr);
    EXPECT_EQ(abilityOf<KeyTableAbility>(object.get()), nullptr);
    ASSERT_TRUE(headset->commandLink().openRoute(LinkRoute::Cable, commandPath(Identity::Headset)));
    headset->onDeviceAttached();
    EXPECT_TRUE(abilityOf<LightingPart>(headset)->lightThreadRunning());
    EXPECT_TRUE(headset->audioView().available);
    // The default profile's lighting is streamed as LED reports, never as command 18.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Polls for up to 3 seconds until at least 12 LED reports are accepted, the number one full
    // frame produces in AFrameReachesBothBanksCappedAt247.
    while (firmware().ledReportsAccepted() < 12 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(firmware().ledReportsAccepted(), 12u);
    EXPECT_EQ(firmware().ledReportsOverCap(), 0u);
    // The object is destroyed before the wire log is scanned, so every request it sent is already
    // logged.
    object.reset();
    for (uint8_t code : requestCodes())
        EXPECT_NE(code, 18);
}

TEST_F(HeadsetDeviceTest, AFrameReachesBothBanksCappedAt247) {
    auto headset = makeHeadset();
    LedFrame frame{};
    for (int i = 0; i < kHeadsetLedCount; ++i)
        frame[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 10), 255, static_cast<uint8_t>(100 + i),
                                         255};
    std::vector<uint8_t> rgb;
    encodePictureFrame(frame, kHeadsetLedCount, rgb);
    ASSERT_EQ(headset->writeLedReports(rgb.data(), kHeadsetLedCount), 1);
    EXPECT_EQ(firmware().ledReportsAccepted(), 12u);
    EXPECT_EQ(firmware().ledReportsOverCap(), 0u);
    for (size_t bank = 0; bank < 2; ++bank)
        for (int i = 0; i < kHeadsetLedCount; ++i) {
            // Each channel is scaled by v*255>>8 and capped at 247. For example, 255 becomes 254
            // and then 247, while 100 becomes 99.
            const auto scaled = [](int v) { return std::min(v * 255 >> 8, 247); };
            const std::array<uint8_t, 3> expected = {static_cast<uint8_t>(scaled(i * 10)),
                                                     static_cast<uint8_t>(scaled(255)),
                                                     static_cast<uint8_t>(scaled(100 + i))};
            EXPECT_EQ(firmware().ledColour(bank, static_cast<size_t>(i)), expected) << bank << " " << i;
        }
    // The chip refuses a value above the cap whole.
    const uint8_t over[17] = {0xFF, 0x22, 0xAA, 0, 248};
    EXPECT_FALSE(firmware().handleOutputReport(over, sizeof over));
    EXPECT_EQ(firmware().ledReportsOverCap(), 1u);
}

TEST_F(HeadsetDeviceTest, RecordWriteTakesTheProfileAndKeepsTheHeadsetBytes) {
    firmware().setMemory(MemoryRegion::Settings, 9, {std::begin(kOwnBytes), std::end(kOwnBytes)});
    auto headset = makeHeadset();
    ASSERT_EQ(headset->adoptOnboardRecord(), kLinkOk);
    LightSetting light = headset->profile().readLightInfo();
    light.selectItem = 3;
    light.light = 2;
    light.speed = 1;
    light.red = 7;
    headset->setLightSetting(light);
    backend->wireLog().clear();
    ASSERT_EQ(headset->writeModeRecord(1), kLinkOk);
    // The record write is sent as the request sequence 1, 6, 2.
    EXPECT_EQ(requestCodes(), (std::vector<uint8_t>{1, 6, 2}));
    // Record 1 starts at settings offset 64. Its byte 1 must hold the value-list entry for effect
    // 3, and its bytes 9 to 20 must equal the planted bytes.
    const std::vector<uint8_t> written = settings(64, 21);
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(written[1], headset->lightValueList()[3]);
    EXPECT_EQ(written[3], 3);
    EXPECT_EQ(written[6], 7);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 9, written.end()),
              std::vector<uint8_t>(std::begin(kOwnBytes), std::end(kOwnBytes)));
    // The same record twice sends the same effect code.
    ASSERT_EQ(headset->writeModeRecord(1), kLinkOk);
    // Writing the record again must send the same effect code, not a different one.
    EXPECT_EQ(settings(65, 1)[0], headset->lightValueList()[3]);
}

TEST_F(HeadsetDeviceTest, TheFactoryRecordIsALitEffectThatTheLightingPanelShowsAndChanges) {
    auto headset = makeHeadset();
    ASSERT_EQ(headset->adoptOnboardRecord(), kLinkOk);
    const LightSetting light = currentLightSetting(*headset);
    EXPECT_EQ(light.selectItem, 2); // breathing
    EXPECT_EQ(light.light, 4);
    EXPECT_EQ(light.speed, 2);
    EXPECT_EQ((std::array<uint8_t, 3>{light.red, light.green, light.blue}),
              (std::array<uint8_t, 3>{0x19, 0xC3, 0xFF}));

    // The lighting panel's change reaches the headset's record like any family's.
    ASSERT_EQ(changeLightSetting(
                  *headset, [](LightSetting& l) { l.light = 1; }, false),
              kLinkOk);
    // Setting the brightness to 1 appears in byte 2 of record 0 and in the profile.
    EXPECT_EQ(settings(2, 1)[0], 1);
    EXPECT_EQ(headset->profile().readLightInfo().light, 1);
}

TEST_F(HeadsetDeviceTest, RecordFaultsAreReportedAndKeepTheMirror) {
    auto headset = makeHeadset();
    ASSERT_EQ(headset->adoptOnboardRecord(), kLinkOk);
    const LightSetting light = headset->profile().readLightInfo();

    // A refused write is reported by its own code, and the sequence is still closed.
    backend->addFault({6, 0, FaultKind::StatusFE, 1});
    backend->wireLog().clear();
    EXPECT_EQ(headset->writeModeRecord(0), kLinkError);
    // Even after the refused write, the sequence still ends with code 2.
    EXPECT_EQ(requestCodes(), (std::vector<uint8_t>{1, 6, 2}));

    // A failed read of the record leaves the mirror and the profile as they were.
    const HeadsetModeRecord mirror = headset->mirror();
    // New values are placed in the record and the second read of command 5 is made to fail, so the
    // read breaks partway. Neither the mirror nor the profile may take any of the new values.
    firmware().setMemory(MemoryRegion::Settings, 1, {3, 1, 1, 0, 0, 9, 9, 9});
    backend->addFault({5, 2, FaultKind::StatusFE, 1});
    EXPECT_EQ(headset->adoptOnboardRecord(), kLinkError);
    EXPECT_EQ(headset->mirror(), mirror);
    EXPECT_EQ(headset->profile().readLightInfo(), light);

    // An effect code the value list does not hold keeps the current effect.
    firmware().setMemory(MemoryRegion::Settings, 1, {0x77});
    ASSERT_EQ(headset->adoptOnboardRecord(), kLinkOk);
    EXPECT_EQ(headset->profile().readLightInfo().selectItem, light.selectItem);

    // With the routes closed, the write fails with kLinkFailed and nothing reaches the wire.
    headset->commandLink().closeRoutes(true);
    backend->wireLog().clear();
    EXPECT_EQ(headset->writeModeRecord(0), kLinkFailed);
    EXPECT_TRUE(requestCodes().empty());
}

} // namespace
} // namespace v38::sim
