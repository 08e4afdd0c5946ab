/*
 * Turns a profile's values into the mouse's onboard mode record, maps effect numbers to and from
 * the firmware's codes, and decodes DPI stages from a record that was read. buildMouseRecord
 * places each value at a fixed offset from mouse_record. differingGroups walks the table from
 * mouseRecordGroups over a written buffer and a read-back buffer. It names the groups whose bytes
 * do not match.
 */
#include "core/devices/mouse/mouse_mode_record.h"

#include <algorithm>
#include <cstring>

namespace v38 {

using namespace mouse_record;

MouseRecordBytes buildMouseRecord(const MouseRecordSource& source) {
    MouseRecordBytes record{};
    record[kSlot] = source.slotByte;
    record[kEffect] = source.effectCode;
    record[kBrightness] = source.light.light;
    // Speed is stored inverted: a light speed of 1 is written as 3, and 4 as 0.
    record[kSpeed] = static_cast<uint8_t>(4 - source.light.speed);
    record[kDirection] = source.light.fx;
    record[kMultiColour] = source.light.multiColor;
    record[kRed] = source.light.red;
    record[kRed + 1] = source.light.green;
    record[kRed + 2] = source.light.blue;
    record[kPolling] = source.pollingRate < kMousePollingRates ? source.pollingRate : 0;
    record[kActiveStage] = static_cast<uint8_t>(
        source.activeStage >= 0 && source.activeStage < kMouseStageCount ? source.activeStage : 0);
    // At most five stages are copied, and stages the source lacks stay zero. Stage s lands at 14 +
    // 9 x s, so stage 2 starts at byte 32.
    for (size_t s = 0; s < source.stages.size() && s < static_cast<size_t>(kMouseStageCount); ++s) {
        std::array<uint8_t, 9> bytes = source.stages[s].bytes();
        std::memcpy(record.data() + kStages + kStageSize * s, bytes.data(), bytes.size());
    }
    record[kByte59] = source.byte59;
    // Width and height are little-endian: a width of 1920 (0x0780) is written as 0x80 then 0x07.
    record[kScreenWidth] = static_cast<uint8_t>(source.screenWidth);
    record[kScreenWidth + 1] = static_cast<uint8_t>(source.screenWidth >> 8);
    record[kScreenHeight] = static_cast<uint8_t>(source.screenHeight);
    record[kScreenHeight + 1] = static_cast<uint8_t>(source.screenHeight >> 8);
    // Only the first selected correction entry is written; with none selected, bytes 64 and 65
    // stay zero.
    for (const CorrectionEntry& entry : source.corrections) {
        if (entry.select) {
            record[kCorrectionMinSq] = entry.minSq;
            record[kCorrectionThreshold] = entry.pixThresh;
            break;
        }
    }
    return record;
}

int effectOfCode(const std::vector<int>& valueList, uint8_t code) {
    // When a code appears more than once in the list, the lowest index wins.
    for (size_t i = 0; i < valueList.size(); ++i)
        if (valueList[i] == code)
            return static_cast<int>(i);
    return -1;
}

uint8_t codeOfEffect(const std::vector<int>& valueList, int effect) {
    if (valueList.empty())
        return 0;
    if (effect < 0 || effect >= 10 || static_cast<size_t>(effect) >= valueList.size())
        effect = 0;
    return static_cast<uint8_t>(valueList[static_cast<size_t>(effect)]);
}

DpiStage stageOfRecord(const uint8_t* record, int stage) {
    // The caller keeps stage within 0-4; stage 4 reads bytes 50-58 of the record.
    const uint8_t* bytes = record + kStages + kStageSize * static_cast<size_t>(stage);
    DpiStage result;
    result.active = bytes[0];
    result.xy = bytes[1];
    // Both values are little-endian 16-bit: bytes 0x40, 0x01 give 320.
    result.dpiX = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    result.dpiY = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    result.red = bytes[6];
    result.green = bytes[7];
    result.blue = bytes[8];
    return result;
}

const std::vector<RecordGroup>& mouseRecordGroups() {
    // Together the groups cover bytes 1-65 with no gap. The dpi-stages group spans bytes 12-58 (47
    // bytes), and two groups share the name flags.
    static const std::vector<RecordGroup> groups = {
        {"effect", kEffect, 1},
        {"brightness", kBrightness, 1},
        {"speed", kSpeed, 1},
        {"direction", kDirection, 1},
        {"colour", kMultiColour, 4},
        {"flags", 9, 2},
        {"polling-rate", kPolling, 1},
        {"dpi-stages", kActiveStage, kStages + kStageSize * kMouseStageCount - kActiveStage},
        // Byte 59, the screen size and the correction entry.
        {"flags", kByte59, kMouseRecordWriteSize - kByte59},
    };
    return groups;
}

std::vector<std::string> differingGroups(const uint8_t* written, const uint8_t* readBack) {
    std::vector<std::string> names;
    // A name is added only once, even when both flags groups differ, so the list holds at most
    // eight names.
    for (const RecordGroup& group : mouseRecordGroups())
        if (std::memcmp(written + group.offset, readBack + group.offset, group.length) != 0 &&
            std::find(names.begin(), names.end(), group.name) == names.end())
            names.push_back(group.name);
    return names;
}

} // namespace v38
