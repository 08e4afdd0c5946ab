// PadModeRecord: the onboard lighting record of one mouse pad profile slot. The pad gives 31 bytes at
// slot x 31 of its settings area and takes 21 bytes at slot x 64. The program owns bytes 1-8; byte 0
// is the slot and bytes 9-20 go back exactly as the pad last gave them.
#pragma once

#include "core/profiles/profile_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace v38 {

constexpr size_t kPadRecordReadSize = 31;
constexpr size_t kPadRecordReadStride = 31;
constexpr size_t kPadRecordWriteSize = 21;
constexpr size_t kPadRecordWriteStride = 64;
// Effect numbers 0-8 have an onboard code; a larger number writes the code of effect 0.
constexpr int kPadOnboardEffects = 9;

using PadRecordBytes = std::array<uint8_t, kPadRecordWriteSize>;

namespace pad_record {
constexpr size_t kSlot = 0, kEffect = 1, kBrightness = 2, kSpeed = 3, kDirection = 4, kMultiColour = 5,
                 kRed = 6, kGreen = 7, kBlue = 8;
constexpr uint8_t kMaxLevel = 4; // brightness and speed run 0-4
} // namespace pad_record

// The record to write: the mirror with the slot and bytes 1-8 from LightInfo. Byte 3 is the speed on
// the pad's scale (4 - speed). An empty value list writes code 0.
PadRecordBytes composePadRecord(const PadRecordBytes& mirror, const LightSetting& light,
                                const std::vector<uint8_t>& effectCodes, uint8_t slot);

// LightInfo from a record read from the pad: a code the value list does not hold keeps the current
// effect; brightness and speed are clamped to 0-4.
LightSetting adoptPadRecord(const PadRecordBytes& record, const LightSetting& current,
                            const std::vector<uint8_t>& effectCodes);

} // namespace v38
