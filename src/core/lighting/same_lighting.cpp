/*
 * Maps each family's effects to five shared sync modes through one table, and joins a device by
 * writing a record with the family's own effect and setting its link's lighting hold. One
 * SyncLightState, filled by setLighting, is stepped by runSyncLightThread. That loop polls the
 * device list about every millisecond and waits a second whenever no open link holds lighting.
 * Otherwise it sends each frame advance returns to every holding device's lights. runStep turns
 * the mode, levels and colour into one packed LED value per frame.
 */
#include "core/lighting/same_lighting.h"

#include "core/devices/light_setting_change.h"
#include "core/devices/lighting_part.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/light_tables.h"
#include "core/platform/worker_thread.h"

#include <algorithm>
#include <array>

namespace v38 {

namespace {

constexpr int kModes = 5;

// The effect of each shared mode (breathing, static, flash, colour cycle, off) per family.
struct SyncColumn {
    DeviceKindIndex kind;
    std::array<int, kModes> effects;
};

// A column's position is the SyncMode value, so index 1 is Static in every row.
constexpr SyncColumn kSyncEffectTable[] = {
    {kKindIndexKeyboard, {5, 6, 23, 4, 28}},
    {kKindIndexMouse, {2, 3, 4, 1, 9}},
    {kKindIndexMousePad, {2, 3, 4, 1, 8}},
    {kKindIndexHeadset, {2, 3, 4, 1, 8}},
};

// Kinds without a row get nullptr, so syncModeOf gives None and syncEffectOf gives -1.
const SyncColumn* columnOf(DeviceKindIndex kind) {
    for (const SyncColumn& column : kSyncEffectTable)
        if (column.kind == kind)
            return &column;
    return nullptr;
}

} // namespace

SyncMode syncModeOf(DeviceKindIndex kind, int effect) {
    // The first match wins: for the mouse, effect 3 gives mode 1, Static; an effect missing from
    // the row gives None.
    if (const SyncColumn* column = columnOf(kind))
        for (int mode = 0; mode < kModes; ++mode)
            if (column->effects[static_cast<size_t>(mode)] == effect)
                return static_cast<SyncMode>(mode);
    return SyncMode::None;
}

int syncEffectOf(DeviceKindIndex kind, SyncMode mode) {
    const SyncColumn* column = columnOf(kind);
    const int index = static_cast<int>(mode);
    // A mode outside 0 to 4 gives -1, as does a kind with no row.
    if (!column || index < 0 || index >= kModes)
        return -1;
    return column->effects[static_cast<size_t>(index)];
}

LightSetting sameLightingRecord(DeviceKindIndex kind, const LightSetting& source, SyncMode mode) {
    LightSetting record = source;
    const int effect = syncEffectOf(kind, mode);
    // With no mapped effect, the source's effect is kept.
    if (effect >= 0)
        record.selectItem = static_cast<uint8_t>(effect);
    return record;
}

int joinSameLighting(CZelvixUSBDevice& device, const LightSetting& source, SyncMode mode) {
    // Devices without lighting report kNoLighting; a None mode or a closed link returns 0 without
    // touching the hold.
    if (!hasLightSetting(device))
        return kNoLighting;
    if (mode == SyncMode::None || !device.commandLink().isOpen())
        return 0;
    const LightSetting record = sameLightingRecord(device.kindIndex(), source, mode);
    // Setting the hold is what makes the sync thread and sendSyncFrame include this device.
    device.commandLink().setLightingHold(true);
    // The whole record of the current device, only the effect the family's own.
    const int result = changeLightSetting(
        device, [&record](LightSetting& light) { light = record; }, false);
    // The panel is told to re-read the stored record whatever result the write gave.
    if (LightingPart* lighting = device.ability<LightingPart>())
        lighting->panel().lightInfoChanged();
    return result;
}

void SyncLightState::setLighting(SyncMode mode, const LightSetting& light) {
    // Levels are clamped before runStep uses them as table indices.
    brightness_ = clampLevel5(light.light);
    speed_ = clampLevel5(light.speed);
    direction_ = light.fx;
    multicolour_ = light.multiColor;
    red_ = light.red, green_ = light.green, blue_ = light.blue;
    mode_ = static_cast<int>(mode);
}

std::optional<uint32_t> SyncLightState::advance(Clock::TimePoint now) {
    // The first call starts both clocks at now, so ticks and flashes count from then.
    if (!started_) {
        started_ = true;
        noted_ = now;
        flashTime_ = now;
    }
    // At most one tick counts per call, however much time has passed.
    if (now - noted_ >= kTick) {
        noted_ = now;
        ++ticks_;
    }
    const int mode = mode_;
    // A frame comes only once the speed's tick count has built up; the count then restarts at 0.
    if (mode < 0 || mode > static_cast<int>(SyncMode::Off) || ticks_ < kTicks[speed_.load() % 5])
        return std::nullopt;
    ticks_ = 0;
    return runStep(now);
}

std::optional<uint32_t> SyncLightState::runStep(Clock::TimePoint now) {
    // The % 5 keeps every table index in range.
    const uint8_t level = BrightnessScale[brightness_.load() % 5];
    const uint8_t red = red_, green = green_, blue = blue_;
    switch (static_cast<SyncMode>(mode_.load())) {
    case SyncMode::Breathing: {
        breathPhase_ = step(direction_, 128, breathPhase_, 1);
        Rgb colour{red, green, blue};
        if (multicolour_) {
            // The colour moves twice per breathing cycle.
            if (breathPhase_ <= 1)
                breathColour_ = step(1, 192, breathColour_, 16);
            colour = ColourWheel[breathColour_];
        }
        // Intensity is the brightness level scaled by the curve entry over 256, with the phase
        // taken mod 128 to stay inside the curve.
        return syncLedValue(colour.red, colour.green, colour.blue,
                            static_cast<uint8_t>(level * BreathCurve[breathPhase_ % 128] / 256));
    }
    case SyncMode::Static:
        return syncLedValue(red, green, blue, level);
    case SyncMode::Flash: {
        // The flash period is 200 ms times the speed's tick count, measured from the last toggle.
        if (now - flashTime_ >= std::chrono::milliseconds(200) * kTicks[speed_.load() % 5]) {
            flashOn_ = !flashOn_;
            flashTime_ = now;
            // The colour moves 14 wheel entries per toggle and wraps to 0: from 182 the next step
            // would reach 196, past the wheel's 192 entries, so it restarts at 0.
            flashColour_ = static_cast<uint8_t>(flashColour_ + 14 >= 192 ? 0 : flashColour_ + 14);
        }
        // The dark half of a flash sends black at zero intensity.
        if (!flashOn_)
            return syncLedValue(0, 0, 0, 0);
        const Rgb colour = multicolour_ ? ColourWheel[flashColour_] : Rgb{red, green, blue};
        return syncLedValue(colour.red, colour.green, colour.blue, level);
    }
    case SyncMode::ColourCycle: {
        cyclePhase_ = step(1, 192, cyclePhase_, 1);
        const Rgb colour = ColourWheel[cyclePhase_];
        return syncLedValue(colour.red, colour.green, colour.blue, level);
    }
    case SyncMode::Off:
        return syncLedValue(0, 0, 0, 0);
    case SyncMode::None:
        break;
    }
    return std::nullopt;
}

SyncLightState& syncLightState() {
    static SyncLightState state;
    return state;
}

uint32_t syncLedValue(uint8_t red, uint8_t green, uint8_t blue, uint8_t intensity) {
    // Red sits in the low byte and intensity in the high byte: red 0x12, green 0x34, blue 0x56,
    // intensity 0x80 gives 0x80563412.
    return uint32_t{red} | uint32_t{green} << 8 | uint32_t{blue} << 16 | uint32_t{intensity} << 24;
}

void sendSyncFrame(const std::vector<CZelvixUSBDevice*>& devices, uint32_t value) {
    for (CZelvixUSBDevice* device : devices) {
        // Null entries and devices whose link is not holding lighting are skipped.
        if (!device || !device->commandLink().lightingHold())
            continue;
        for (int i = 0; i < device->lights().lightCount(); ++i)
            device->setLedValue(i, value);
    }
}

void runSyncLightThread(std::stop_token token, SyncLightState& state, Clock& clock,
                        const std::function<std::vector<CZelvixUSBDevice*>()>& devices) {
    // Returns as soon as a stop is requested during either wait.
    while (!waitForStop(token, std::chrono::milliseconds(1))) {
        const std::vector<CZelvixUSBDevice*> list = devices();
        const bool holding = std::any_of(list.begin(), list.end(), [](CZelvixUSBDevice* device) {
            return device && device->commandLink().isOpen() && device->commandLink().lightingHold();
        });
        // With no holding device, the loop waits a second before polling the list again.
        if (!holding) {
            if (waitForStop(token, std::chrono::milliseconds(1000)))
                break;
            continue;
        }
        if (std::optional<uint32_t> value = state.advance(clock.now()))
            sendSyncFrame(list, *value);
    }
}

} // namespace v38
