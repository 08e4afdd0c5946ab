/*
 * Tests how a keyboard's mode record is composed from light and system settings on top of a mirror
 * of the last record. They also check how a record read back is adopted into settings with
 * clamping, and which owned byte groups verification compares. Bytes the composer does not own are
 * taken from the mirror unchanged.
 */
#include "core/devices/keyboard/keyboard_mode_record.h"
#include "core/lighting/keyboard_light_names.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

using namespace mode_record;

TEST(KeyboardModeRecord, ComposeSetsOwnedBytesAndKeepsTheRest) {
    ModeRecordBytes mirror;
    // Each mirror byte gets the distinct value 0x80 plus its index, so a kept byte cannot be
    // mistaken for a written one.
    for (size_t i = 0; i < mirror.size(); ++i)
        mirror[i] = static_cast<uint8_t>(0x80 + i);
    LightSetting light;
    light.selectItem = 6;
    // Brightness 9 is clamped to 4. Speed is stored reversed: setting 0 becomes 4 in the record,
    // and adoption below maps record 4 back to 0.
    light.light = 9; // beyond 4
    light.speed = 0;
    KeyboardSystemSettings system{10, 2, 1, 3, 1, 0};
    const std::vector<uint8_t> codes = keyboardEffectCodes();
    ModeRecordBytes record = composeModeRecord(mirror, light, system, codes, 0);
    EXPECT_EQ(record[kSlot], 0);
    EXPECT_EQ(record[kEffect], keyboardEffectCode(6));
    EXPECT_EQ(record[kBrightness], 4);
    EXPECT_EQ(record[kSpeed], 4);
    EXPECT_EQ(record[kCleared], 0);
    EXPECT_EQ(record[kWFlag], 1);
    EXPECT_EQ(record[kKey6Flag], 1);
    EXPECT_EQ(record[kPollingRate], 3);
    // These bytes are outside what the composer owns, so each must equal the mirror.
    for (size_t byte : {9u, 15u, 17u, 23u, 24u, 26u, 30u})
        EXPECT_EQ(record[byte], mirror[byte]) << byte;

    struct Case {
        uint8_t effect;
        uint8_t code;
    };
    // Effects 29 and 30 compose to 0xFE, the keep code, while an item beyond the code table falls
    // back to the first code.
    for (Case c : {Case{29, 0xFE}, Case{30, 0xFE}, Case{200, codes[0]}}) {
        light.selectItem = c.effect;
        EXPECT_EQ(composeModeRecord(mirror, light, system, codes, 0)[kEffect], c.code) << int{c.effect};
    }
}

TEST(KeyboardModeRecord, AdoptionClampsAndKeepsUnknownEffects) {
    const std::vector<uint8_t> codes = keyboardEffectCodes();
    LightSetting current;
    current.selectItem = 12;
    KeyboardSystemSettings system{7, 2, 0, 1, 0, 0};
    ModeRecordBytes record{};
    record[kEffect] = keyboardEffectCode(6);
    // Brightness 200 in the record is clamped to 4 when adopted.
    record[kBrightness] = 200;
    record[kSpeed] = 4;
    record[kWinFlag] = 1;
    record[kPollingRate] = 3;
    AdoptedRecord adopted = adoptModeRecord(record, current, system, codes);
    EXPECT_EQ(adopted.light.selectItem, 6);
    EXPECT_EQ(adopted.light.light, 4);
    EXPECT_EQ(adopted.light.speed, 0);
    EXPECT_EQ(adopted.system.winFlag, 1);
    // The record's polling rate 3 is not taken; the profile's 1 stays, and so does its repeat of
    // 7.
    EXPECT_EQ(adopted.system.pollingRate, 1); // the profile's
    EXPECT_EQ(adopted.system.repeat, 7);

    // Both the keep code and a code missing from the table leave the current effect 12 in place.
    for (uint8_t code : {uint8_t{0xFE}, uint8_t{0x7C}}) {
        record[kEffect] = code;
        EXPECT_EQ(adoptModeRecord(record, current, system, codes).light.selectItem, 12) << int{code};
    }
}

TEST(KeyboardModeRecord, VerificationComparesOwnedGroupsOnly) {
    ModeRecordBytes written{}, back{};
    // Byte 9 is not owned, so a difference there does not count.
    back[9] = 1; // the keyboard's own byte
    EXPECT_TRUE(differingGroups(written, back).empty());
    back[kPollingRate] = 3;
    back[kRed] = 1;
    // Differing groups are reported by name, colour before polling.
    EXPECT_EQ(differingGroups(written, back), (std::vector<std::string_view>{"colour", "polling"}));
    written = back;
    written[kEffect] = 0xFE; // "keep": any effect read back is what the keyboard kept
    back[kEffect] = 0x10;
    EXPECT_TRUE(differingGroups(written, back).empty());
}

} // namespace
} // namespace v38
