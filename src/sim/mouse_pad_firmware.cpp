/*
 * Builds the virtual mouse pad's firmware: an information block, a settings region of one 64-byte
 * mode record per profile slot with slot 0 preset, and a frame region.
 */
#include "sim/mouse_pad_firmware.h"

namespace v38::sim {

MousePadFirmware::MousePadFirmware() : FirmwareModel(3, false) {
    fillInfo(0x0100, kProfileSlots, kLedCount, 0, 0, "V38 P1");
    // Four slots at a stride of 64 give a 256-byte settings region.
    std::vector<uint8_t>& settings = defineRegion(MemoryRegion::Settings, kProfileSlots * kModeRecordStride);
    // Slot 0: spectrum effect (code 0x10), full brightness, middle speed, white.
    settings[1] = kSpectrumCode;
    settings[2] = 4;
    settings[3] = 2;
    settings[5] = 1;
    settings[6] = settings[7] = settings[8] = 0xFF;
    // Three bytes per LED, so the 15 LEDs take 45 bytes.
    defineRegion(MemoryRegion::Frame, static_cast<size_t>(kLedCount) * 3);
}

void MousePadFirmware::setPhone(uint8_t kind) {
    std::lock_guard lock(mutex_);
    regionBytes(MemoryRegion::Power)[kPowerPhone] = kind;
}

} // namespace v38::sim
