/*
 * Simulates the mouse's firmware, with two helpers that drive it through a VirtualHidBackend. The
 * constructor defines the key, frame, macro and recoil regions, then calls selectSensor.
 * selectSensor writes the sensor's fields into the info block and rewrites all eight mode records
 * on that sensor's DPI scale. effectCodes_ remembers each slot's last accepted effect code, and
 * wrote() uses it to keep or restore the effect byte after a Settings write. switchOnboardProfile
 * changes the active slot and stage under mutex_ and returns a usage value, which
 * pressMouseProfileButton sends as a three-byte input report.
 */
#include "sim/mouse_firmware.h"

#include "sim/virtual_hid_backend.h"

#include <array>

namespace v38::sim {

namespace {

// Factory functions of the key slots in the mouse's own order; slots 11-15 are unused.
constexpr std::array<std::array<uint8_t, 3>, 11> kButtons = {{
    {0x10, 1, 0},   // left
    {0x10, 2, 0},   // right
    {0x10, 4, 0},   // middle
    {0x10, 8, 0},   // back
    {0x10, 16, 0},  // forward
    {0x13, 3, 0},   // DPI cycle
    {0x13, 1, 0},   // DPI up
    {0x13, 2, 0},   // DPI down
    {0x16, 144, 1}, // wheel function
    {0x14, 120, 2}, // fire key
    {0xA0, 27, 0},  // profile switch
}};

// Stage X = Y slider steps of the factory stages, per sensor.
constexpr std::array<uint16_t, 5> kTwoSlopeStageSteps = {2, 6, 14, 30, 55}; // 400 ... 6400 DPI
// Both tables span 400 to 6400 DPI on their sensor's scale. On the 13093, step 2 is 200 + 2 × 100
// = 400 and step 55 is 5000 + 7 × 200 = 6400. On the linear sensor, step 6 is 100 + 6 × 50 = 400
// and step 126 is 100 + 126 × 50 = 6400.
constexpr std::array<uint16_t, 5> kLinearStageSteps = {6, 14, 30, 62, 126}; // 400 ... 6400 DPI
constexpr std::array<std::array<uint8_t, 3>, 5> kStageColours = {
    {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0xFF, 0xFF, 0}, {0xFF, 0, 0xFF}}};

// Bytes it does not set, such as 4, 10, 13 and each stage's byte 1, keep whatever the region
// already held.
void writeDefaultRecord(std::vector<uint8_t>& settings, size_t slot, MouseSensor sensor) {
    uint8_t* record = settings.data() + slot * MouseFirmware::kModeRecordStride;
    record[0] = static_cast<uint8_t>(slot);
    record[1] = 0x22; // spectrum
    record[2] = 4;    // brightness
    record[3] = 2;    // speed (device scale)
    record[5] = 1;    // multicolour
    record[6] = 0xFF; // red
    record[11] = 3;   // polling rate index
    record[12] = 1;   // active DPI stage
    const auto& steps = sensor == MouseSensor::TwoSlope ? kTwoSlopeStageSteps : kLinearStageSteps;
    for (size_t s = 0; s < steps.size(); ++s) {
        // Stage s takes 9 bytes from 14 + 9 × s, so the five stages fill bytes 14-58. The step
        // goes in little-endian as X at 2-3 and again as Y at 4-5, with the stage colour at 6-8.
        // For example, step 55 is written as 0x37 0x00 twice.
        uint8_t* stage = record + 14 + 9 * s;
        stage[0] = 1;
        stage[2] = static_cast<uint8_t>(steps[s] & 0xFF);
        stage[3] = static_cast<uint8_t>(steps[s] >> 8);
        stage[4] = stage[2];
        stage[5] = stage[3];
        stage[6] = kStageColours[s][0];
        stage[7] = kStageColours[s][1];
        stage[8] = kStageColours[s][2];
    }
    record[59] = 1;
    // 1920 and 1080 are stored little-endian, in bytes 60-61 and 62-63.
    record[60] = 1920 & 0xFF;
    record[61] = 1920 >> 8;
    record[62] = 1080 & 0xFF;
    record[63] = 1080 >> 8;
    // 66-70: sensor calibration, written by the factory only; 71-127 reserved.
    for (size_t b = 66; b < MouseFirmware::kModeRecordSize; ++b)
        record[b] = MouseFirmware::kCalibrationByte;
    for (size_t b = MouseFirmware::kModeRecordSize; b < MouseFirmware::kModeRecordStride; ++b)
        record[b] = MouseFirmware::kReservedByte;
}

} // namespace

// Matches exactly and case-sensitively; any other spelling yields nullopt.
std::optional<MouseSensor> mouseSensorFromName(std::string_view name) {
    if (name == "13093")
        return MouseSensor::TwoSlope;
    if (name == "linear")
        return MouseSensor::Linear;
    return std::nullopt;
}

// The fields are code, dpiStep, maxStep and minDpi. The linear sensor tops out at 100 + 519 × 50 =
// 26050 DPI. The 13093's 83 steps are 48 of 100 DPI from 200 to 5000, plus 35 of 200 DPI up to
// 12000.
MouseFirmware::SensorInfo MouseFirmware::sensorInfo(MouseSensor sensor) {
    if (sensor == MouseSensor::Linear)
        return {3395, 50, 519, 100};
    return {13093, 100, 83, 200};
}

MouseFirmware::MouseFirmware(MouseSensor sensor) : FirmwareModel(2, true), sensor_(sensor) {
    fillInfo(0x0210, kProfileSlots, kLedCount, kKeySlots, kMacroUnits, "V38 M1");
    // The reference goes unused here because selectSensor, called last, fills the Settings
    // records. Settings must therefore be defined before that call.
    std::vector<uint8_t>& settings = defineRegion(MemoryRegion::Settings, kProfileSlots * kModeRecordStride);

    std::vector<uint8_t>& defaults = defineRegion(MemoryRegion::DefaultKeys, 512);
    for (size_t slot = 0; slot < kButtons.size(); ++slot)
        for (size_t b = 0; b < 3; ++b)
            defaults[slot * 3 + b] = kButtons[slot][b];
    // ActiveKeys starts as a copy of the factory key functions.
    defineRegion(MemoryRegion::ActiveKeys, 512) = defaults;

    defineRegion(MemoryRegion::Frame, static_cast<size_t>(kLedCount) * 3);
    defineRegion(MemoryRegion::Macros, static_cast<size_t>(kMacroUnits) * 128);
    defineRegion(MemoryRegion::Recoil, kRecoilSize);
    (void)settings;
    selectSensor(sensor);
}

// A sensor change discards every record the host wrote: all eight slots return to factory values
// on the new scale, and slot 0 becomes active.
void MouseFirmware::selectSensor(MouseSensor sensor) {
    std::lock_guard lock(mutex_);
    sensor_ = sensor;
    const SensorInfo s = sensorInfo(sensor);
    std::vector<uint8_t>& info = regionBytes(MemoryRegion::Info);
    // The sensor code, max step and min DPI are 16-bit little-endian fields; dpiStep is a single
    // byte.
    info[kInfoSensor] = s.code & 0xFF;
    info[kInfoSensor + 1] = static_cast<uint8_t>(s.code >> 8);
    info[kInfoDpiStep] = s.dpiStep;
    info[kInfoMaxStep] = s.maxStep & 0xFF;
    info[kInfoMaxStep + 1] = static_cast<uint8_t>(s.maxStep >> 8);
    info[kInfoMinDpi] = s.minDpi & 0xFF;
    info[kInfoMinDpi + 1] = static_cast<uint8_t>(s.minDpi >> 8);
    // The factory records hold stages of this sensor's scale.
    std::vector<uint8_t>& settings = regionBytes(MemoryRegion::Settings);
    for (size_t slot = 0; slot < kProfileSlots; ++slot) {
        writeDefaultRecord(settings, slot, sensor);
        // Seeds each slot's remembered effect with the factory code 0x22, which knowsEffectCode
        // accepts.
        effectCodes_[slot] = settings[slot * kModeRecordStride + 1];
    }
    settings[0] = 0; // active slot
}

MouseSensor MouseFirmware::sensor() const {
    std::lock_guard lock(mutex_);
    return sensor_;
}

// Reads the effect bytes as they stand after the write. For each slot whose effect byte (slot ×
// 128 + 1) lies in [offset, offset + length), it either records the new code or restores the
// remembered one. For example, a write at offset 128 of length 71 covers byte 129, slot 1's effect
// byte.
void MouseFirmware::wrote(MemoryRegion region, size_t offset, size_t length) {
    if (region != MemoryRegion::Settings)
        return;
    std::vector<uint8_t>& settings = regionBytes(MemoryRegion::Settings);
    for (size_t slot = 0; slot < kProfileSlots; ++slot) {
        const size_t effectByte = slot * kModeRecordStride + 1;
        if (effectByte < offset || effectByte >= offset + length)
            continue;
        // In a configuration sequence a code the firmware does not play leaves the slot's effect as it
        // was; single writes outside one (service tools) are stored as they come.
        if (knowsEffectCode(settings[effectByte]) || !inSequenceLocked())
            effectCodes_[slot] = settings[effectByte];
        else
            settings[effectByte] = effectCodes_[slot];
    }
}

uint32_t MouseFirmware::switchOnboardProfile(int slot, int stage) {
    // Slots outside 0-7 and stages of 5 or more return 0 without changing anything. Any negative
    // stage takes the no-stage path.
    if (slot < 0 || slot >= kProfileSlots || stage >= 5)
        return 0;
    std::lock_guard lock(mutex_);
    std::vector<uint8_t>& settings = regionBytes(MemoryRegion::Settings);
    settings[0] = static_cast<uint8_t>(slot);
    if (stage < 0)
        return 0x1000u | static_cast<uint32_t>(slot);
    // Slot 0's byte 0 is the active slot; its record's stage byte is further on.
    settings[static_cast<size_t>(slot) * kModeRecordStride + 12] = static_cast<uint8_t>(stage);
    // For example, slot 2 with stage 3 gives 0x1100 | 0x30 | 2 = 0x1132. The largest value, slot 7
    // with stage 4, is 0x1147, so it fits the two bytes the report carries.
    return 0x1100u | static_cast<uint32_t>(stage) << 4 | static_cast<uint32_t>(slot);
}

bool pressMouseProfileButton(VirtualHidBackend& backend, Identity identity, int slot, int stage) {
    // The identity passes only when cableIdentityOf maps it to Identity::Mouse. A backend without
    // a MouseFirmware behind it also yields false.
    if (cableIdentityOf(identity) != Identity::Mouse)
        return false;
    auto firmware = std::dynamic_pointer_cast<MouseFirmware>(backend.firmware(identity));
    if (!firmware)
        return false;
    const uint32_t usage = firmware->switchOnboardProfile(slot, stage);
    if (usage == 0)
        return false;
    // The report is byte 3, then the usage's low byte, then its high byte, so 0x1132 goes out as
    // 03 32 11.
    return backend.inputReport(identity,
                               {3, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)});
}

bool sendMouseClick(VirtualHidBackend& backend, Identity identity) {
    // Uses the same three-byte form with usage 1027 (0x0403) split low byte first, so the report
    // is 03 03 04.
    return backend.inputReport(identity, {3, 1027 & 0xFF, 1027 >> 8});
}

} // namespace v38::sim
