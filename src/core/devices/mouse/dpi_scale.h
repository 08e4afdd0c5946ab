// DpiScale: the mouse's sensitivity arithmetic from its information block. The slider works in steps;
// step b is b x step + lowest DPI, except on the 13093 sensor, whose steps above 48 are 200 DPI apart.
// A block without a DPI step (0) gives a scale without range: every conversion is refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace v38 {

constexpr uint16_t kTwoSlopeSensor = 13093;
// On the two-slope sensor: the last step of the first slope and the width of the steps above it.
constexpr int kTwoSlopeKnee = 48;
constexpr int kTwoSlopeUpperStep = 200;

struct DpiScale {
    uint16_t sensor = 0;  // bytes 9-10
    uint8_t step = 0;     // byte 11, DPI per slider step
    uint16_t maxStep = 0; // bytes 12-13, the slider's highest step
    uint16_t lowest = 0;  // bytes 14-15, DPI of step 0

    // Read from the 34-byte information block (zero scale when shorter).
    static DpiScale fromInfoBlock(const uint8_t* block, size_t size);

    // The device has a DPI range: a non-zero step.
    bool valid() const { return step != 0; }
    bool twoSlope() const { return sensor == kTwoSlopeSensor; }
    // DPI of slider step b (0 without a range).
    int dpiOfStep(int b) const;
    // The slider step that shows dpi, rounded down to a step; below the lowest DPI gives 0, above the
    // highest step gives the highest step. -1 without a range.
    int stepOfDpi(int dpi) const;
    // Highest DPI the slider reaches.
    int highestDpi() const { return dpiOfStep(maxStep); }
};

} // namespace v38
