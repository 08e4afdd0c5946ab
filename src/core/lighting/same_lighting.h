// Synchronised lighting: every connected device takes the lighting of the current one, each family
// translating the effect into its own number for the same kind of lighting (breathing, static, flash,
// colour cycle, off). An effect without a counterpart in the other families is not shared.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/platform/clock.h"
#include "core/profiles/profile_records.h"

#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace v38 {

class CZelvixUSBDevice;

enum class SyncMode : int { None = -1, Breathing = 0, Static, Flash, ColourCycle, Off };

// The shared mode of a kind's effect; None when the family has no shared counterpart for it.
SyncMode syncModeOf(DeviceKindIndex kind, int effect);
// The kind's effect number for a shared mode; -1 for None.
int syncEffectOf(DeviceKindIndex kind, SyncMode mode);
// The source record with its effect replaced by the kind's effect for the mode.
LightSetting sameLightingRecord(DeviceKindIndex kind, const LightSetting& source, SyncMode mode);

// One device joins: its lighting hold set (its own light thread then computes no frames; the shared
// frame below is written into its LEDs), the record for its family stored (profile saved, engine given
// it), the mode record written, the device's lighting panel told to show it. A device whose command
// link is closed keeps its own lighting (result 0); kNoLighting for a family without lighting.
int joinSameLighting(CZelvixUSBDevice& device, const LightSetting& source, SyncMode mode);

// The shared frame of the devices in synchronised lighting. The sync button sets the mode and the
// parameters (single bytes, read whole by the thread); the phases belong to the thread.
class SyncLightState {
public:
    // Ticks between two steps by speed 0-4; the flash toggles after as many units of 200 ms.
    static constexpr uint8_t kTicks[5] = {28, 23, 18, 13, 7};
    static constexpr std::chrono::milliseconds kTick{2};

    void setLighting(SyncMode mode, const LightSetting& light);
    SyncMode mode() const { return static_cast<SyncMode>(mode_.load()); }
    // One loop of the thread at now: counts the 2 ms ticks and, when the mode's step is due, runs it
    // and gives the frame's LED value (red, green, blue, intensity from the low byte up).
    std::optional<uint32_t> advance(Clock::TimePoint now);

private:
    std::optional<uint32_t> runStep(Clock::TimePoint now);

    std::atomic<int> mode_{static_cast<int>(SyncMode::None)};
    std::atomic<uint8_t> brightness_{0}, speed_{0}, direction_{0}, multicolour_{0}, red_{0}, green_{0},
        blue_{0};
    // The thread's own.
    bool started_ = false;
    Clock::TimePoint noted_{};
    int ticks_ = 0;
    uint8_t breathPhase_ = 0;
    uint8_t breathColour_ = 0;
    uint8_t cyclePhase_ = 0;
    bool flashOn_ = false;
    Clock::TimePoint flashTime_{};
    uint8_t flashColour_ = 0;
};

// The process's one shared state.
SyncLightState& syncLightState();
uint32_t syncLedValue(uint8_t red, uint8_t green, uint8_t blue, uint8_t intensity);
// Every LED of every device that holds gets the value; the link's open state is not asked.
void sendSyncFrame(const std::vector<CZelvixUSBDevice*>& devices, uint32_t value);
// The synchronised-lighting thread: a loop each millisecond while a device with an open link holds,
// one each second while none does. devices gives the device objects in the order mouse, mouse pad,
// headset, keyboard.
void runSyncLightThread(std::stop_token token, SyncLightState& state, Clock& clock,
                        const std::function<std::vector<CZelvixUSBDevice*>()>& devices);

} // namespace v38
