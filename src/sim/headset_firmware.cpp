/*
 * Simulates the headset's firmware. The constructor sets up the info block, a Settings region with
 * one factory lighting record in slot 0, and a LedOutput region. handleOutputReport validates LED
 * reports, latches their values into LedOutput and counts accepted and over-cap reports in
 * atomics. ledColour reads the latched values back for one bank.
 */
#include "sim/headset_firmware.h"

namespace v38::sim {

HeadsetFirmware::HeadsetFirmware() : FirmwareModel(7, false) {
    fillInfo(0x0100, kProfileSlots, kLedCount, 0, 0, "V38 H1");
    std::vector<uint8_t>& settings = defineRegion(MemoryRegion::Settings, kProfileSlots * kModeRecordStride);
    // Slot 0 as it leaves the factory: breathing, full brightness, middle speed, in the accent blue.
    settings[1] = kBreathingCode;
    settings[2] = 4;
    settings[3] = 2;
    settings[6] = 0x19;
    settings[7] = 0xC3;
    settings[8] = 0xFF;
    defineRegion(MemoryRegion::LedOutput, kLedOutputSize);
}

bool HeadsetFirmware::handleOutputReport(const uint8_t* report, size_t length) {
    // Byte 2 selects colour and half: 0xAA-0xAC red/green/blue of LEDs 0-6, 0xAD-0xAF of LEDs 7-12.
    if (!report || length < 11 || report[0] != kLedReportId)
        return false;
    size_t bank;
    if (report[1] == 0x22)
        bank = 0;
    else if (report[1] == 0x44)
        bank = 1;
    else
        return false;
    uint8_t selector = report[2];
    if (selector < 0xAA || selector > 0xAF)
        return false;
    // For example, selector 0xAE gives colour (0xAE - 0xAA) % 3 = 1 (green), first LED 7 and count
    // 6. On bank 1 the values land at 39 + 13 + 7 through 39 + 13 + 12, offsets 59-64.
    size_t colour = (selector - 0xAA) % 3;
    size_t first = selector >= 0xAD ? 7 : 0;
    size_t count = first == 0 ? 7 : kLedCount - 7;
    // Every value is checked before any is written, so a refused report latches nothing.
    for (size_t i = 0; i < count; ++i)
        if (report[4 + i] > kLedValueCap) {
            ++overCap_;
            return false;
        }
    // The counter is atomic and is bumped before the lock; only the memory write runs under
    // mutex_.
    ++accepted_;
    std::lock_guard lock(mutex_);
    std::vector<uint8_t>& leds = regionBytes(MemoryRegion::LedOutput);
    for (size_t i = 0; i < count; ++i)
        leds[bank * 39 + colour * kLedCount + first + i] = report[4 + i];
    return true;
}

size_t HeadsetFirmware::ledReportsAccepted() const {
    return accepted_.load();
}

size_t HeadsetFirmware::ledReportsOverCap() const {
    return overCap_.load();
}

std::array<uint8_t, 3> HeadsetFirmware::ledColour(size_t bank, size_t led) const {
    // An out-of-range bank or LED gives black rather than an error.
    if (bank > 1 || led >= kLedCount)
        return {0, 0, 0};
    std::vector<uint8_t> leds = memory(MemoryRegion::LedOutput);
    return {leds[bank * 39 + led], leds[bank * 39 + kLedCount + led], leds[bank * 39 + 2 * kLedCount + led]};
}

} // namespace v38::sim
