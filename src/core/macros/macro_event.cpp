/*
 * Converts macro steps between the JSON object of macro files, the four bytes a device plays, and
 * the name id a step list shows. Reading JSON is strict about a step's kind and button but lenient
 * about its delay and action. kMouseEventTable ties hook messages and mouse buttons to step codes.
 * mouseEventRowOfPress and macroStepNameId both depend on its row order: button press/release
 * pairs first, then pointer moves.
 */
#include "core/macros/macro_event.h"

#include "core/keys/key_capture_table.h"
#include "core/profiles/json_fields.h"

#include <algorithm>

namespace v38 {

// Rows 0-9 are press/release pairs in the order of mouseEventRowOfPress; forward and back share
// messages and differ only by button bit. In rows 10-13 the press flag (0x80) of the step code
// picks the direction.
constexpr std::array<MouseEventRow, kMouseEventRowCount> kMouseEventTable = {{
    {513, 1, 0x81, "mouse_key_left"},
    {514, 1, 0x01, "mouse_key_left"},
    {516, 2, 0x81, "mouse_key_right"},
    {517, 2, 0x01, "mouse_key_right"},
    {519, 4, 0x81, "mouse_key_middle"},
    {520, 4, 0x01, "mouse_key_middle"},
    {523, 16, 0x81, "mouse_key_forward"},
    {524, 16, 0x01, "mouse_key_forward"},
    {523, 8, 0x81, "mouse_key_back"},
    {524, 8, 0x01, "mouse_key_back"},
    {4, 0, 0x84, "mouse_move_to_left_text"},
    {4, 0, 0x04, "mouse_move_to_right_text"},
    {5, 0, 0x85, "mouse_move_to_up_text"},
    {5, 0, 0x05, "mouse_move_to_down_text"},
    {522, 0, 0x00, "mouse_cursor_text"},
}};

// Example: a key press (type 10) of button 4 with delay 300 (0x012C) gives 2C 01 8A 04.
std::array<uint8_t, 4> MacroEvent::deviceBytes() const {
    return {static_cast<uint8_t>(delay & 0xFF), static_cast<uint8_t>(delay >> 8), stepCode(), button};
}

namespace {

Json::Value eventObject(const MacroEvent& event) {
    Json::Value value(Json::objectValue);
    value["Type"] = event.type;
    value["Button"] = event.button;
    value["Action"] = event.down ? "down" : "up";
    return value;
}

// Accepts integer-valued numbers and booleans; a fractional double such as 3.5 is refused rather
// than truncated. The fallback handed to jsonInt lies just below the range, so if jsonInt falls
// back to it, the range check fails.
bool integralInRange(const Json::Value& value, int64_t min, int64_t max, int64_t& out) {
    if (!value.isNumeric() && !value.isBool())
        return false;
    if (value.isDouble() && value.asDouble() != static_cast<double>(static_cast<int64_t>(value.asDouble())))
        return false;
    out = jsonInt(value, min - 1);
    return out >= min && out <= max;
}

} // namespace

Json::Value macroEventToJson(const MacroEvent& event) {
    Json::Value value = eventObject(event);
    value["Delay"] = std::to_string(event.delay);
    return value;
}

Json::Value macroEventToJsonNumericDelay(const MacroEvent& event) {
    Json::Value value = eventObject(event);
    value["Delay"] = event.delay;
    return value;
}

uint16_t parseDelayText(std::string_view text) {
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Clamping at every digit keeps long digit runs from overflowing: "70000" gives 65535, and
        // "12ms" gives 12.
        value = std::min<int64_t>(value * 10 + (c - '0'), kMaxStepDelay);
    }
    return static_cast<uint16_t>(value);
}

bool macroEventFromJson(const Json::Value& value, MacroEvent& event) {
    if (!value.isObject())
        return false;
    int64_t type = 0;
    int64_t button = 0;
    if (!integralInRange(jsonMember(value, "Type"), 0, 127, type) ||
        !integralInRange(jsonMember(value, "Button"), 0, 255, button))
        return false;
    event.type = static_cast<uint8_t>(type);
    event.button = static_cast<uint8_t>(button);
    event.down = jsonText(jsonMember(value, "Action")) == "down";
    const Json::Value& delay = jsonMember(value, "Delay");
    // A textual delay goes through the digit reader; any other value is read as an integer and
    // clamped, so a negative delay becomes 0.
    if (delay.isString())
        event.delay = parseDelayText(delay.asString());
    else
        event.delay = static_cast<uint16_t>(std::clamp<int64_t>(jsonInt(delay), 0, kMaxStepDelay));
    return true;
}

int mouseEventRowOfPress(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return 0;
    case MouseButton::Right:
        return 2;
    case MouseButton::Middle:
        return 4;
    case MouseButton::Forward:
        return 6;
    case MouseButton::Back:
        return 8;
    }
    // Reached only for a value outside the enum, which falls back to the left-press row.
    return 0;
}

std::string_view macroStepNameId(const MacroEvent& event) {
    switch (event.type) {
    case kStepKey:
        return keyNameForUsage(event.button);
    case kStepModifier:
        if (int row = captureRowForModifierBit(event.button); row >= 0)
            return kKeyCaptureTable[static_cast<size_t>(row)].nameId;
        return {};
    case kStepMouseButton:
        // Only the ten button rows are searched. The first row that matches a button bit is its
        // press row, and the release row has the same name.
        for (size_t i = 0; i < 10; ++i)
            if (kMouseEventTable[i].button == event.button)
                return kMouseEventTable[i].nameId;
        return {};
    case kStepHorizontalMove:
    case kStepVerticalMove:
        // Moves carry button 0, so they are matched by step code instead: for example, a
        // horizontal press 0x84 is the leftward row.
        for (size_t i = 10; i < 14; ++i)
            if (kMouseEventTable[i].stepCode == event.stepCode())
                return kMouseEventTable[i].nameId;
        return {};
    default:
        return {};
    }
}

} // namespace v38
