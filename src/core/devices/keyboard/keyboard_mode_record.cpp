/*
 * Translates between the keyboard's 31-byte onboard mode record and the program's lighting and
 * system settings, and checks a write against what was read back. composeModeRecord starts from a
 * mirror of the device's bytes and overwrites only the bytes the program owns. adoptModeRecord
 * does the reverse, into copies of the current settings. differingGroups walks the groups from
 * keyboardOwnedByteGroups and names each group that has a changed byte. Brightness and speed are
 * clamped to 0-4 in both directions, and speed is stored inverted.
 */
#include "core/devices/keyboard/keyboard_mode_record.h"

#include "core/devices/keyboard/keyboard_effect_numbers.h"

#include <algorithm>

namespace v38 {

using namespace mode_record;

namespace {
// Effect code that composeModeRecord writes for streamed effects. When adoption reads it back, the
// current effect stays as it is, and the verification skips the effect byte.
constexpr uint8_t kKeepEffect = 0xFE;

using keyboard_effects::isStreamedEffect;
} // namespace

const std::vector<OwnedByteGroup>& keyboardOwnedByteGroups() {
    // Function-local static, so it is built once on the first call and the returned reference and
    // its name views stay valid for the program's life. Each listed byte index appears in exactly
    // one group; the slot byte, kCleared and kOnboard17 appear in none, so verification never
    // compares them.
    static const std::vector<OwnedByteGroup> groups = {
        {"effect", {kEffect, kExtraLedMode, kCustomGroup}},
        {"brightness", {kBrightness}},
        {"speed", {kSpeed}},
        {"direction", {kDirection}},
        {"colour", {kMultiColour, kRed, kGreen, kBlue}},
        {"flags", {kWFlag, kKey6Flag, kWinFlag}},
        {"polling", {kPollingRate}},
    };
    return groups;
}

ModeRecordBytes composeModeRecord(const ModeRecordBytes& mirror, const LightSetting& light,
                                  const KeyboardSystemSettings& system,
                                  const std::vector<uint8_t>& effectCodes, uint8_t byte0) {
    ModeRecordBytes record = mirror;
    uint8_t code = 0;
    // The selection indexes the value list, and an out-of-range selection falls back to entry 0.
    // For example, selectItem 40 with a 20-entry list writes effectCodes[0]. An empty list leaves
    // code 0.
    if (!effectCodes.empty())
        code = light.selectItem < effectCodes.size() ? effectCodes[light.selectItem] : effectCodes[0];
    // A streamed selection overrides whatever the lookup found, even with an empty list.
    if (isStreamedEffect(light.selectItem))
        code = kKeepEffect;
    record[kSlot] = byte0;
    record[kEffect] = code;
    record[kBrightness] = std::min(light.light, kMaxLevel);
    // Speed is stored inverted: setting 4 writes 0 and setting 1 writes 3. A setting above 4 is
    // first clamped to 4, so it also writes 0.
    record[kSpeed] = static_cast<uint8_t>(kMaxLevel - std::min(light.speed, kMaxLevel));
    record[kDirection] = light.fx;
    record[kMultiColour] = light.multiColor;
    record[kRed] = light.red;
    record[kGreen] = light.green;
    record[kBlue] = light.blue;
    // The kCleared byte is written as 0 whatever the mirror held.
    record[kCleared] = 0;
    record[kExtraLedMode] = light.zzccLedMode;
    record[kWFlag] = static_cast<uint8_t>(system.wFlag);
    record[kKey6Flag] = static_cast<uint8_t>(system.key6Flag);
    record[kWinFlag] = static_cast<uint8_t>(system.winFlag);
    record[kPollingRate] = static_cast<uint8_t>(system.pollingRate);
    record[kCustomGroup] = light.customGroup;
    return record;
}

AdoptedRecord adoptModeRecord(const ModeRecordBytes& record, const LightSetting& current,
                              const KeyboardSystemSettings& currentSystem,
                              const std::vector<uint8_t>& effectCodes) {
    // Starts from the current settings, so any field the record does not carry is kept, and so is
    // the effect when its code is unknown. effectKnown reports whether the effect was matched.
    AdoptedRecord adopted{current, currentSystem, false};
    const uint8_t code = record[kEffect];
    if (code != kKeepEffect) {
        auto found = std::find(effectCodes.begin(), effectCodes.end(), code);
        if (found != effectCodes.end()) {
            // The index of the first matching entry becomes the selection, so with duplicate codes
            // the lower index wins.
            adopted.light.selectItem = static_cast<uint8_t>(found - effectCodes.begin());
            adopted.effectKnown = true;
        }
    }
    adopted.light.light = std::min(record[kBrightness], kMaxLevel);
    // Undoes the inversion: a stored 0 reads as speed 4, and a stored 9 is clamped to 4 and reads
    // as 0.
    adopted.light.speed = static_cast<uint8_t>(kMaxLevel - std::min(record[kSpeed], kMaxLevel));
    adopted.light.fx = record[kDirection];
    // Any non-zero byte becomes 1.
    adopted.light.multiColor = record[kMultiColour] ? 1 : 0;
    adopted.light.red = record[kRed];
    adopted.light.green = record[kGreen];
    adopted.light.blue = record[kBlue];
    adopted.light.zzccLedMode = record[kExtraLedMode];
    adopted.light.customGroup = record[kCustomGroup];
    // The polling rate byte is not adopted, so the system settings keep their current polling
    // rate.
    adopted.system.key6Flag = record[kKey6Flag];
    adopted.system.winFlag = record[kWinFlag];
    adopted.system.wFlag = record[kWFlag];
    return adopted;
}

std::vector<std::string_view> differingGroups(const ModeRecordBytes& written,
                                              const ModeRecordBytes& readBack) {
    std::vector<std::string_view> differing;
    for (const OwnedByteGroup& group : keyboardOwnedByteGroups()) {
        for (size_t byte : group.bytes) {
            // 0xFE asks the keyboard to keep its effect: any code read back is what it kept.
            if (byte == kEffect && written[kEffect] == kKeepEffect)
                continue;
            if (written[byte] != readBack[byte]) {
                differing.push_back(group.name);
                // One differing byte is enough to name a group, so each group appears at most
                // once, in table order.
                break;
            }
        }
    }
    return differing;
}

} // namespace v38
