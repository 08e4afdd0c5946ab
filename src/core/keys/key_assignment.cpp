/*
 * Implements the shared key-assignment rules by scanning the key list for the left button, mapping
 * writeMacros' result to a message, and turning a code into text ids through showKeyCode's panel
 * values.
 */
#include "core/keys/key_assignment.h"

#include "core/devices/device_abilities.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/keys/key_capture_table.h"
#include "core/keys/key_code_view.h"

namespace v38 {

namespace {

// Whole codes are compared against this, so all three parts must match.
constexpr KeyCode kLeftButton{kKeyTypeMouseButton, 1, 0};

// Modifier options 1 to 4 by name.
constexpr std::string_view kModifierNames[] = {"keyboard_key_LCtrl", "keyboard_key_LShift",
                                               "keyboard_key_LAlt", "keyboard_key_LWin"};

} // namespace

bool holdsOnlyLeftButton(const std::vector<KeyAssignmentRecord>& keys, int position) {
    // An out-of-range position holds nothing, so giving it a function never loses the left button.
    if (position < 0 || static_cast<size_t>(position) >= keys.size())
        return false;
    if (assignedCode(keys[static_cast<size_t>(position)]) != kLeftButton)
        return false;
    for (size_t p = 0; p < keys.size(); ++p)
        if (static_cast<int>(p) != position && assignedCode(keys[p]) == kLeftButton)
            return false;
    return true;
}

bool keepsLeftButton(const std::vector<KeyAssignmentRecord>& keys, int position,
                     const KeyFunction& function) {
    return function == kLeftButton || !holdsOnlyLeftButton(keys, position);
}

KeyWriteMessage macroWriteMessage(int result, int capacity) {
    if (result < 0)
        return {"message_text_7", 0, false};
    // Too large for the memory: about four bytes a step; otherwise one macro has too many steps.
    if (result > capacity)
        return {"message_text_16", (result - capacity) / 4 + 1, true};
    return {"message_text_26", result - 250, true};
}

KeyFunctionName keyFunctionName(KeyCode code, KeyCode defaultCode) {
    KeyFunctionName name;
    // Every macro index counts as present: the caller names the macro.
    const KeyPanelValues v = showKeyCode(code, defaultCode, 256);
    if (v.group == kGroupDefault) {
        name.isDefault = true;
        name.ids.push_back(kFunctionGroupNames[kGroupDefault]);
        return name;
    }
    // A negative group means the code was not recognised, so no ids are returned.
    if (v.group < 0)
        return name;
    switch (v.group) {
    case kGroupKeyboard:
        // A modifier comes first, then the key, so a combination yields two ids; the group's name
        // is used only if neither is present.
        if (v.modifierOption >= 1 && v.modifierOption <= 4)
            name.ids.push_back(kModifierNames[v.modifierOption - 1]);
        if (!v.keyTextEmpty && !v.keyNameId.empty())
            name.ids.push_back(v.keyNameId);
        if (name.ids.empty())
            name.ids.push_back(kFunctionGroupNames[kGroupKeyboard]);
        break;
    case kGroupMacro:
        name.ids.push_back(kFunctionGroupNames[kGroupMacro]);
        name.macroIndex = v.macroItem;
        break;
    default: {
        KeyListView list = keyListOfGroup(v.group);
        // An item index outside the group's list falls back to the group's name.
        if (v.item >= 0 && static_cast<size_t>(v.item) < list.size)
            name.ids.push_back(list.items[v.item].nameId);
        else
            name.ids.push_back(kFunctionGroupNames[static_cast<size_t>(v.group)]);
        break;
    }
    }
    return name;
}

} // namespace v38
