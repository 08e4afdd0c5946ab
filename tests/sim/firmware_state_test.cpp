/*
 * Turns a firmware model into a FirmwareSnapshot, encodes it to bytes and decodes it back, then
 * restores the result into a model. The tests check three things: a full round trip keeps every
 * memory region and any extra state a derived model saves; damaged or foreign bytes are refused
 * with an error and leave the output snapshot untouched; and restore refuses a snapshot of a
 * different model or shape while leaving device memory as it was.
 */
#include "sim/firmware_state.h"
#include "sim/keyboard_firmware.h"
#include "sim/mouse_firmware.h"

#include <gtest/gtest.h>

namespace v38::sim {
namespace {

// A model with state beyond its memory, as a derived firmware keeps it.
class ExtraStateFirmware : public KeyboardFirmware {
public:
    // Holds the extra state that saveExtraState and loadExtraState carry through the snapshot.
    std::vector<uint8_t> extra;

protected:
    std::vector<uint8_t> saveExtraState() const override { return extra; }
    // Refuses more than 8 bytes, so loading can fail after the memory regions themselves are
    // valid.
    bool loadExtraState(const std::vector<uint8_t>& bytes) override {
        if (bytes.size() > 8)
            return false;
        extra = bytes;
        return true;
    }
};

TEST(FirmwareState, EveryRegionAndTheExtraStateSurviveTheFileForm) {
    ExtraStateFirmware written;
    ASSERT_TRUE(written.setMemory(MemoryRegion::Settings, 0, {3, 0x11, 0x22}));
    // Offset 4000 in Macros puts data far into a region, not just at its start.
    ASSERT_TRUE(written.setMemory(MemoryRegion::Macros, 4000, {0xAB, 0xCD}));
    written.extra = {7, 8, 9};
    std::string bytes = encodeFirmwareState(written.snapshot());

    FirmwareSnapshot snapshot;
    std::string error;
    ASSERT_TRUE(decodeFirmwareState(bytes, snapshot, error)) << error;
    ExtraStateFirmware read;
    ASSERT_TRUE(read.restore(snapshot, error)) << error;
    for (size_t i = 0; i < kMemoryRegionCount; ++i)
        EXPECT_EQ(read.memory(MemoryRegion(i)), written.memory(MemoryRegion(i))) << i;
    EXPECT_EQ(read.extra, written.extra);
    // Encoding the restored model must give the same bytes again, so the encoding depends only on
    // the model's state.
    EXPECT_EQ(encodeFirmwareState(read.snapshot()), bytes);
}

TEST(FirmwareState, DamagedOrForeignBytesAreRefusedWithAReason) {
    const std::string good = encodeFirmwareState(KeyboardFirmware().snapshot());
    auto changed = [&good](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The settings region's size field (region 1) claims 4 GiB.
    std::string hugeRegion = good;
    for (size_t i = 16; i < 20; ++i)
        hugeRegion[i] = '\xFF';
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"header only", good.substr(0, 60)},
                          Case{"cut by one byte", good.substr(0, good.size() - 1)},
                          Case{"one byte more", good + '\0'}, Case{"flipped data byte", changed(200, '\x5A')},
                          Case{"other magic", changed(0, 'X')}, Case{"version 2", changed(8, 2)},
                          Case{"other region count", changed(11, 12)}, Case{"huge region size", hugeRegion},
                          Case{"beyond the cap", std::string(kMaxFirmwareStateBytes + 1, 'V')}}) {
        FirmwareSnapshot snapshot;
        // 99 is a marker: a refused decode must leave the snapshot's kind code untouched.
        snapshot.kindCode = 99;
        std::string error;
        EXPECT_FALSE(decodeFirmwareState(c.bytes, snapshot, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(snapshot.kindCode, 99) << c.what;
    }
}

TEST(FirmwareState, ASnapshotOfAnotherModelLeavesTheDeviceUntouched) {
    KeyboardFirmware keyboard;
    ASSERT_TRUE(keyboard.setMemory(MemoryRegion::Settings, 0, {5}));
    const std::vector<uint8_t> before = keyboard.memory(MemoryRegion::Settings);
    FirmwareSnapshot otherModel = keyboard.snapshot();
    // Changing one character of the model name in Info makes the snapshot look like another model,
    // even though its settings still fit.
    otherModel.regions[size_t(MemoryRegion::Info)][kInfoModelName + 5] = 'X';
    otherModel.regions[size_t(MemoryRegion::Settings)][0] = 1;
    FirmwareSnapshot otherSize = keyboard.snapshot();
    // A Macros region of 128 bytes does not match this model's region size.
    otherSize.regions[size_t(MemoryRegion::Macros)].resize(128);
    FirmwareSnapshot withExtra = keyboard.snapshot();
    // Extra state is set in a snapshot for the plain KeyboardFirmware, and restore must refuse it.
    withExtra.extra = {1};
    for (const FirmwareSnapshot& snapshot : {MouseFirmware().snapshot(), otherModel, otherSize, withExtra}) {
        std::string error;
        EXPECT_FALSE(keyboard.restore(snapshot, error));
        EXPECT_FALSE(error.empty());
    }
    // After all four refusals the settings still hold the earlier write of 5, so no refused
    // restore wrote even part of its data.
    EXPECT_EQ(keyboard.memory(MemoryRegion::Settings), before);
}

} // namespace
} // namespace v38::sim
