/*
 * Builds the fixed lists of key codes that the key assignment panel offers, and a flat catalogue
 * of every function. Small constexpr helpers pack a type byte and two parameter bytes into a
 * KeyCode, and each list item pairs such a code with a language text id. keyListOfGroup maps a
 * function group to its list. keyCatalogue walks the groups in panel order, adding list items, one
 * zero-parameter line per parameterised type, and the keyboard keys taken from the capture table.
 */
#include "core/keys/key_catalogue.h"

#include "core/keys/key_capture_table.h"

namespace v38 {

namespace {

constexpr KeyCode code(uint8_t type, uint8_t p1, uint8_t p2 = 0) {
    return KeyCode{type, p1, p2};
}

// Splits the 16-bit usage low byte first, so p1 gets the low byte and p2 the high byte; for
// example 0x0183 gives p1 0x83 and p2 0x01.
constexpr KeyCode media(uint16_t usage) {
    return KeyCode{kKeyTypeMedia, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)};
}

// p1 is fixed at 0x10 and the key usage goes in p2. Because 0x10 is above 8, showKeyCode reads
// these keyboard-type codes back as the combination group rather than as a plain key.
constexpr KeyCode rightCtrl(uint8_t usage) {
    return KeyCode{kKeyTypeKeyboard, 0x10, usage};
}

} // namespace

// Item order is the panel's; p1 of a button is its bit in the device's button byte.
constexpr std::array<KeyListItem, 5> kMouseButtonList = {{
    {code(kKeyTypeMouseButton, 1), "mouse_key_left"},
    {code(kKeyTypeMouseButton, 4), "mouse_key_middle"},
    {code(kKeyTypeMouseButton, 2), "mouse_key_right"},
    {code(kKeyTypeMouseButton, 16), "mouse_key_forward"},
    {code(kKeyTypeMouseButton, 8), "mouse_key_back"},
}};

// itemOfCode matches DPI items by p1 alone, so the values 1 to 3 must stay distinct.
constexpr std::array<KeyListItem, 3> kDpiList = {{
    {code(kKeyTypeDpi, 1), "keyset_mousedpi_item_1"},
    {code(kKeyTypeDpi, 2), "keyset_mousedpi_item_2"},
    {code(kKeyTypeDpi, 3), "keyset_mousedpi_item_3"},
}};

// The third item uses 4, not 3; items are matched by p1 alone, so these values must stay distinct.
constexpr std::array<KeyListItem, 3> kSystemList = {{
    {code(kKeyTypeSystem, 1), "keyset_system_item_1"},
    {code(kKeyTypeSystem, 2), "keyset_system_item_2"},
    {code(kKeyTypeSystem, 4), "keyset_system_item_3"},
}};

// HID consumer page usages.
constexpr std::array<KeyListItem, 18> kMediaList = {{
    {media(0x0183), "keyset_media_player"},
    {media(0x00CD), "keyset_media_play_pause"},
    {media(0x00B7), "keyset_media_stop"},
    {media(0x00B6), "keyset_media_previous"},
    {media(0x00B5), "keyset_media_next"},
    {media(0x00EA), "keyset_media_volume_down"},
    {media(0x00E9), "keyset_media_volume_up"},
    {media(0x00E2), "keyset_media_mute"},
    {media(0x0223), "keyset_media_home"},
    {media(0x0227), "keyset_media_refresh"},
    {media(0x0226), "keyset_media_stop_load"},
    {media(0x0224), "keyset_media_back"},
    {media(0x0225), "keyset_media_forward"},
    {media(0x022A), "keyset_media_favourites"},
    {media(0x0221), "keyset_media_search"},
    {media(0x0194), "keyset_media_computer"},
    {media(0x0192), "keyset_media_calculator"},
    {media(0x018A), "keyset_media_mail"},
}};

// Right Ctrl with O, N, Z, S, C, X, V, F, A, "-" and "=".
constexpr std::array<KeyListItem, 11> kCombinationList = {{
    {rightCtrl(0x12), "keyset_combokey_open"},
    {rightCtrl(0x11), "keyset_combokey_new"},
    {rightCtrl(0x1D), "keyset_combokey_undo"},
    {rightCtrl(0x16), "keyset_combokey_save"},
    {rightCtrl(0x06), "keyset_combokey_copy"},
    {rightCtrl(0x1B), "keyset_combokey_cut"},
    {rightCtrl(0x19), "keyset_combokey_paste"},
    {rightCtrl(0x09), "keyset_combokey_find"},
    {rightCtrl(0x04), "keyset_combokey_select_all"},
    {rightCtrl(0x2D), "keyset_combokey_zoom_out"},
    {rightCtrl(0x2E), "keyset_combokey_zoom_in"},
}};

// One gun key per recoil pattern slot.
constexpr std::array<KeyListItem, 4> kGunKeyList = {{
    {code(kKeyTypeGunKey, 0), "keyset_gunkey_item_1"},
    {code(kKeyTypeGunKey, 1), "keyset_gunkey_item_2"},
    {code(kKeyTypeGunKey, 2), "keyset_gunkey_item_3"},
    {code(kKeyTypeGunKey, 3), "keyset_gunkey_item_4"},
}};

// Indexed by the panel's end condition; index kMacroRepeatItem (4) is the repeat condition, which
// maps to type 0x71.
constexpr std::array<std::string_view, 5> kMacroEndConditions = {
    "keyset_macro_over_item_0", "keyset_macro_over_item_1", "keyset_macro_over_item_2",
    "keyset_macro_over_item_3", "keyset_macro_over_repeat",
};

// Indexed directly by KeyFunctionGroup value, so the order must follow the enum from 0 to 11.
constexpr std::array<std::string_view, kKeyFunctionGroupCount> kFunctionGroupNames = {
    "keyset_function_default",  "keyset_function_mousekey", "keyset_function_swing",
    "keyset_function_wheel",    "keyset_function_dpi",      "keyset_function_fire",
    "keyset_function_keyboard", "keyset_function_media",    "keyset_function_system",
    "keyset_function_macro",    "keyset_function_gunkey",   "keyset_function_combokey",
};

// The view points into static arrays, so it stays valid for the life of the program. Default,
// swing, wheel, fire, keyboard and macro, and any out-of-range value, give a null pointer with
// size 0, so a loop up to size does nothing.
KeyListView keyListOfGroup(int group) {
    switch (group) {
    case kGroupMouseButton:
        return {kMouseButtonList.data(), kMouseButtonList.size()};
    case kGroupDpi:
        return {kDpiList.data(), kDpiList.size()};
    case kGroupMedia:
        return {kMediaList.data(), kMediaList.size()};
    case kGroupSystem:
        return {kSystemList.data(), kSystemList.size()};
    case kGroupGunKey:
        return {kGunKeyList.data(), kGunKeyList.size()};
    case kGroupCombination:
        return {kCombinationList.data(), kCombinationList.size()};
    default:
        return {};
    }
}

// Every other value, including ones outside the enum, counts as offered.
bool groupOfferedForKeyboard(int group) {
    return group != kGroupDpi && group != kGroupGunKey;
}

// Entries follow group numbers 1 to 11; group 0 (default) gets no line. A group backed by a list
// adds one line per item, and swing, wheel and fire add one line each, with their type and zero
// parameters.
std::vector<CatalogueEntry> keyCatalogue() {
    std::vector<CatalogueEntry> entries;
    // Copies each list item's code and name and tags the line with the group it came from.
    auto addList = [&entries](int group) {
        KeyListView list = keyListOfGroup(group);
        for (size_t i = 0; i < list.size; ++i)
            entries.push_back({list.items[i].code, group, list.items[i].nameId});
    };
    // The line's name is the group's own name, since these types carry their settings in
    // parameters that the panel fills in.
    auto addType = [&entries](uint8_t type, int group) {
        entries.push_back({code(type, 0), group, kFunctionGroupNames[static_cast<size_t>(group)]});
    };
    addList(kGroupMouseButton);
    addType(kKeyTypeSwing, kGroupSwing);
    addType(kKeyTypeWheel, kGroupWheel);
    addList(kGroupDpi);
    addType(kKeyTypeFire, kGroupFire);
    // The panel stores a right modifier as the left one, so only the left ones are functions of it.
    for (const KeyCaptureRow& row : kKeyCaptureTable)
        if (row.modifierBit <= 8)
            entries.push_back(
                {code(kKeyTypeKeyboard, row.modifierBit, row.usage), kGroupKeyboard, row.nameId});
    // The system list follows media here, although kSystemList is declared before kMediaList.
    addList(kGroupMedia);
    addList(kGroupSystem);
    // The macro group gets two lines: type 0x70 named after the group, and type 0x71 named after
    // the repeat end condition.
    entries.push_back({code(kKeyTypeMacro, 0), kGroupMacro, kFunctionGroupNames[kGroupMacro]});
    entries.push_back({code(kKeyTypeMacroRepeat, 0), kGroupMacro, kMacroEndConditions[kMacroRepeatItem]});
    // The gun key and combination lists close the catalogue, matching their group numbers 10 and
    // 11.
    addList(kGroupGunKey);
    addList(kGroupCombination);
    return entries;
}

} // namespace v38
