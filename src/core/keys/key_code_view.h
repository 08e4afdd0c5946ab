// Showing a key code in the key assignment panel and collecting one from it, as pure functions:
// the panel only moves these values into and out of its controls.
#pragma once

#include "core/keys/key_catalogue.h"

#include <string_view>

namespace v38 {

// What the panel's controls hold. Numbers typed into edits arrive as typed (any int); collecting
// clamps each to the width of its field.
struct KeyPanelValues {
    int group = -1; // -1: no group shows the code, the function pages are hidden
    int item = -1;  // item of the group's list (groups 1, 4, 7, 8, 10, 11), -1 none
    // Swing and wheel.
    int direction = 0; // 0 first choice, 1 second
    int count = 0;     // also the fire count
    int delay = 0;
    int speed = 0;
    int interval = 0; // fire
    // Keyboard key.
    int modifierOption = -1; // 0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Win; -1 nothing selected
    uint8_t usage = 0;       // the usage the key text stands for
    bool keyTextEmpty = true;
    bool unknownKey = false; // the usage is not one the capture table names; the code is kept
    std::string_view keyNameId;
    // Macro.
    int macroItem = -1; // -1 when the macro index is beyond the list
    int endCondition = 0;
    int repeatCount = 0;
    bool repeatShown = false;
    bool operator==(const KeyPanelValues&) const = default;
};

// Field widths where a typed value enters a code.
constexpr int kSwingDelayMax = 15;
constexpr int kSwingSpeedMax = 15;
constexpr int kSwingCountMax = 127;

// The group and control values for code; defaultCode shows as group 0. macroCount is the length of
// the macro list.
KeyPanelValues showKeyCode(KeyCode code, KeyCode defaultCode, int macroCount);

// The code the controls describe. current is the stored code (kept where the controls give none).
KeyCode collectKeyCode(const KeyPanelValues& values, KeyCode current, KeyCode defaultCode, int macroCount);

// A key pressed while the key text has the focus: capture row `row` changes the values (a modifier
// row selects its option and clears the text; another row names the key) and returns the new code,
// type 0x20 with the modifier bits of the selected option and the row's usage.
KeyCode captureKeyIntoPanel(KeyPanelValues& values, int row);

} // namespace v38
