// KeyboardModeRecord: the 31-byte onboard record of one keyboard profile slot (command 5 reads it,
// command 6 writes it at slot x 31). The program owns the lighting and system flag bytes; every other
// byte goes back exactly as the keyboard last gave it.
#pragma once

#include "core/profiles/profile_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace v38 {

constexpr size_t kModeRecordSize = 31;
using ModeRecordBytes = std::array<uint8_t, kModeRecordSize>;

namespace mode_record {
constexpr size_t kSlot = 0, kEffect = 1, kBrightness = 2, kSpeed = 3, kDirection = 4, kMultiColour = 5,
                 kRed = 6, kGreen = 7, kBlue = 8, kCleared = 16, kOnboard17 = 17, kExtraLedMode = 18,
                 kWFlag = 19, kKey6Flag = 20, kWinFlag = 21, kPollingRate = 22, kCustomGroup = 25;
constexpr uint8_t kMaxLevel = 4; // brightness and speed run 0-4
} // namespace mode_record

// A group of bytes the program owns, as the verification compares them.
struct OwnedByteGroup {
    std::string_view name;
    std::vector<size_t> bytes;
};
const std::vector<OwnedByteGroup>& keyboardOwnedByteGroups();

// The record to write: the mirror with the owned bytes taken from LightInfo and the system settings.
// effectCodes is the lighting value list; an effect number beyond it takes entry 0. The streamed
// effects (29, 30) write 0xFE, so the keyboard keeps its own effect.
ModeRecordBytes composeModeRecord(const ModeRecordBytes& mirror, const LightSetting& light,
                                  const KeyboardSystemSettings& system,
                                  const std::vector<uint8_t>& effectCodes, uint8_t byte0);

// What adoption takes from a record read from the keyboard into LightInfo and the system settings.
// The effect stays the current one when the code is 0xFE or not in the value list; brightness and
// speed are clamped to 0-4.
struct AdoptedRecord {
    LightSetting light;
    KeyboardSystemSettings system;
    bool effectKnown = false;
};
AdoptedRecord adoptModeRecord(const ModeRecordBytes& record, const LightSetting& current,
                              const KeyboardSystemSettings& currentSystem,
                              const std::vector<uint8_t>& effectCodes);

// The owned byte groups in which written and read back differ (empty: the keyboard kept all).
std::vector<std::string_view> differingGroups(const ModeRecordBytes& written,
                                              const ModeRecordBytes& readBack);

} // namespace v38
