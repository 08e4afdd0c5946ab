/*
 * Converts between the mouse slider's steps and DPI using bytes 9-15 of the information block.
 */
#include "core/devices/mouse/dpi_scale.h"

namespace v38 {

DpiScale DpiScale::fromInfoBlock(const uint8_t* block, size_t size) {
    DpiScale scale;
    if (!block || size < 16)
        return scale;
    // The 16-bit fields are little-endian: low byte first.
    scale.sensor = static_cast<uint16_t>(block[9] | block[10] << 8);
    scale.step = block[11];
    scale.maxStep = static_cast<uint16_t>(block[12] | block[13] << 8);
    scale.lowest = static_cast<uint16_t>(block[14] | block[15] << 8);
    return scale;
}

int DpiScale::dpiOfStep(int b) const {
    if (!valid() || b < 0)
        return 0;
    // With step 50, lowest 100 on the two-slope sensor, step 50 gives 50*48+100 + 200*2 = 2900
    // DPI.
    if (twoSlope() && b > kTwoSlopeKnee)
        return step * kTwoSlopeKnee + lowest + kTwoSlopeUpperStep * (b - kTwoSlopeKnee);
    return b * step + lowest;
}

int DpiScale::stepOfDpi(int dpi) const {
    if (!valid())
        return -1;
    if (dpi < lowest)
        dpi = lowest;
    int b = 0;
    // The exact inverse of dpiOfStep: above the knee's DPI the upper slope counts from there.
    const int kneeDpi = step * kTwoSlopeKnee + lowest;
    if (twoSlope() && dpi > kneeDpi)
        b = kTwoSlopeKnee + (dpi - kneeDpi) / kTwoSlopeUpperStep;
    else
        b = (dpi - lowest) / step;
    // Divisions round down: in that example 2990 DPI gives 48 + (2990-2500)/200 = 50.
    return b > maxStep ? maxStep : b;
}

} // namespace v38
