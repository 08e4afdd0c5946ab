// MouseFirmware: the mouse behind the cable (320F:1000) and its receiver (320F:2000). Eleven buttons
// in 16 key slots (not in the program's order), 15 LEDs, 128-byte mode records with five DPI stages,
// macro and recoil memory. Its sensor is one of two: the 13093 with the two-part DPI scale (default),
// or a linear one. It plays only the effect codes of its own list; a record naming another code keeps
// the slot's effect (in a configuration sequence; plain writes are stored as they come). Its profile button
// switches the onboard slot and sends the input report.
#pragma once

#include "sim/firmware_model.h"
#include "sim/identity.h"

#include <array>
#include <optional>
#include <string_view>

namespace v38::sim {

class VirtualHidBackend;

enum class MouseSensor {
    TwoSlope, // sensor 13093: 100 DPI per step from 200 up to 5000, then 200 per step to 12000
    Linear,   // sensor 3395: 50 DPI per step from 100 to 26050
};

// "13093" or "linear"; nullopt for anything else.
std::optional<MouseSensor> mouseSensorFromName(std::string_view name);

class MouseFirmware : public FirmwareModel {
public:
    static constexpr uint8_t kKeySlots = 16;
    static constexpr uint8_t kLedCount = 15;
    static constexpr uint8_t kProfileSlots = 8;
    static constexpr size_t kModeRecordStride = 128;
    static constexpr size_t kModeRecordSize = 71;
    static constexpr uint8_t kMacroUnits = 32; // 4096 bytes
    static constexpr size_t kRecoilSize = 8192;
    // The effect codes the firmware plays: 0x20 off, 0x21-0x29 its nine effects.
    static constexpr uint8_t kFirstEffectCode = 0x20;
    static constexpr uint8_t kLastEffectCode = 0x29;
    // What the bytes the host never writes hold (66-70 calibration, 71-127 reserved).
    static constexpr uint8_t kCalibrationByte = 0x5A;
    static constexpr uint8_t kReservedByte = 0xA5;

    struct SensorInfo {
        uint16_t code;
        uint8_t dpiStep;
        uint16_t maxStep;
        uint16_t minDpi;
    };
    static SensorInfo sensorInfo(MouseSensor sensor);

    explicit MouseFirmware(MouseSensor sensor = MouseSensor::TwoSlope);

    // Rewrites the sensor fields of the information block.
    void selectSensor(MouseSensor sensor);
    MouseSensor sensor() const;
    static bool knowsEffectCode(uint8_t code) { return code >= kFirstEffectCode && code <= kLastEffectCode; }

    // The profile button: slot becomes active (and, when given, stage the slot's active DPI stage).
    // Returns the usage value of the input report the mouse sends: 0x1000 | slot, or
    // 0x1100 | stage << 4 | slot with a stage; 0 for a slot or stage out of range.
    uint32_t switchOnboardProfile(int slot, int stage = -1);

protected:
    void wrote(MemoryRegion region, size_t offset, size_t length) override;

private:
    MouseSensor sensor_;
    std::array<uint8_t, kProfileSlots> effectCodes_{};
};

// Presses the mouse's profile button and sends its report on the consumer collection of identity
// (the cable's or the receiver's). False when nothing was switched or sent.
bool pressMouseProfileButton(VirtualHidBackend& backend, Identity identity, int slot, int stage = -1);
// The wired mouse's click report (usage 1027).
bool sendMouseClick(VirtualHidBackend& backend, Identity identity);

} // namespace v38::sim
