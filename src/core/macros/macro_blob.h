// MacroBlob: the macro memory image a keyboard or mouse plays its macros from, and the recoil image
// of the mouse's four patterns in the same layout. Pure encoders; the device objects send the bytes.
#pragma once

#include "core/macros/macro_event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace v38 {

// A keyboard plays at most this many steps of one macro.
constexpr size_t kKeyboardMaxMacroEvents = 250;
// The image's size field is 16 bits wide.
constexpr size_t kMaxMacroBlobSize = 0xFFFF;
constexpr size_t kMacroBlobHeaderSize = 16;

// The macro memory a device reports in byte 6 of its information block, in units of 128 bytes.
constexpr size_t macroCapacityFromInfoByte(uint8_t byte6) {
    return size_t{byte6} * 128;
}

// 16 + 6 per macro + 4 per step.
size_t macroBlobSize(const std::vector<std::vector<MacroEvent>>& macros);

struct MacroBlobLimits {
    size_t capacity = 0; // bytes the device holds (its information block's byte 6 x 128); 0: no check
    size_t maxEventsPerMacro = 0; // 0: no limit
};

// Builds the image: AA 55, total size, macro count, 10 reserved bytes, one offset per macro, then per
// macro its step count, 2 reserved bytes and 4 bytes per step. Returns 0 with image filled, or
// refuses with image empty and returns the total size when it exceeds the capacity or the 16-bit
// size field, or the step count of the first macro beyond maxEventsPerMacro.
size_t encodeMacroBlob(const std::vector<std::vector<MacroEvent>>& macros, const MacroBlobLimits& limits,
                       std::vector<uint8_t>& image);

} // namespace v38
