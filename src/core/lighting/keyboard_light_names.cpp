/*
 * Holds the keyboard's effect table. It maps each program effect number 0-30 to a display-name
 * key, a flag and the firmware's effect code, with lookups in both directions.
 * kKeyboardAreaLightNames adds eight name keys for the area effects.
 */
#include "core/lighting/keyboard_light_names.h"

namespace v38 {

// The firmware groups its codes by kind of effect (0x0_ plain, 0x1_ waves, 0x2_ reactive, 0x3_ colour
// shows, 0x4_ host-driven), so the codes are not the program's numbers.
const std::array<LightNameRow, kKeyboardEffectCount> kKeyboardLightNames = {{
    {0, "KB_Light_Name_0", false, 0x00},
    {1, "KB_Light_Name_1", true, 0x10},
    {2, "KB_Light_Name_2", true, 0x11},
    {3, "KB_Light_Name_3", true, 0x12},
    {4, "KB_Light_Name_4", true, 0x30},
    {5, "KB_Light_Name_5", true, 0x03},
    {6, "KB_Light_Name_6", true, 0x01},
    {7, "KB_Light_Name_7", true, 0x20},
    {8, "KB_Light_Name_8", true, 0x21},
    {9, "KB_Light_Name_9", true, 0x13},
    {10, "KB_Light_Name_10", true, 0x31},
    {11, "KB_Light_Name_11", true, 0x32},
    {12, "KB_Light_Name_12", true, 0x14},
    {13, "KB_Light_Name_13", true, 0x22},
    {14, "KB_Light_Name_14", true, 0x33},
    {15, "KB_Light_Name_15", true, 0x04},
    {16, "KB_Light_Name_16", true, 0x15},
    {17, "KB_Light_Name_17", true, 0x02},
    {18, "KB_Light_Name_18", true, 0x16},
    {19, "KB_Light_Name_19", true, 0x40},
    {20, "KB_Light_Name_20", true, 0x41},
    {21, "KB_Light_Name_21", true, 0x17},
    {22, "KB_Light_Name_22", true, 0x05},
    {23, "KB_Light_Name_23", true, 0x06},
    {24, "KB_Light_Name_24", true, 0x18},
    {25, "KB_Light_Name_25", true, 0x23},
    {26, "KB_Light_Name_26", true, 0x07},
    {27, "KB_Light_Name_27", true, 0x08},
    {28, "KB_Light_Name_28", true, 0x09},
    {29, "KB_Light_Name_29", true, kKeepEffectCode},
    {30, "KB_Light_Name_30", false, kKeepEffectCode},
}};

// Name keys in index order, one per area effect number 0-7.
const std::array<std::string_view, 8> kKeyboardAreaLightNames = {
    "KB_Area_Light_Name_0", "KB_Area_Light_Name_1", "KB_Area_Light_Name_2", "KB_Area_Light_Name_3",
    "KB_Area_Light_Name_4", "KB_Area_Light_Name_5", "KB_Area_Light_Name_6", "KB_Area_Light_Name_7",
};

std::vector<uint8_t> keyboardEffectCodes() {
    std::vector<uint8_t> codes;
    // Codes come out in table order, so entry i is effect i's code, and entries 29 and 30 both
    // hold kKeepEffectCode.
    codes.reserve(kKeyboardLightNames.size());
    for (const LightNameRow& row : kKeyboardLightNames)
        codes.push_back(row.code);
    return codes;
}

uint8_t keyboardEffectCode(int effect) {
    // Out-of-range effects fall back to row 0, so keyboardEffectCode(-1) and
    // keyboardEffectCode(31) both return 0x00.
    if (effect < 0 || static_cast<size_t>(effect) >= kKeyboardLightNames.size())
        effect = 0;
    return kKeyboardLightNames[static_cast<size_t>(effect)].code;
}

std::optional<int> keyboardEffectOfCode(uint8_t code) {
    // kKeepEffectCode is shared by effects 29 and 30, so it maps back to no single effect.
    if (code == kKeepEffectCode)
        return std::nullopt;
    for (const LightNameRow& row : kKeyboardLightNames)
        if (row.code == code)
            return row.effect;
    return std::nullopt;
}

} // namespace v38
