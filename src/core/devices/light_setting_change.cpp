/*
 * Carries a lighting panel change from a device object into its profile, its lighting engine and,
 * for LightInfo, the device. Each entry point looks up the abilities it needs and returns false or
 * kNoLighting when one is missing. changeLightSetting reads LightInfo, lets the caller edit it,
 * bounds brightness and speed, saves the profile, hands it to the engine and then writes the mode
 * record. The audio path stops after the engine and writes nothing to the device.
 */
#include "core/devices/light_setting_change.h"

#include "core/devices/zelvix_usb_device.h"

#include <algorithm>

namespace v38 {

namespace {

// Caps brightness and speed at kLightLevelMax (4) as bytes, so a light of 9 is stored as 4;
// selectItem and fx pass unchanged.
LightSetting bounded(LightSetting setting) {
    constexpr auto top = static_cast<uint8_t>(kLightLevelMax);
    setting.light = std::min(setting.light, top);
    setting.speed = std::min(setting.speed, top);
    return setting;
}

} // namespace

namespace {

// The three parts a lighting change goes through; null when the family lacks any of them.
struct LightParts {
    LightSettingAbility* setting;
    ProfileAbility* profile;
    LightingAbility* lighting;
    // True only when all three abilities exist; a device lacking any one of them is refused as a
    // whole.
    explicit operator bool() const { return setting && profile && lighting; }
};

LightParts lightParts(CZelvixUSBDevice& device) {
    return {device.ability<LightSettingAbility>(), device.ability<ProfileAbility>(),
            device.ability<LightingAbility>()};
}

} // namespace

LightSetting withLightInfo(LightSetting light, const std::array<int, 4>& values) {
    // Each value is clamped before the byte cast, so -3 becomes 0 and a brightness of 7 becomes 4
    // instead of wrapping.
    light.selectItem = static_cast<uint8_t>(std::clamp(values[0], 0, 255));
    light.light = static_cast<uint8_t>(std::clamp(values[1], 0, kLightLevelMax));
    light.speed = static_cast<uint8_t>(std::clamp(values[2], 0, kLightLevelMax));
    light.fx = static_cast<uint8_t>(std::clamp(values[3], 0, 255));
    return light;
}

bool hasLightSetting(CZelvixUSBDevice& device) {
    return static_cast<bool>(lightParts(device));
}

LightSetting currentLightSetting(CZelvixUSBDevice& device) {
    LightSettingAbility* setting = device.ability<LightSettingAbility>();
    return setting ? setting->lightSetting() : LightSetting{};
}

bool storeLightSetting(CZelvixUSBDevice& device, const LightSetting& setting) {
    const LightParts parts = lightParts(device);
    if (!parts)
        return false;
    // Order matters: the bounded setting enters the profile, the profile is saved, and only then
    // is the engine given the profile it now holds.
    parts.setting->setLightSetting(bounded(setting));
    parts.profile->saveProfile();
    parts.lighting->applyLightingFromProfile();
    return true;
}

int writeLightSetting(CZelvixUSBDevice& device) {
    LightSettingAbility* setting = device.ability<LightSettingAbility>();
    // Needs only the setting ability; the mode record's write result goes straight back to the
    // caller.
    return setting ? setting->writeModeRecord() : kNoLighting;
}

int changeLightSetting(CZelvixUSBDevice& device, const std::function<void(LightSetting&)>& change,
                       bool clearHold) {
    if (!hasLightSetting(device))
        return kNoLighting;
    if (clearHold)
        device.commandLink().setLightingHold(false);
    LightSetting setting = currentLightSetting(device);
    if (change)
        change(setting);
    // The store's boolean is not checked because hasLightSetting above already showed all three
    // abilities exist; the caller gets the write's result.
    storeLightSetting(device, setting);
    return writeLightSetting(device);
}

bool hasAudioLightSetting(CZelvixUSBDevice& device) {
    return device.ability<AudioLightAbility>() && device.ability<ProfileAbility>() &&
           device.ability<LightingAbility>();
}

AudioLightSetting currentAudioLightSetting(CZelvixUSBDevice& device) {
    AudioLightAbility* audio = device.ability<AudioLightAbility>();
    return audio ? audio->audioLightSetting() : AudioLightSetting{};
}

bool storeAudioLightSetting(CZelvixUSBDevice& device, const AudioLightSetting& setting) {
    if (!hasAudioLightSetting(device))
        return false;
    AudioLightSetting audio = setting;
    // audioMode is capped at 6 and both flags collapse to 0 or 1, so a flag of 5 is stored as 1.
    audio.audioMode = std::min<uint8_t>(audio.audioMode, 6);
    audio.sevenColorFlags = audio.sevenColorFlags ? 1 : 0;
    audio.colorTypeFlags = audio.colorTypeFlags ? 1 : 0;
    // The abilities are looked up again here; hasAudioLightSetting has just shown all three are
    // present.
    device.ability<AudioLightAbility>()->setAudioLightSetting(audio);
    device.ability<ProfileAbility>()->saveProfile();
    device.ability<LightingAbility>()->applyLightingFromProfile();
    return true;
}

int changeAudioLightSetting(CZelvixUSBDevice& device, const std::function<void(AudioLightSetting&)>& change) {
    if (!hasAudioLightSetting(device))
        return kNoLighting;
    AudioLightSetting setting = currentAudioLightSetting(device);
    if (change)
        change(setting);
    storeAudioLightSetting(device, setting);
    // kLinkOk whenever the abilities exist, since nothing is sent to the device.
    return kLinkOk;
}

} // namespace v38
