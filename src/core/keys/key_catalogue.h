// The catalogue of key functions: the three-byte key code, its twelve types, the fixed lists the
// key assignment panel offers (by item order) and the panel's function groups.
#pragma once

#include "core/profiles/default_key_tables.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace v38 {

using KeyCode = KeyFunction;

enum KeyCodeType : uint8_t {
    kKeyTypeNone = 0x00,
    kKeyTypeMouseButton = 0x10,
    kKeyTypeSwing = 0x11,
    kKeyTypeWheel = 0x12,
    kKeyTypeDpi = 0x13,
    kKeyTypeFire = 0x14,
    kKeyTypeKeyboard = 0x20,
    kKeyTypeMedia = 0x30,
    kKeyTypeSystem = 0x40,
    kKeyTypeMacro = 0x70,
    kKeyTypeMacroRepeat = 0x71,
    kKeyTypeGunKey = 0x72,
    kKeyTypeCombination = 0xB0,
};
constexpr std::array<uint8_t, 12> kKeyCodeTypes = {0x00, 0x10, 0x11, 0x12, 0x13, 0x14,
                                                   0x20, 0x30, 0x40, 0x70, 0x71, 0x72};

// The panel's function groups, in the order of its function list and pages.
enum KeyFunctionGroup : int {
    kGroupDefault = 0,
    kGroupMouseButton = 1,
    kGroupSwing = 2,
    kGroupWheel = 3,
    kGroupDpi = 4,
    kGroupFire = 5,
    kGroupKeyboard = 6,
    kGroupMedia = 7,
    kGroupSystem = 8,
    kGroupMacro = 9,
    kGroupGunKey = 10,
    kGroupCombination = 11,
};
constexpr int kKeyFunctionGroupCount = 12;

// One item of a fixed list: the code it stands for and the language text id of its name.
struct KeyListItem {
    KeyCode code;
    std::string_view nameId;
};

extern const std::array<KeyListItem, 5> kMouseButtonList;
extern const std::array<KeyListItem, 3> kDpiList;
extern const std::array<KeyListItem, 3> kSystemList;
extern const std::array<KeyListItem, 18> kMediaList;
extern const std::array<KeyListItem, 11> kCombinationList;
extern const std::array<KeyListItem, 4> kGunKeyList;
// End conditions of a macro binding; items 0 to 3 give type 0x70 with p2 = item, item 4 (repeat)
// gives type 0x71 with the repeat count.
constexpr int kMacroRepeatItem = 4;
extern const std::array<std::string_view, 5> kMacroEndConditions;
// Language text id of each function group's name.
extern const std::array<std::string_view, kKeyFunctionGroupCount> kFunctionGroupNames;

// Which fixed list backs a group (groups 1, 4, 7, 8, 10, 11), empty for the others.
struct KeyListView {
    const KeyListItem* items = nullptr;
    size_t size = 0;
};
KeyListView keyListOfGroup(int group);

// Keyboards offer neither the DPI nor the gun key group.
bool groupOfferedForKeyboard(int group);

// One line of the catalogue: every fixed item, every key of the capture table but the right
// modifiers (the panel stores them as the left ones), and one line per parameterised group (its type
// with zero parameters).
struct CatalogueEntry {
    KeyCode code;
    int group;
    std::string_view nameId;
};
std::vector<CatalogueEntry> keyCatalogue();

} // namespace v38
