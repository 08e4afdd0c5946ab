/*
 * Checks two static tables. The capture table has rows that tie a Linux key number, a modifier bit
 * or a usage to a key-name id; the key catalogue lists function codes with their group. Each
 * lookup is checked to return the row's own index, so a duplicate or moved row fails here. It also
 * pins the sizes and some entries of the media and combination lists, and the names of groups and
 * macro end conditions.
 */
#include "core/keys/key_catalogue.h"

#include "core/keys/key_capture_table.h"

#include <gtest/gtest.h>

#include <set>

namespace v38 {
namespace {

TEST(KeyCaptureTable, RowsAreUniqueAndEveryLinuxKeyFindsItsRow) {
    std::set<int> linuxKeys, usages;
    std::set<std::string_view> names;
    // Modifier rows come first: row i below kModifierRowCount carries bit 1 << i and usage 0, so
    // row 2 carries bit 4.
    for (size_t i = 0; i < kKeyCaptureTable.size(); ++i) {
        const KeyCaptureRow& row = kKeyCaptureTable[i];
        EXPECT_TRUE(linuxKeys.insert(row.linuxKey).second) << row.nameId;
        EXPECT_TRUE(names.insert(row.nameId).second) << row.nameId;
        // Every name id must begin with the 13-character prefix "keyboard_key_".
        EXPECT_EQ(row.nameId.substr(0, 13), "keyboard_key_");
        EXPECT_EQ(captureRowForLinuxKey(row.linuxKey), static_cast<int>(i)) << row.nameId;
        if (i < kModifierRowCount) {
            EXPECT_EQ(row.modifierBit, 1u << i) << row.nameId;
            EXPECT_EQ(row.usage, 0) << row.nameId;
            EXPECT_EQ(captureRowForModifierBit(row.modifierBit), static_cast<int>(i));
        } else {
            EXPECT_EQ(row.modifierBit, 0) << row.nameId;
            // Usages are checked for uniqueness only among non-modifier rows, because every
            // modifier row carries usage 0.
            EXPECT_TRUE(usages.insert(row.usage).second) << row.nameId;
            EXPECT_EQ(captureRowForUsage(row.usage), static_cast<int>(i)) << row.nameId;
            EXPECT_EQ(keyNameForUsage(row.usage), row.nameId);
        }
    }
    // kDisplayOnlyUsage has no capture row, yet keyNameForUsage still gives it a name.
    EXPECT_EQ(usages.count(kDisplayOnlyUsage), 0u);
    EXPECT_EQ(keyNameForUsage(kDisplayOnlyUsage), "keyboard_key_K42");
    // A Linux key number that no row holds gives -1.
    EXPECT_EQ(captureRowForLinuxKey(0x2FF), -1);
}

TEST(KeyCaptureTable, KnownKeysCarryTheirUsages) {
    struct Case {
        int linuxKey;
        uint8_t usage;
        std::string_view name;
    };
    // KEY_A, KEY_0, KEY_KPENTER, KEY_102ND, KEY_HANGEUL, KEY_COMPOSE.
    for (Case c : {Case{30, 0x04, "keyboard_key_A"}, Case{11, 0x27, "keyboard_key_0"},
                   Case{96, 0x58, "keyboard_key_Num Enter"}, Case{86, 0x64, "keyboard_key_K45"},
                   Case{122, 0x90, "keyboard_key_K151"}, Case{127, 0x65, "keyboard_key_App"}}) {
        int row = captureRowForLinuxKey(c.linuxKey);
        // ASSERT ends the case before a -1 row could be used as an index below.
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(kKeyCaptureTable[static_cast<size_t>(row)].usage, c.usage) << c.name;
        EXPECT_EQ(kKeyCaptureTable[static_cast<size_t>(row)].nameId, c.name);
    }
}

TEST(KeyCatalogue, CodesAndNamesAreUniqueAndGroupsInRange) {
    std::set<uint32_t> codes;
    std::set<std::string_view> names;
    std::set<int> groups;
    for (const CatalogueEntry& e : keyCatalogue()) {
        // The packed form is the set key, so two entries with the same three bytes would collide.
        EXPECT_TRUE(codes.insert(e.code.packed()).second) << e.nameId;
        EXPECT_TRUE(names.insert(e.nameId).second) << e.nameId;
        // Groups run from 1 to kKeyFunctionGroupCount - 1; group 0 is never listed in the
        // catalogue.
        EXPECT_GE(e.group, 1);
        EXPECT_LT(e.group, kKeyFunctionGroupCount);
        groups.insert(e.group);
    }
    // Every group but the default one has at least one line.
    EXPECT_EQ(groups.size(), static_cast<size_t>(kKeyFunctionGroupCount - 1));
    EXPECT_EQ(kMediaList.size(), 18u);
    EXPECT_EQ(kCombinationList.size(), 11u);
    for (const KeyListItem& item : kCombinationList) {
        // Every combination item carries 0x10 in p1.
        EXPECT_EQ(item.code.p1, 0x10) << item.nameId;
    }
    // Two media entries are pinned by position, so reordering the list fails here.
    EXPECT_EQ(kMediaList[1].code, (KeyCode{0x30, 0xCD, 0x00}));
    EXPECT_EQ(kMediaList[8].code, (KeyCode{0x30, 0x23, 0x02}));
    std::set<std::string_view> groupNames(kFunctionGroupNames.begin(), kFunctionGroupNames.end());
    EXPECT_EQ(groupNames.size(), kFunctionGroupNames.size());
    std::set<std::string_view> endNames(kMacroEndConditions.begin(), kMacroEndConditions.end());
    EXPECT_EQ(endNames.size(), kMacroEndConditions.size());
    // kMacroRepeatItem must index the repeat end condition.
    EXPECT_EQ(kMacroEndConditions[kMacroRepeatItem], "keyset_macro_over_repeat");
    // DPI and gun-key groups are not offered for a keyboard; the macro group is.
    EXPECT_FALSE(groupOfferedForKeyboard(kGroupDpi));
    EXPECT_FALSE(groupOfferedForKeyboard(kGroupGunKey));
    EXPECT_TRUE(groupOfferedForKeyboard(kGroupMacro));
}

TEST(KeyCatalogue, TheTwelveTypesAreDistinctAndEachButNoneHasFunctions) {
    // The set removes duplicates, so a size of 12 proves all twelve types differ.
    std::set<uint8_t> types(kKeyCodeTypes.begin(), kKeyCodeTypes.end());
    EXPECT_EQ(types.size(), 12u);
    std::set<uint8_t> typesSeen;
    for (const CatalogueEntry& e : keyCatalogue()) {
        EXPECT_EQ(types.count(e.code.type), 1u) << e.nameId;
        typesSeen.insert(e.code.type);
    }
    // Every type but "none" has functions in the catalogue.
    EXPECT_EQ(typesSeen.size(), types.size() - 1);
    // The one type with no catalogue entries must be kKeyTypeNone.
    EXPECT_EQ(typesSeen.count(kKeyTypeNone), 0u);
}

} // namespace
} // namespace v38
