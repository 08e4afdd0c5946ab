// MacroEvent: one macro step (kind, key or button or distance, press or release, pause after it), in
// its JSON form and in the four bytes the device plays back; and the table that ties mouse buttons
// and pointer movements to steps.
#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace v38 {

enum MacroStepKind : uint8_t {
    kStepMouseButton = 1,
    kStepHorizontalMove = 4, // "down" moves left
    kStepVerticalMove = 5,   // "down" moves up
    kStepModifier = 9,
    kStepKey = 10,
};

constexpr int kMaxStepDelay = 65535;

struct MacroEvent {
    uint8_t type = 0;
    uint8_t button = 0;
    bool down = false;
    uint16_t delay = 0;
    // The type with bit 7 set for a press.
    uint8_t stepCode() const { return static_cast<uint8_t>((type & 0x7F) | (down ? 0x80 : 0)); }
    // Delay low byte, delay high byte, step code, button.
    std::array<uint8_t, 4> deviceBytes() const;
    bool operator==(const MacroEvent&) const = default;
};

// The JSON object ("Type", "Button", "Action", "Delay" as a decimal string).
Json::Value macroEventToJson(const MacroEvent& event);
// The same with "Delay" as a number, as the recoil pattern files hold it.
Json::Value macroEventToJsonNumericDelay(const MacroEvent& event);

// Reads one step. False for anything that is not a step: not an object, "Type" not a number from 0
// to 127, "Button" not a number from 0 to 255. "Delay" may be a number or a string read from its
// leading digits; it is clamped to 0..65535. Any "Action" other than "down" is a release.
bool macroEventFromJson(const Json::Value& value, MacroEvent& event);

// The leading decimal digits of text as a delay, clamped to 0..65535 ("" and "abc" give 0).
uint16_t parseDelayText(std::string_view text);

// One row of the mouse event table: hook message, button, step code, name id.
struct MouseEventRow {
    int message;
    uint8_t button;
    uint8_t stepCode;
    std::string_view nameId;
};
constexpr size_t kMouseEventRowCount = 15;
extern const std::array<MouseEventRow, kMouseEventRowCount> kMouseEventTable;

// Mouse buttons as the recorder and the step inserter know them.
enum class MouseButton { Left, Right, Middle, Forward, Back };
// The table row of a button press (row of the release is one more).
int mouseEventRowOfPress(MouseButton button);

// The name id a step list shows for a step, "" when none.
std::string_view macroStepNameId(const MacroEvent& event);

} // namespace v38
