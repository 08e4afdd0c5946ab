/*
 * Converts between the three-byte key code and the values in the panel's controls. showKeyCode
 * picks the group from the code's type byte and unpacks the parameter bytes into fields.
 * collectKeyCode packs them back, clamping typed numbers into their bit fields, and keeps the
 * current code wherever the controls name nothing usable. captureKeyIntoPanel updates the keyboard
 * fields for a captured key row and then builds the code through collectKeyCode, so both paths
 * share one encoding.
 */
#include "core/keys/key_code_view.h"

#include "core/keys/key_capture_table.h"

#include <algorithm>

namespace v38 {

namespace {

// Clamps before narrowing so a typed value cannot wrap; for example -5 gives 0, and 300 with max
// 255 gives 255.
uint8_t clampTo(int value, int max) {
    return static_cast<uint8_t>(std::clamp(value, 0, max));
}

// Media items span both parameter bytes, and combination items all share p1 0x10, so those two
// groups need the whole code to match; the other lists differ in p1. Returns -1 when no item
// matches, including for groups with no list.
int itemOfCode(int group, KeyCode code) {
    KeyListView list = keyListOfGroup(group);
    for (size_t i = 0; i < list.size; ++i) {
        const KeyCode& c = list.items[i].code;
        bool match = group == kGroupMedia || group == kGroupCombination ? c == code : c.p1 == code.p1;
        if (match)
            return static_cast<int>(i);
    }
    return -1;
}

// Inverts 1 << (option - 1) in collectKeyCode. Only a single bit of 1, 2, 4 or 8 has an option;
// combined bits such as 3 give -1, which means nothing selected.
int optionOfModifierBit(uint8_t bit) {
    switch (bit) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    default:
        return -1;
    }
}

void showKey(KeyPanelValues& v, KeyCode code) {
    v.group = kGroupKeyboard;
    // p1 of 0 means no modifier, which is option 0 rather than -1.
    v.modifierOption = code.p1 == 0 ? 0 : optionOfModifierBit(code.p1);
    v.usage = code.p2;
    // An unknown usage gives an empty name, which unknownKey below marks so the code is kept.
    v.keyNameId = keyNameForUsage(code.p2);
    // A modifier alone shows its option with an empty key text; an unknown usage keeps its code.
    v.keyTextEmpty = code.p2 == 0;
    v.unknownKey = code.p2 != 0 && v.keyNameId.empty();
}

} // namespace

// The default check comes first, so a default code shows as group 0 even when its type has a group
// of its own.
KeyPanelValues showKeyCode(KeyCode code, KeyCode defaultCode, int macroCount) {
    KeyPanelValues v;
    if (code == defaultCode) {
        v.group = kGroupDefault;
        return v;
    }
    switch (code.type) {
    case kKeyTypeMouseButton:
        v.group = kGroupMouseButton;
        v.item = itemOfCode(v.group, code);
        break;
    case kKeyTypeSwing:
    case kKeyTypeWheel:
        v.group = code.type == kKeyTypeSwing ? kGroupSwing : kGroupWheel;
        // p1 holds the delay in its high nibble and the speed in its low nibble; for example 0x3A
        // gives delay 3 and speed 10.
        v.delay = code.p1 >> 4;
        v.speed = code.p1 & 15;
        // Bit 7 of p2 is the direction and the low seven bits are the count.
        v.direction = code.p2 >> 7;
        // Swing stores the count as it is. A wheel's second direction stores the count negated as
        // a byte: p2 0xFD gives low bits 125, so the count is 128 - 125 = 3, and p2 0x80 gives
        // 128.
        if (code.type == kKeyTypeSwing || v.direction == 0)
            v.count = code.p2 & 127;
        else
            v.count = 128 - (code.p2 & 127);
        break;
    case kKeyTypeDpi:
        v.group = kGroupDpi;
        v.item = itemOfCode(v.group, code);
        break;
    case kKeyTypeFire:
        v.group = kGroupFire;
        v.interval = code.p1;
        v.count = code.p2;
        break;
    case kKeyTypeKeyboard:
        // A single left modifier bit is at most 8. Larger values, such as the 0x10 of the
        // combination list, are looked up as combination items.
        if (code.p1 > 8) {
            v.group = kGroupCombination;
            v.item = itemOfCode(v.group, code);
        } else {
            showKey(v, code);
        }
        break;
    case kKeyTypeMedia:
        v.group = kGroupMedia;
        v.item = itemOfCode(v.group, code);
        break;
    case kKeyTypeSystem:
        v.group = kGroupSystem;
        v.item = itemOfCode(v.group, code);
        break;
    case kKeyTypeMacro:
    case kKeyTypeMacroRepeat:
        v.group = kGroupMacro;
        // A macro index at or beyond macroCount shows as -1 (no macro selected).
        v.macroItem = code.p1 < macroCount ? code.p1 : -1;
        v.repeatShown = code.type == kKeyTypeMacroRepeat;
        // For type 0x70, p2 is capped at 3, so any larger value shows as the last condition that
        // does not repeat.
        v.endCondition = v.repeatShown ? kMacroRepeatItem : std::min<int>(code.p2, kMacroRepeatItem - 1);
        v.repeatCount = v.repeatShown ? code.p2 : 0;
        break;
    case kKeyTypeGunKey:
        v.group = kGroupGunKey;
        v.item = itemOfCode(v.group, code);
        break;
    case kKeyTypeCombination:
        v.group = kGroupCombination;
        v.item = itemOfCode(v.group, code);
        break;
    default:
        // Device-specific functions: nothing to show, and the code stays as it is.
        v.group = -1;
        break;
    }
    return v;
}

// Each group rebuilds only its own type. Unknown groups, a list item that is out of range, or a
// bad macro index give back current unchanged.
KeyCode collectKeyCode(const KeyPanelValues& v, KeyCode current, KeyCode defaultCode, int macroCount) {
    switch (v.group) {
    case kGroupDefault:
        return defaultCode;
    case kGroupMouseButton:
    case kGroupDpi:
    case kGroupMedia:
    case kGroupSystem:
    case kGroupGunKey:
    case kGroupCombination: {
        KeyListView list = keyListOfGroup(v.group);
        if (v.item < 0 || static_cast<size_t>(v.item) >= list.size)
            return current;
        return list.items[v.item].code;
    }
    case kGroupSwing: {
        // Delay and speed are clamped to 0-15 each, then packed into p1 as the inverse of
        // showKeyCode; for example delay 3 and speed 10 give 0x3A.
        uint8_t p1 =
            static_cast<uint8_t>(clampTo(v.delay, kSwingDelayMax) << 4 | clampTo(v.speed, kSwingSpeedMax));
        uint8_t p2 = clampTo(v.count, kSwingCountMax);
        // Count 5 in the second direction gives 0x85.
        if (v.direction == 1)
            p2 |= 0x80;
        return {kKeyTypeSwing, p1, p2};
    }
    case kGroupWheel: {
        uint8_t p1 =
            static_cast<uint8_t>(clampTo(v.delay, kSwingDelayMax) << 4 | clampTo(v.speed, kSwingSpeedMax));
        // The second direction is the count negated; 128 is the largest count that stays negative.
        uint8_t p2 = v.direction == 1 ? static_cast<uint8_t>(-clampTo(v.count, 128))
                                      : clampTo(v.count, kSwingCountMax);
        return {kKeyTypeWheel, p1, p2};
    }
    case kGroupFire:
        return {kKeyTypeFire, clampTo(v.interval, 255), clampTo(v.count, 255)};
    case kGroupKeyboard: {
        // Options 1 to 4 give bits 1, 2, 4 and 8; 0, -1 or any other value gives no modifier.
        uint8_t p1 = v.modifierOption >= 1 && v.modifierOption <= 4
                         ? static_cast<uint8_t>(1 << (v.modifierOption - 1))
                         : 0;
        // When the key text is empty, usage 0 is stored, which codes a modifier on its own.
        return {kKeyTypeKeyboard, p1, v.keyTextEmpty ? uint8_t{0} : v.usage};
    }
    case kGroupMacro:
        // The index must fit both the macro list and the single p1 byte.
        if (v.macroItem < 0 || v.macroItem >= macroCount || v.macroItem > 255)
            return current;
        if (v.endCondition == kMacroRepeatItem)
            return {kKeyTypeMacroRepeat, static_cast<uint8_t>(v.macroItem), clampTo(v.repeatCount, 255)};
        return {kKeyTypeMacro, static_cast<uint8_t>(v.macroItem),
                clampTo(v.endCondition, kMacroRepeatItem - 1)};
    default:
        return current;
    }
}

// row indexes kKeyCaptureTable directly, so the caller must pass a row within the table.
KeyCode captureKeyIntoPanel(KeyPanelValues& v, int row) {
    v.group = kGroupKeyboard;
    const KeyCaptureRow& r = kKeyCaptureTable[static_cast<size_t>(row)];
    if (static_cast<size_t>(row) < kModifierRowCount) {
        // Left and right modifiers share an option: Ctrl 1, Shift 2, Alt 3, Win 4.
        v.modifierOption = (row + 1) % 5 + (row + 1) / 5;
        v.keyTextEmpty = true;
        v.usage = 0;
        v.keyNameId = {};
    } else {
        // A key row keeps the modifier already chosen; only "nothing selected" (-1) becomes none.
        if (v.modifierOption < 0)
            v.modifierOption = 0;
        v.usage = r.usage;
        v.keyTextEmpty = false;
        v.keyNameId = r.nameId;
    }
    v.unknownKey = false;
    // The keyboard group never reads current, defaultCode or macroCount, so empty values are
    // enough here.
    return collectKeyCode(v, {}, {}, 0);
}

} // namespace v38
