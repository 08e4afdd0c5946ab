#include "core/devices/keyboard/keyboard_layout.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

std::array<uint8_t, 34> infoWithSlots(uint8_t n) {
    std::array<uint8_t, 34> info{};
    info[KeyboardLayout::kInfoKeySlots] = n;
    info[KeyboardLayout::kInfoMacroUnits] = 2;
    return info;
}

// Three key slots: Escape, A, and a function no position has. The LED slot table names a slot beyond
// the table for A: that colour is skipped instead of written past the buffer.
TEST(KeyboardLayout, MapsFollowTheKeyboardsTablesAndStayInsideThem) {
    KeyboardLayout layout;
    layout.setTables(infoWithSlots(3), {0x20, 0, 0x04, 0x20, 0, 0x29, 0x99, 1, 2}, {2, 200, 0});
    ASSERT_EQ(layout.keySlotCount(), 3);
    EXPECT_EQ(layout.keySlotOf(0), 1);  // Escape
    EXPECT_EQ(layout.keySlotOf(64), 0); // A
    EXPECT_EQ(layout.ledSlotOf(0), 200);
    EXPECT_EQ(layout.ledSlotOf(64), 2);
    EXPECT_EQ(layout.keySlotOf(65), kNoSlot); // S: no slot has its function
    EXPECT_EQ(layout.positionsWithKeySlot(), 2);
    EXPECT_EQ(layout.positionsWithLedSlot(), 1);
    EXPECT_EQ(layout.macroCapacity(), 256u);

    std::vector<std::array<uint8_t, 3>> colours(170, {1, 1, 1});
    colours[0] = {9, 9, 9};
    colours[64] = {4, 5, 6};
    EXPECT_EQ(layout.slotColourBuffer(colours), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 4, 5, 6}));
}

TEST(KeyboardLayout, TablesThatDoNotFitLeaveTheMapsEmpty) {
    for (uint8_t n : {uint8_t{171}, uint8_t{255}}) {
        KeyboardLayout layout;
        layout.setTables(infoWithSlots(n), std::vector<uint8_t>(n * 3u, 0x20), std::vector<uint8_t>(n, 0));
        EXPECT_EQ(layout.keySlotCount(), 0);
        EXPECT_EQ(layout.positionsWithKeySlot(), 0);
        EXPECT_TRUE(layout.slotColourBuffer({}).empty());
    }
    KeyboardLayout layout;
    layout.setTables(infoWithSlots(3), {0x20, 0, 0x04}, {0}); // shorter than N says
    EXPECT_EQ(layout.keySlotCount(), 0);
}

TEST(KeyboardLayout, WritesNeedTheAttachTimeSlotCount) {
    KeyboardLayout layout;
    layout.setTables(infoWithSlots(3), std::vector<uint8_t>(9, 0x20), {0, 1, 2});
    EXPECT_TRUE(layout.agreesWith(infoWithSlots(3).data()));
    EXPECT_FALSE(layout.agreesWith(infoWithSlots(4).data()));
    EXPECT_FALSE(layout.agreesWith(infoWithSlots(200).data()));
}

} // namespace
} // namespace v38
