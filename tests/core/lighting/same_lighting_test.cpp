// Synchronised lighting's effect table: the shared mode of the current device's effect and each
// family's effect for it.
#include "core/lighting/same_lighting.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

TEST(SameLighting, EachFamilyTakesItsOwnEffectForTheSharedMode) {
    struct Case {
        DeviceKindIndex from;
        int effect;
        SyncMode mode;
        int keyboard, mouse, pad, headset; // the effect each family is given
    };
    const Case cases[] = {
        {kKindIndexKeyboard, 4, SyncMode::ColourCycle, 4, 1, 1, 1},
        {kKindIndexKeyboard, 5, SyncMode::Breathing, 5, 2, 2, 2},
        {kKindIndexKeyboard, 23, SyncMode::Flash, 23, 4, 4, 4},
        {kKindIndexMouse, 9, SyncMode::Off, 28, 9, 8, 8},
        {kKindIndexMousePad, 3, SyncMode::Static, 6, 3, 3, 3},
        {kKindIndexHeadset, 8, SyncMode::Off, 28, 9, 8, 8},
        // Effects without a shared counterpart change nothing.
        {kKindIndexKeyboard, 7, SyncMode::None, -1, -1, -1, -1},
        {kKindIndexMouse, 6, SyncMode::None, -1, -1, -1, -1},
        {kKindIndexMousePad, 9, SyncMode::None, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(syncModeOf(c.from, c.effect), c.mode) << c.from << " " << c.effect;
        EXPECT_EQ(syncEffectOf(kKindIndexKeyboard, c.mode), c.keyboard);
        EXPECT_EQ(syncEffectOf(kKindIndexMouse, c.mode), c.mouse);
        EXPECT_EQ(syncEffectOf(kKindIndexMousePad, c.mode), c.pad);
        EXPECT_EQ(syncEffectOf(kKindIndexHeadset, c.mode), c.headset);
    }
}

TEST(SameLighting, TheRecordKeepsEverythingButTheEffect) {
    LightSetting source;
    source.selectItem = 4;
    source.light = 3, source.speed = 1, source.fx = 1, source.multiColor = 1;
    source.red = 10, source.green = 20, source.blue = 30;
    LightSetting expected = source;
    expected.selectItem = 1;
    EXPECT_EQ(sameLightingRecord(kKindIndexMouse, source, SyncMode::ColourCycle), expected);
    EXPECT_EQ(sameLightingRecord(kKindIndexMouse, source, SyncMode::None), source);
}

} // namespace
} // namespace v38
