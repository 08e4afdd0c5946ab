/*
 * Maps each key a keyboard function can name between its Linux key code, its HID modifier bit or
 * usage, and its name id. Every lookup scans the 113 rows linearly, so a row's index in the table
 * is what the functions return. Modifier rows 0 to 7 hold a bit and usage 0; key rows hold usage 0
 * and a nonzero usage, so usage lookups begin at row kModifierRowCount and modifier lookups end
 * there. Rows are not in usage order (0x65 comes before 0x64), so no lookup may assume sorted
 * usages. The usage kDisplayOnlyUsage has no row and is named only by keyNameForUsage.
 */
#include "core/keys/key_capture_table.h"

namespace v38 {

// Linux key codes from linux/input-event-codes.h; usages from the HID keyboard usage page.
constexpr std::array<KeyCaptureRow, kKeyCaptureRowCount> kKeyCaptureTable = {{
    {29, 0x01, 0x00, "keyboard_key_LCtrl"},
    {42, 0x02, 0x00, "keyboard_key_LShift"},
    {56, 0x04, 0x00, "keyboard_key_LAlt"},
    {125, 0x08, 0x00, "keyboard_key_LWin"},
    {97, 0x10, 0x00, "keyboard_key_RCtrl"},
    {54, 0x20, 0x00, "keyboard_key_RShift"},
    {100, 0x40, 0x00, "keyboard_key_RAlt"},
    {126, 0x80, 0x00, "keyboard_key_RWin"},
    {30, 0x00, 0x04, "keyboard_key_A"},
    {48, 0x00, 0x05, "keyboard_key_B"},
    {46, 0x00, 0x06, "keyboard_key_C"},
    {32, 0x00, 0x07, "keyboard_key_D"},
    {18, 0x00, 0x08, "keyboard_key_E"},
    {33, 0x00, 0x09, "keyboard_key_F"},
    {34, 0x00, 0x0A, "keyboard_key_G"},
    {35, 0x00, 0x0B, "keyboard_key_H"},
    {23, 0x00, 0x0C, "keyboard_key_I"},
    {36, 0x00, 0x0D, "keyboard_key_J"},
    {37, 0x00, 0x0E, "keyboard_key_K"},
    {38, 0x00, 0x0F, "keyboard_key_L"},
    {50, 0x00, 0x10, "keyboard_key_M"},
    {49, 0x00, 0x11, "keyboard_key_N"},
    {24, 0x00, 0x12, "keyboard_key_O"},
    {25, 0x00, 0x13, "keyboard_key_P"},
    {16, 0x00, 0x14, "keyboard_key_Q"},
    {19, 0x00, 0x15, "keyboard_key_R"},
    {31, 0x00, 0x16, "keyboard_key_S"},
    {20, 0x00, 0x17, "keyboard_key_T"},
    {22, 0x00, 0x18, "keyboard_key_U"},
    {47, 0x00, 0x19, "keyboard_key_V"},
    {17, 0x00, 0x1A, "keyboard_key_W"},
    {45, 0x00, 0x1B, "keyboard_key_X"},
    {21, 0x00, 0x1C, "keyboard_key_Y"},
    {44, 0x00, 0x1D, "keyboard_key_Z"},
    {2, 0x00, 0x1E, "keyboard_key_1"},
    {3, 0x00, 0x1F, "keyboard_key_2"},
    {4, 0x00, 0x20, "keyboard_key_3"},
    {5, 0x00, 0x21, "keyboard_key_4"},
    {6, 0x00, 0x22, "keyboard_key_5"},
    {7, 0x00, 0x23, "keyboard_key_6"},
    {8, 0x00, 0x24, "keyboard_key_7"},
    {9, 0x00, 0x25, "keyboard_key_8"},
    {10, 0x00, 0x26, "keyboard_key_9"},
    {11, 0x00, 0x27, "keyboard_key_0"},
    {28, 0x00, 0x28, "keyboard_key_Enter"},
    {1, 0x00, 0x29, "keyboard_key_Esc"},
    {14, 0x00, 0x2A, "keyboard_key_BackSpace"},
    {15, 0x00, 0x2B, "keyboard_key_Tab"},
    {57, 0x00, 0x2C, "keyboard_key_Space"},
    {12, 0x00, 0x2D, "keyboard_key_-"},
    {13, 0x00, 0x2E, "keyboard_key_="},
    {26, 0x00, 0x2F, "keyboard_key_["},
    {27, 0x00, 0x30, "keyboard_key_]"},
    {43, 0x00, 0x31, "keyboard_key_xiegang"},
    {39, 0x00, 0x33, "keyboard_key_;"},
    {40, 0x00, 0x34, "keyboard_key_'"},
    {41, 0x00, 0x35, "keyboard_key_`"},
    {51, 0x00, 0x36, "keyboard_key_<"},
    {52, 0x00, 0x37, "keyboard_key_."},
    {53, 0x00, 0x38, "keyboard_key_/"},
    {58, 0x00, 0x39, "keyboard_key_Caplk"},
    {59, 0x00, 0x3A, "keyboard_key_F1"},
    {60, 0x00, 0x3B, "keyboard_key_F2"},
    {61, 0x00, 0x3C, "keyboard_key_F3"},
    {62, 0x00, 0x3D, "keyboard_key_F4"},
    {63, 0x00, 0x3E, "keyboard_key_F5"},
    {64, 0x00, 0x3F, "keyboard_key_F6"},
    {65, 0x00, 0x40, "keyboard_key_F7"},
    {66, 0x00, 0x41, "keyboard_key_F8"},
    {67, 0x00, 0x42, "keyboard_key_F9"},
    {68, 0x00, 0x43, "keyboard_key_F10"},
    {87, 0x00, 0x44, "keyboard_key_F11"},
    {88, 0x00, 0x45, "keyboard_key_F12"},
    {99, 0x00, 0x46, "keyboard_key_Print Scr"},
    {70, 0x00, 0x47, "keyboard_key_Scroll Lock"},
    {119, 0x00, 0x48, "keyboard_key_Pause"},
    {110, 0x00, 0x49, "keyboard_key_Insert"},
    {102, 0x00, 0x4A, "keyboard_key_Home"},
    {104, 0x00, 0x4B, "keyboard_key_Page Up"},
    {111, 0x00, 0x4C, "keyboard_key_Delete"},
    {107, 0x00, 0x4D, "keyboard_key_End"},
    {109, 0x00, 0x4E, "keyboard_key_Page Down"},
    {106, 0x00, 0x4F, "keyboard_key_Right"},
    {105, 0x00, 0x50, "keyboard_key_Left"},
    {108, 0x00, 0x51, "keyboard_key_Down"},
    {103, 0x00, 0x52, "keyboard_key_Up"},
    {69, 0x00, 0x53, "keyboard_key_Num Lock"},
    {98, 0x00, 0x54, "keyboard_key_Num /"},
    {55, 0x00, 0x55, "keyboard_key_Num *"},
    {74, 0x00, 0x56, "keyboard_key_Num -"},
    {78, 0x00, 0x57, "keyboard_key_Num +"},
    {96, 0x00, 0x58, "keyboard_key_Num Enter"},
    {79, 0x00, 0x59, "keyboard_key_Num 1"},
    {80, 0x00, 0x5A, "keyboard_key_Num 2"},
    {81, 0x00, 0x5B, "keyboard_key_Num 3"},
    {75, 0x00, 0x5C, "keyboard_key_Num 4"},
    {76, 0x00, 0x5D, "keyboard_key_Num 5"},
    {77, 0x00, 0x5E, "keyboard_key_Num 6"},
    {71, 0x00, 0x5F, "keyboard_key_Num 7"},
    {72, 0x00, 0x60, "keyboard_key_Num 8"},
    {73, 0x00, 0x61, "keyboard_key_Num 9"},
    {82, 0x00, 0x62, "keyboard_key_Num 0"},
    {83, 0x00, 0x63, "keyboard_key_Decimal"},
    {127, 0x00, 0x65, "keyboard_key_App"},
    {86, 0x00, 0x64, "keyboard_key_K45"},
    {89, 0x00, 0x87, "keyboard_key_K56"},
    {124, 0x00, 0x89, "keyboard_key_K14"},
    {121, 0x00, 0x85, "keyboard_key_K107"},
    {94, 0x00, 0x8B, "keyboard_key_K131"},
    {92, 0x00, 0x8A, "keyboard_key_K132"},
    {93, 0x00, 0x88, "keyboard_key_K133"},
    {123, 0x00, 0x91, "keyboard_key_K150"},
    {122, 0x00, 0x90, "keyboard_key_K151"},
}};

// This returns the first row with the key code. For example, 30 gives row 8 (A) and 125 gives row
// 3 (LWin).
int captureRowForLinuxKey(int linuxKey) {
    for (size_t i = 0; i < kKeyCaptureTable.size(); ++i)
        if (kKeyCaptureTable[i].linuxKey == linuxKey)
            return static_cast<int>(i);
    // A key code outside the table, such as one received for a key the device cannot name, gives
    // -1.
    return -1;
}

int captureRowForUsage(uint8_t usage) {
    // Usage 0 means no key and is refused without a scan. Modifier rows also carry usage 0, which
    // is why the scan below begins past them.
    if (usage == 0)
        return -1;
    // This scans key rows only. For example, usage 0x04 gives row 8 and 0x65 gives row 104.
    for (size_t i = kModifierRowCount; i < kKeyCaptureTable.size(); ++i)
        if (kKeyCaptureTable[i].usage == usage)
            return static_cast<int>(i);
    return -1;
}

int captureRowForModifierBit(uint8_t bit) {
    // Bits are compared for equality, so a byte with two modifiers set, such as 0x03, gives -1,
    // while 0x10 gives row 4 (RCtrl).
    for (size_t i = 0; i < kModifierRowCount; ++i)
        if (kKeyCaptureTable[i].modifierBit == bit)
            return static_cast<int>(i);
    return -1;
}

std::string_view keyNameForUsage(uint8_t usage) {
    // A usage with a row takes that row's name id; otherwise only kDisplayOnlyUsage has a name,
    // and every other usage, including 0, gets no name.
    if (int row = captureRowForUsage(usage); row >= 0)
        return kKeyCaptureTable[static_cast<size_t>(row)].nameId;
    return usage == kDisplayOnlyUsage ? kDisplayOnlyNameId : std::string_view();
}

} // namespace v38
