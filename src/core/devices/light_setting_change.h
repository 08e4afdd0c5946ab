// The lighting panel's change of a device's lighting, one sequence for the window and the command
// line: LightInfo into the profile, the profile saved, the lighting engine given the profile, then the
// mode record written. Families without lighting of their own refuse it.
#pragma once

#include "core/profiles/profile_records.h"

#include <array>
#include <functional>

namespace v38 {

class CZelvixUSBDevice;

// Brightness and speed index five-entry tables: the operation table's range for both.
constexpr int kLightLevelMax = 4;

// Result when the device object has no lighting (a family without a lighting ability yet).
constexpr int kNoLighting = -400;

// The light thread's four values (effect, brightness, speed, direction) into a LightInfo record,
// each bounded to its field's range.
LightSetting withLightInfo(LightSetting light, const std::array<int, 4>& values);

// Whether the device object takes lighting changes.
bool hasLightSetting(CZelvixUSBDevice& device);
// The profile's LightInfo (a default record for a device without lighting).
LightSetting currentLightSetting(CZelvixUSBDevice& device);
// LightInfo := setting (brightness and speed bounded to kLightLevelMax), the
// profile saved, the lighting engine given the profile. False for a device without lighting.
bool storeLightSetting(CZelvixUSBDevice& device, const LightSetting& setting);
// The family's mode record from the profile (the mouse's with the stored screen size); the write's
// result, kNoLighting for a device without lighting.
int writeLightSetting(CZelvixUSBDevice& device);
// The whole change: read LightInfo, change it, store it, write the record. With clearHold the
// command link's lighting hold is cleared first (which ends synchronised lighting for the device).
int changeLightSetting(CZelvixUSBDevice& device, const std::function<void(LightSetting&)>& change,
                       bool clearHold);

// The music effect's settings ("AudioLightInfo"); only the keyboard has the music effect.
bool hasAudioLightSetting(CZelvixUSBDevice& device);
// The profile's AudioLightInfo (a default record for a device without the music effect).
AudioLightSetting currentAudioLightSetting(CZelvixUSBDevice& device);
// AudioLightInfo := setting (flags bounded to 0-1), the profile saved, the lighting engine given the
// profile. Nothing goes to the device: the music effect is drawn by the host. False for a device
// without the music effect.
bool storeAudioLightSetting(CZelvixUSBDevice& device, const AudioLightSetting& setting);
// Read AudioLightInfo, change it, store it. kNoLighting for a device without the music effect.
int changeAudioLightSetting(CZelvixUSBDevice& device, const std::function<void(AudioLightSetting&)>& change);

} // namespace v38
