/*
 * Tests the table of rows that decides which lighting-panel controls appear. Per family, each
 * row's effect bitmask must be non-empty, disjoint from the other rows and within the family's
 * listed effects. Rows must also keep their groups consistent. lightPanelLayout then picks, for a
 * kind and an effect, the speed state, the extra group, the colour page, sync and the direction
 * texts. lightEffectEntries keeps hidden entries at their indices, so an index stays an effect
 * number.
 */
#include "core/lighting/light_panel_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace v38 {
namespace {

TEST(LightPanelRules, EveryEffectHasAtMostOneRowAndRowsNameOnlyListedEffects) {
    for (LightFamily family : {LightFamily::Keyboard, LightFamily::Mouse, LightFamily::PadOrHeadset}) {
        // Accumulates each row's effect bits, so an effect already claimed by an earlier row shows
        // up as a shared bit.
        uint64_t seen = 0;
        // Effect n is bit n, so a count of 10 gives bits 0 to 9, that is 0x3FF; the shift holds
        // only for counts below 64.
        const uint64_t listed = (uint64_t{1} << lightEffectCount(family)) - 1;
        for (const LightPanelRow& row : lightPanelRows()) {
            if (row.family != family)
                continue;
            EXPECT_NE(row.effects, 0u);
            EXPECT_EQ(seen & row.effects, 0u) << "an effect in two rows";
            EXPECT_EQ(row.effects & ~listed, 0u) << "a row names an effect the family does not list";
            seen |= row.effects;
        }
    }
}

TEST(LightPanelRules, RowsKeepTheirGroupsConsistent) {
    for (const LightPanelRow& row : lightPanelRows()) {
        // Side light, custom set and music mode are the keyboard's.
        if (row.family != LightFamily::Keyboard) {
            EXPECT_EQ(row.shown, ShownGroup::None);
            EXPECT_EQ(row.texts, DirectionTexts::RightLeft);
        }
        // Multicolour is a colour choice: offered only with the colours.
        if (row.multicolour) {
            EXPECT_TRUE(row.colour);
        }
        // Special direction texts only where the direction can be chosen.
        if (row.texts != DirectionTexts::RightLeft) {
            EXPECT_TRUE(row.direction);
        }
    }
}

// Each case pairs a keyboard effect with its speed-group state, its extra group and its colour
// page; in these cases only effect 29 uses page 1.
TEST(LightPanelRules, KeyboardEffectsShowTheirGroupsAndPages) {
    struct Case {
        int effect;
        GroupState speed;
        ShownGroup shown;
        int page;
    } cases[] = {
        {17, GroupState::Hidden, ShownGroup::SideLight, 0},
        {19, GroupState::Hidden, ShownGroup::CustomSet, 0},
        {29, GroupState::Hidden, ShownGroup::MusicMode, 1},
        {6, GroupState::Off, ShownGroup::None, 0},
        {1, GroupState::On, ShownGroup::None, 0},
        {20, GroupState::Off, ShownGroup::None, 0},
    };
    for (const Case& c : cases) {
        const LightPanelLayout layout = lightPanelLayout(kKindIndexKeyboard, c.effect);
        EXPECT_EQ(layout.speed, c.speed) << c.effect;
        EXPECT_EQ(layout.shown, c.shown) << c.effect;
        EXPECT_EQ(layout.colourPage, c.page) << c.effect;
    }
    // An effect no row names: everything off but the colour area.
    const LightPanelLayout other = lightPanelLayout(kKindIndexKeyboard, 200);
    EXPECT_FALSE(other.brightness || other.colour || other.multicolour || other.direction || other.sync);
    EXPECT_TRUE(other.colourArea);
}

// Sync depends on the effect within one family: mouse 6 offers it and mouse 7 does not. Mouse pad
// and headset are both in the PadOrHeadset family, so their layouts for effect 8 compare equal.
TEST(LightPanelRules, SyncAndDirectionTextsPerFamily) {
    EXPECT_TRUE(lightPanelLayout(kKindIndexMouse, 6).sync);
    EXPECT_FALSE(lightPanelLayout(kKindIndexMouse, 7).sync);
    EXPECT_TRUE(lightPanelLayout(kKindIndexHeadset, 8).sync);
    EXPECT_EQ(lightPanelLayout(kKindIndexMousePad, 8), lightPanelLayout(kKindIndexHeadset, 8));
    // directionTextIds maps a texts value to a pair of text ids. Keyboard effects 12 and 21 get
    // opposite vertical pairs instead of the right-to-left default.
    EXPECT_EQ(directionTextIds(lightPanelLayout(kKindIndexKeyboard, 12).texts).first,
              "light_set_down_to_up_text");
    EXPECT_EQ(directionTextIds(lightPanelLayout(kKindIndexKeyboard, 21).texts).first,
              "light_set_up_to_down_text");
}

// Entry lists keep one slot per effect number, visible or not: the keyboard has 31 with slot 0
// hidden, the mouse 10, and the pad 9 with slot 5 hidden. Each text id ends in its index.
TEST(LightPanelRules, EffectListsKeepHiddenEntriesInPlace) {
    const std::vector<LightEffectEntry> keyboard = lightEffectEntries(kKindIndexKeyboard);
    ASSERT_EQ(keyboard.size(), 31u);
    EXPECT_FALSE(keyboard[0].visible);
    EXPECT_EQ(keyboard[19].textId, "KB_Light_Name_19");
    EXPECT_EQ(lightEffectEntries(kKindIndexMouse).size(), 10u);
    const std::vector<LightEffectEntry> pad = lightEffectEntries(kKindIndexMousePad);
    ASSERT_EQ(pad.size(), 9u);
    EXPECT_FALSE(pad[5].visible);
    EXPECT_EQ(pad[6].textId, "Pad_Light_Name_6");
}

} // namespace
} // namespace v38
