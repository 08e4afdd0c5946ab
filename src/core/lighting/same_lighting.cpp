#include "core/lighting/same_lighting.h"

#include "core/devices/light_setting_change.h"
#include "core/devices/zelvix_usb_device.h"

#include <array>

namespace v38 {

namespace {

constexpr int kModes = 5;

// The effect of each shared mode (breathing, static, flash, colour cycle, off) per family.
struct SyncColumn {
    DeviceKindIndex kind;
    std::array<int, kModes> effects;
};

constexpr SyncColumn kSyncEffectTable[] = {
    {kKindIndexKeyboard, {5, 6, 23, 4, 28}},
    {kKindIndexMouse, {2, 3, 4, 1, 9}},
    {kKindIndexMousePad, {2, 3, 4, 1, 8}},
    {kKindIndexHeadset, {2, 3, 4, 1, 8}},
};

const SyncColumn* columnOf(DeviceKindIndex kind) {
    for (const SyncColumn& column : kSyncEffectTable)
        if (column.kind == kind)
            return &column;
    return nullptr;
}

} // namespace

SyncMode syncModeOf(DeviceKindIndex kind, int effect) {
    if (const SyncColumn* column = columnOf(kind))
        for (int mode = 0; mode < kModes; ++mode)
            if (column->effects[static_cast<size_t>(mode)] == effect)
                return static_cast<SyncMode>(mode);
    return SyncMode::None;
}

int syncEffectOf(DeviceKindIndex kind, SyncMode mode) {
    const SyncColumn* column = columnOf(kind);
    const int index = static_cast<int>(mode);
    if (!column || index < 0 || index >= kModes)
        return -1;
    return column->effects[static_cast<size_t>(index)];
}

LightSetting sameLightingRecord(DeviceKindIndex kind, const LightSetting& source, SyncMode mode) {
    LightSetting record = source;
    const int effect = syncEffectOf(kind, mode);
    if (effect >= 0)
        record.selectItem = static_cast<uint8_t>(effect);
    return record;
}

int joinSameLighting(CZelvixUSBDevice& device, const LightSetting& source, SyncMode mode) {
    if (!hasLightSetting(device))
        return kNoLighting;
    if (mode == SyncMode::None || !device.commandLink().isOpen())
        return 0;
    const LightSetting record = sameLightingRecord(device.kindIndex(), source, mode);
    // The whole record of the current device, only the effect the family's own.
    const int result = changeLightSetting(
        device, [&record](LightSetting& light) { light = record; }, false);
    device.lightingPanel().lightInfoChanged();
    return result;
}

} // namespace v38
