// LedFrame: what the engine computes for every LED: red, green, blue and intensity. The shown colour
// is each component x intensity / 256.
#pragma once

#include <array>
#include <cstdint>

namespace v38 {

// Every family's LED count fits (the keyboard has the most, 170).
constexpr int kMaxEngineLeds = 170;

struct LedColour {
    uint8_t red = 0, green = 0, blue = 0, intensity = 0;
    constexpr bool operator==(const LedColour&) const = default;
    // The 32-bit form of setLedValue / getLedValue: red | green << 8 | blue << 16 | intensity << 24.
    constexpr uint32_t packed() const {
        return red | green << 8 | blue << 16 | static_cast<uint32_t>(intensity) << 24;
    }
    static constexpr LedColour unpacked(uint32_t value) {
        return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    }
};

using LedFrame = std::array<LedColour, kMaxEngineLeds>;

} // namespace v38
