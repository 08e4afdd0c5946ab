// The keyboard's lighting names as "default_light.json" ships them: for every effect number the
// program uses, its language text id, whether the lighting panel offers it and the effect code the
// keyboard's firmware knows it by (the "value" list), and the names of the effects a key area can run.
// One table for all keyboard models; the file and the device object both read it from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace v38 {

struct LightNameRow {
    uint8_t effect;          // the program's effect number (index into the value list)
    std::string_view textId; // "LightName"
    bool visible;            // "visible"
    uint8_t code;            // "value": the firmware's effect code
};

// Effects the host streams (music, external colour) have no onboard code: the record carries 0xFE,
// which leaves the keyboard's own effect as it is.
constexpr uint8_t kKeepEffectCode = 0xFE;
constexpr size_t kKeyboardEffectCount = 31; // effect numbers 0-30

extern const std::array<LightNameRow, kKeyboardEffectCount> kKeyboardLightNames;
extern const std::array<std::string_view, 8> kKeyboardAreaLightNames;

// The "value" list in effect-number order.
std::vector<uint8_t> keyboardEffectCodes();
// The code of effect number n; the code of effect 0 for a number the list does not hold (the record
// must never carry an undefined code).
uint8_t keyboardEffectCode(int effect);
// The effect number of a code; nullopt for 0xFE and for codes the list does not hold.
std::optional<int> keyboardEffectOfCode(uint8_t code);

} // namespace v38
