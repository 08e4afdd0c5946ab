/*
 * Converts between the profile's LightSetting and the pad's onboard record: composePadRecord
 * starts from the mirror so bytes it does not set go back unchanged, and adoptPadRecord reads the
 * same bytes back into a copy of the current setting.
 */
#include "core/devices/mousepad/pad_mode_record.h"

#include <algorithm>

namespace v38 {

namespace {

uint8_t level(uint8_t value) {
    return std::min(value, pad_record::kMaxLevel);
}

// An empty list gives code 0; an effect outside 0-8 or past the list's end gives the list's first
// code, e.g. effect 9 writes codes[0].
uint8_t codeOf(const std::vector<uint8_t>& codes, int effect) {
    if (codes.empty())
        return 0;
    if (effect < 0 || effect >= kPadOnboardEffects || static_cast<size_t>(effect) >= codes.size())
        return codes[0];
    return codes[static_cast<size_t>(effect)];
}

} // namespace

PadRecordBytes composePadRecord(const PadRecordBytes& mirror, const LightSetting& light,
                                const std::vector<uint8_t>& effectCodes, uint8_t slot) {
    using namespace pad_record;
    PadRecordBytes record = mirror;
    record[kSlot] = slot;
    record[kEffect] = codeOf(effectCodes, light.selectItem);
    record[kBrightness] = level(light.light);
    // Speed is stored inverted: a profile speed of 1 goes out as 3, and one above 4 as 0.
    record[kSpeed] = static_cast<uint8_t>(kMaxLevel - level(light.speed));
    record[kDirection] = light.fx;
    record[kMultiColour] = light.multiColor;
    record[kRed] = light.red;
    record[kGreen] = light.green;
    record[kBlue] = light.blue;
    return record;
}

LightSetting adoptPadRecord(const PadRecordBytes& record, const LightSetting& current,
                            const std::vector<uint8_t>& effectCodes) {
    using namespace pad_record;
    LightSetting light = current;
    // Only the first nine codes are searched and the first match wins; no match keeps the current
    // effect.
    const size_t known = std::min<size_t>(effectCodes.size(), kPadOnboardEffects);
    for (size_t effect = 0; effect < known; ++effect)
        if (effectCodes[effect] == record[kEffect]) {
            light.selectItem = static_cast<uint8_t>(effect);
            break;
        }
    light.light = level(record[kBrightness]);
    light.speed = static_cast<uint8_t>(kMaxLevel - level(record[kSpeed]));
    light.fx = record[kDirection];
    light.multiColor = record[kMultiColour] ? 1 : 0;
    light.red = record[kRed];
    light.green = record[kGreen];
    light.blue = record[kBlue];
    return light;
}

} // namespace v38
