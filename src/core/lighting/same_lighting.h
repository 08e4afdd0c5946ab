// Synchronised lighting: every connected device takes the lighting of the current one, each family
// translating the effect into its own number for the same kind of lighting (breathing, static, flash,
// colour cycle, off). An effect without a counterpart in the other families is not shared.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/profiles/profile_records.h"

namespace v38 {

class CZelvixUSBDevice;

enum class SyncMode : int { None = -1, Breathing = 0, Static, Flash, ColourCycle, Off };

// The shared mode of a kind's effect; None when the family has no shared counterpart for it.
SyncMode syncModeOf(DeviceKindIndex kind, int effect);
// The kind's effect number for a shared mode; -1 for None.
int syncEffectOf(DeviceKindIndex kind, SyncMode mode);
// The source record with its effect replaced by the kind's effect for the mode.
LightSetting sameLightingRecord(DeviceKindIndex kind, const LightSetting& source, SyncMode mode);

// One device joins: the record for its family stored (profile saved, engine given it), the mode
// record written, the device's lighting panel told to show it. A device whose command link is closed
// keeps its own lighting (result 0); kNoLighting for a family without lighting.
int joinSameLighting(CZelvixUSBDevice& device, const LightSetting& source, SyncMode mode);

} // namespace v38
