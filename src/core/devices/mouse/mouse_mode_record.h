// MouseModeRecord: the 71-byte onboard record of one mouse profile slot at slot x 128 of the settings
// area (the first 66 bytes are written; 66-70 belong to the mouse), built from the profile's values,
// decoded for display, and compared after a write by the byte groups the program owns.
#pragma once

#include "core/profiles/profile_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace v38 {

constexpr size_t kMouseRecordSize = 71;
constexpr size_t kMouseRecordWriteSize = 66;
constexpr size_t kMouseRecordStride = 128;
constexpr int kMouseStageCount = 5;
constexpr int kMousePollingRates = 5;

namespace mouse_record {
constexpr size_t kSlot = 0;
constexpr size_t kEffect = 1;
constexpr size_t kBrightness = 2;
constexpr size_t kSpeed = 3;
constexpr size_t kDirection = 4;
constexpr size_t kMultiColour = 5;
constexpr size_t kRed = 6;
constexpr size_t kPolling = 11;
constexpr size_t kActiveStage = 12;
constexpr size_t kStages = 14; // 9 bytes per stage
constexpr size_t kStageSize = 9;
constexpr size_t kByte59 = 59;
constexpr size_t kScreenWidth = 60;
constexpr size_t kScreenHeight = 62;
constexpr size_t kCorrectionMinSq = 64;
constexpr size_t kCorrectionThreshold = 65;
} // namespace mouse_record

using MouseRecordBytes = std::array<uint8_t, kMouseRecordSize>;

// What the record is written from.
struct MouseRecordSource {
    uint8_t slotByte = 0;   // byte 0
    uint8_t effectCode = 0; // byte 1: the firmware's code of the effect
    LightSetting light;
    uint8_t pollingRate = 0;
    int activeStage = 0;
    std::vector<DpiStage> stages;
    uint8_t byte59 = 1;
    uint16_t screenWidth = 0;
    uint16_t screenHeight = 0;
    std::vector<CorrectionEntry> corrections;
};

// Zero-filled, then every owned byte from the source. An active stage outside 0-4 and a polling rate
// outside 0-4 are written as 0.
MouseRecordBytes buildMouseRecord(const MouseRecordSource& source);

// The effect number whose value-list code is code, or -1.
int effectOfCode(const std::vector<int>& valueList, uint8_t code);
// The code of effect number effect: effects outside the list, and the user programmes (10 and above),
// take entry 0; an empty list gives 0.
uint8_t codeOfEffect(const std::vector<int>& valueList, int effect);

// A stage read from the record.
DpiStage stageOfRecord(const uint8_t* record, int stage);

// The owned byte groups (every written byte but the slot byte, which reads back as the active slot),
// and those that differ between what was written and what was read back, each named once.
struct RecordGroup {
    const char* name;
    size_t offset;
    size_t length;
};
const std::vector<RecordGroup>& mouseRecordGroups();
std::vector<std::string> differingGroups(const uint8_t* written, const uint8_t* readBack);

} // namespace v38
