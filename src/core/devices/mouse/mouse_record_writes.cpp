// The mouse's mode record and the DPI stage and pointer settings it carries.
#include "core/devices/mouse/zelvix_mouse_device.h"

#include "core/platform/debug_log.h"

#include <algorithm>

namespace v38 {

void CZelvixMouseDevice::setScreenSize(int width, int height) {
    // Clamped to 0-65535 so the values fit the record's 16-bit fields: -5 becomes 0 and 70000
    // becomes 65535.
    screenWidth_ = std::clamp(width, 0, 0xFFFF);
    screenHeight_ = std::clamp(height, 0, 0xFFFF);
}

int CZelvixMouseDevice::writeModeRecord(const MouseRecordWrite& write) {
    // Cleared first, so a refused or failed write never leaves differences from an earlier call.
    lastDifferences_.clear();
    const int slot = write.slot;
    // Refused before any link traffic. The offset is slot x 128, so slot 3 writes at 384 and slot
    // 255 at 32640, which still fits 16 bits.
    if (slot < 0 || slot > 255)
        return kLinkRefused;
    MouseRecordSource source;
    source.slotByte = static_cast<uint8_t>(write.byte0);
    source.light = profile_.lightSetting();
    // The selected effect goes through the value list; unknown and user effects take the list's
    // first code.
    source.effectCode = codeOfEffect(valueList_, source.light.selectItem);
    source.pollingRate = static_cast<uint8_t>(settings_.reportStage);
    source.activeStage = profile_.activeDpiStage();
    source.stages = stages_;
    source.byte59 = static_cast<uint8_t>(write.byte59);
    source.screenWidth = static_cast<uint16_t>(std::clamp(write.screenWidth, 0, 0xFFFF));
    source.screenHeight = static_cast<uint16_t>(std::clamp(write.screenHeight, 0, 0xFFFF));
    source.corrections = profile_.corrections();
    const MouseRecordBytes record = buildMouseRecord(source);
    // Kept so the bytes that were sent can be compared or shown after the call.
    lastWritten_ = record;

    DeviceLink& link = commandLink();
    const uint16_t offset = static_cast<uint16_t>(slot * kMouseRecordStride);
    int result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeSettings(record.data(), kMouseRecordWriteSize, offset); });
    // The sequence is closed whatever the write did, once it was opened.
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    // A failed write is reported ahead of a failed endSequence. When the mouse is not reachable,
    // endSequence is not attempted at all.
    if (result != kLinkOk)
        return result;
    if (end != kLinkOk)
        return end;

    // Read back and compare what the program owns.
    result = guarded([&] { return link.readSettings(lastReadBack_.data(), kMouseRecordSize, offset); });
    // All 71 bytes are read back, including the five the program never writes, though only the
    // owned groups are compared.
    if (result != kLinkOk)
        return result;
    lastDifferences_ = differingGroups(record.data(), lastReadBack_.data());
    // Each differing group is logged by name, and the call returns kMouseRecordDiffers; the names
    // stay in lastDifferences_ for the verify report.
    if (!lastDifferences_.empty()) {
        std::string line = "mouse: the record read back differs in";
        for (const std::string& group : lastDifferences_)
            line += " " + group + ";";
        debugOutput(line);
        return kMouseRecordDiffers;
    }
    return kMouseDone;
}

// DPI stages and settings.

int CZelvixMouseDevice::selectStage(int stage) {
    // Only the profile's active stage changes. Any index in 0-4 is taken, even beyond the current
    // stage list.
    if (stage < 0 || stage >= kMouseStageCount)
        return kMouseBadStage;
    profile_.writeActiveDpiStage(stage);
    return kMouseDone;
}

void CZelvixMouseDevice::setStages(const std::vector<DpiStage>& stages) {
    stages_ = stages;
    // The list is cut to kMaxDpiStages before it reaches the profile, so the object and the
    // profile hold the same list.
    if (stages_.size() > kMaxDpiStages)
        stages_.resize(kMaxDpiStages);
    profile_.writeDpiStages(stages_);
}

int CZelvixMouseDevice::setStageDpi(int stage, int dpi) {
    // Each stage setter edits a copy and commits it through setStages, so a refusal leaves both
    // stages_ and the profile untouched.
    if (stage < 0 || stage >= kMouseStageCount || static_cast<size_t>(stage) >= stages_.size())
        return kMouseBadStage;
    if (!layout_.dpi.valid())
        return kMouseNoDpiRange;
    // The DPI becomes a step of the mouse's scale and is written to both axes; the requested DPI
    // itself is not kept.
    const int step = layout_.dpi.stepOfDpi(dpi);
    std::vector<DpiStage> stages = stages_;
    stages[static_cast<size_t>(stage)].dpiX = static_cast<uint16_t>(step);
    stages[static_cast<size_t>(stage)].dpiY = static_cast<uint16_t>(step);
    setStages(stages);
    return kMouseDone;
}

int CZelvixMouseDevice::setStageEnabled(int stage, bool on) {
    if (stage < 0 || stage >= kMouseStageCount || static_cast<size_t>(stage) >= stages_.size())
        return kMouseBadStage;
    std::vector<DpiStage> stages = stages_;
    if (!on) {
        // The last enabled stage cannot be switched off, nor the active one.
        int enabled = 0;
        for (size_t s = 0; s < stages.size() && s < static_cast<size_t>(kMouseStageCount); ++s)
            enabled += stages[s].active ? 1 : 0;
        // With stages 0 and 2 enabled and 2 active, switching off 2 is refused and switching off 0
        // is allowed. With only stage 0 enabled, switching it off is refused. Enabling is never
        // refused.
        if ((enabled <= 1 && stages[static_cast<size_t>(stage)].active) || stage == activeStage())
            return kMouseBadStage;
    }
    stages[static_cast<size_t>(stage)].active = on ? 1 : 0;
    setStages(stages);
    return kMouseDone;
}

int CZelvixMouseDevice::setStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue) {
    if (stage < 0 || stage >= kMouseStageCount || static_cast<size_t>(stage) >= stages_.size())
        return kMouseBadStage;
    std::vector<DpiStage> stages = stages_;
    stages[static_cast<size_t>(stage)].red = red;
    stages[static_cast<size_t>(stage)].green = green;
    stages[static_cast<size_t>(stage)].blue = blue;
    setStages(stages);
    return kMouseDone;
}

void CZelvixMouseDevice::setMouseSettings(const MouseSystemSettings& settings) {
    // The object and the profile are updated together here, but nothing is saved; the change
    // helpers call saveProfile afterwards.
    settings_ = settings;
    profile_.writeMouseSystemSettings(settings_);
}

int CZelvixMouseDevice::setPollingRate(int index) {
    // Only indexes 0-4 are taken. The index is stored as reportStage, which writeModeRecord puts
    // into the polling byte.
    if (index < 0 || index >= kMousePollingRates)
        return kLinkRefused;
    MouseSystemSettings settings = settings_;
    settings.reportStage = static_cast<uint16_t>(index);
    setMouseSettings(settings);
    return kMouseDone;
}

} // namespace v38
