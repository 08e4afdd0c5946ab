// Keyboard effect numbers the device object treats on their own.
#pragma once

#include "core/devices/keyboard/keyboard_layout.h"

#include <cstddef>

namespace v38::keyboard_effects {

// The custom per-key colours, written with command 11.
constexpr int kCustomColours = 19;
// LED positions of the keyboard's picture and engine.
constexpr size_t kLedPositions = kKeyPositionCount;

// Music (29) and externally coloured (30) lighting: frames computed here and streamed to the keyboard.
constexpr bool isStreamedEffect(int effect) {
    return effect == 29 || effect == 30;
}

} // namespace v38::keyboard_effects
