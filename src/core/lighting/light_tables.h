// The lighting engine's constant tables (colour wheel, curves, brightness and flash periods) and the
// phase arithmetic every effect shares. Indices into the curves are bounded by the lookups below, so a
// phase or level that strays past a table's end reads a wrapped or clamped entry, never past it.
#pragma once

#include <array>
#include <cstdint>

namespace v38 {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

namespace light_tables_detail {

inline constexpr std::array<uint8_t, 32> kRising = {1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                                    44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                                    140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
inline constexpr std::array<uint8_t, 32> kFalling = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                                     114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                                     29,  24,  20,  16,  12,  8,   6,   4,   2,   0};

constexpr std::array<Rgb, 256> makeColourWheel() {
    std::array<Rgb, 256> wheel{};
    for (int i = 0; i < 32; ++i) {
        wheel[i] = {255, kRising[i], 0};
        wheel[32 + i] = {kFalling[i], 255, 0};
        wheel[64 + i] = {0, 255, kRising[i]};
        wheel[96 + i] = {0, kFalling[i], 255};
        wheel[128 + i] = {kRising[i], 0, 255};
        wheel[160 + i] = {255, 0, kFalling[i]};
    }
    for (int i = 192; i < 256; ++i)
        wheel[i] = wheel[i - 192];
    return wheel;
}

inline constexpr std::array<uint8_t, 64> kBreathRising = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<uint8_t, 128> makeBreathCurve() {
    std::array<uint8_t, 128> curve{};
    for (int i = 0; i < 64; ++i) {
        curve[i] = kBreathRising[i];
        curve[127 - i] = kBreathRising[i];
    }
    return curve;
}

constexpr std::array<uint8_t, 96> makeWaveCurve() {
    std::array<uint8_t, 96> curve{};
    for (int i = 0; i < 48; ++i) {
        curve[i] = kBreathRising[16 + i];
        curve[95 - i] = kBreathRising[16 + i];
    }
    return curve;
}

inline constexpr std::array<uint8_t, 25> kPulseRise = {0,   4,   8,   14,  22,  33,  45,  61,  77,
                                                       84,  100, 110, 120, 130, 140, 150, 158, 166,
                                                       175, 182, 191, 204, 220, 234, 255};

constexpr std::array<uint8_t, 192> makePulseCurve() {
    std::array<uint8_t, 192> curve{};
    const std::array<uint8_t, 128> breath = makeBreathCurve();
    for (int i = 0; i < 25; ++i)
        curve[i] = kPulseRise[i];
    for (int i = 25; i <= 85; ++i)
        curve[i] = breath[i + 40];
    curve[86] = 2;
    curve[87] = 1;
    return curve; // zero from 88 on
}

} // namespace light_tables_detail

// One turn of the wheel is 0-191; 192-255 repeat 0-63, so an 8-bit index past the turn still reads a
// colour of the turn.
inline constexpr std::array<Rgb, 256> ColourWheel = light_tables_detail::makeColourWheel();
inline constexpr std::array<Rgb, 4> FourColourTable = {
    {{0x00, 0xFF, 0xB4}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0x00}}};
inline constexpr std::array<uint8_t, 128> BreathCurve = light_tables_detail::makeBreathCurve();
inline constexpr std::array<uint8_t, 96> WaveCurve = light_tables_detail::makeWaveCurve();
inline constexpr std::array<uint8_t, 192> PulseCurve = light_tables_detail::makePulseCurve();
inline constexpr std::array<uint8_t, 5> BrightnessScale = {0, 80, 135, 195, 255};
// Units of 200 ms.
inline constexpr std::array<uint8_t, 5> FlashPeriod = {28, 23, 18, 13, 7};
// Frame thresholds that count slowly (mouse, mouse pad, headset, programme entries, area cycles).
inline constexpr std::array<uint8_t, 5> SlowThresholds = {28, 23, 18, 13, 7};

// Brightness and speed come from profiles, device records and command lines: anything outside 0-4
// is taken as the nearest end.
constexpr uint8_t clampLevel5(int value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > 4 ? 4 : value);
}

// Bounded curve reads: breathing and wave phases wrap, pulse levels wrap at one turn.
constexpr uint8_t breathAt(int index) {
    return BreathCurve[static_cast<unsigned>(index) % 128];
}
constexpr uint8_t waveAt(int index) {
    return WaveCurve[static_cast<unsigned>(index) % 96];
}
constexpr uint8_t pulseAt(int index) {
    return PulseCurve[static_cast<unsigned>(index) % 192];
}
constexpr Rgb wheelAt(int index) {
    return ColourWheel[static_cast<unsigned>(index) & 0xFF];
}

// Phase stepping: forward, value + delta wrapping to 0 when it reaches limit; backward, value - delta
// in 8-bit arithmetic, and limit - delta when that leaves 0 ... limit - 1.
constexpr uint8_t step(int direction, int limit, int value, int delta) {
    if (direction != 0) {
        int next = (value + delta) & 0xFF;
        return static_cast<uint8_t>(next >= limit || value + delta > 0xFF ? 0 : next);
    }
    int next = (value - delta) & 0xFF;
    return static_cast<uint8_t>(next < limit ? next : limit - delta);
}

// intensity x level / 256, the engine's scaling everywhere.
constexpr uint8_t scale256(int a, int b) {
    return static_cast<uint8_t>((a * b) >> 8);
}

} // namespace v38
