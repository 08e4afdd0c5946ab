// The keys a keyboard key function can name: the eight modifiers and 105 keys, each with its HID
// usage (or modifier bit), its name id and the Linux input key code the window receives for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace v38 {

struct KeyCaptureRow {
    uint16_t linuxKey;   // evdev KEY_* code (the native scan code minus 8 under X11 and Wayland)
    uint8_t modifierBit; // HID keyboard modifier bit for rows 0 to 7, else 0
    uint8_t usage;       // HID keyboard usage, 0 for a modifier
    std::string_view nameId;
};

constexpr size_t kKeyCaptureRowCount = 113;
// Rows 0 to 7 are the modifiers: left Ctrl, Shift, Alt, Win, then the right ones.
constexpr size_t kModifierRowCount = 8;
extern const std::array<KeyCaptureRow, kKeyCaptureRowCount> kKeyCaptureTable;

// A usage no key of the table has, named for display only (the non-US hash key of ISO boards).
constexpr uint8_t kDisplayOnlyUsage = 0x32;
constexpr std::string_view kDisplayOnlyNameId = "keyboard_key_K42";

// X11 and Wayland key codes (a key event's native scan code) are the Linux key code plus 8.
constexpr int linuxKeyFromNativeScanCode(int nativeScanCode) {
    return nativeScanCode - 8;
}

// Row of a Linux key code, -1 when the key is not in the table.
int captureRowForLinuxKey(int linuxKey);
// First row from row 8 on with the usage, -1 when none.
int captureRowForUsage(uint8_t usage);
// Modifier row (0 to 7) with exactly this modifier bit, -1 when none.
int captureRowForModifierBit(uint8_t bit);
// The name id of a key by usage (with the display-only row), "" when unknown.
std::string_view keyNameForUsage(uint8_t usage);

} // namespace v38
