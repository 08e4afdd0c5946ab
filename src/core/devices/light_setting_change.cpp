#include "core/devices/light_setting_change.h"

#include "core/devices/headset/zelvix_hs6533_device.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/mousepad/zelvix_mouse_pad_device.h"
#include "core/devices/mouse/zelvix_mouse_device.h"

#include <algorithm>

namespace v38 {

namespace {

constexpr uint8_t kMaxLevel = 4;

LightSetting bounded(LightSetting setting) {
    setting.light = std::min(setting.light, kMaxLevel);
    setting.speed = std::min(setting.speed, kMaxLevel);
    return setting;
}

} // namespace

bool hasLightSetting(CZelvixUSBDevice& device) {
    return dynamic_cast<CZelvixKeyboardDevice*>(&device) || dynamic_cast<CZelvixMouseDevice*>(&device) ||
           dynamic_cast<CZelvixMousePadDevice*>(&device) || dynamic_cast<CZelvixHS6533Device*>(&device);
}

LightSetting currentLightSetting(CZelvixUSBDevice& device) {
    if (auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(&device))
        return keyboard->profile().readLightInfo();
    if (auto* mouse = dynamic_cast<CZelvixMouseDevice*>(&device))
        return mouse->profile().readLightInfo();
    if (auto* pad = dynamic_cast<CZelvixMousePadDevice*>(&device))
        return pad->profile().readLightInfo();
    if (auto* headset = dynamic_cast<CZelvixHS6533Device*>(&device))
        return headset->profile().readLightInfo();
    return {};
}

bool storeLightSetting(CZelvixUSBDevice& device, const LightSetting& setting) {
    const LightSetting light = bounded(setting);
    if (auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(&device)) {
        keyboard->setLightSetting(light);
        keyboard->saveProfile();
        keyboard->applyLightingFromProfile();
        return true;
    }
    if (auto* mouse = dynamic_cast<CZelvixMouseDevice*>(&device)) {
        mouse->setLightSetting(light);
        mouse->saveProfile();
        mouse->applyLightingFromProfile();
        return true;
    }
    if (auto* pad = dynamic_cast<CZelvixMousePadDevice*>(&device)) {
        pad->setLightSetting(light);
        pad->saveProfile();
        pad->applyLightingFromProfile();
        return true;
    }
    if (auto* headset = dynamic_cast<CZelvixHS6533Device*>(&device)) {
        headset->setLightSetting(light);
        headset->saveProfile();
        headset->applyLightingFromProfile();
        return true;
    }
    return false;
}

int writeLightSetting(CZelvixUSBDevice& device) {
    if (auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(&device))
        return keyboard->writeModeRecord(0, 0);
    if (auto* mouse = dynamic_cast<CZelvixMouseDevice*>(&device))
        return mouse->writeModeRecord();
    if (auto* pad = dynamic_cast<CZelvixMousePadDevice*>(&device))
        return pad->writeModeRecord(0);
    if (auto* headset = dynamic_cast<CZelvixHS6533Device*>(&device))
        return headset->writeModeRecord(0);
    return kNoLighting;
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
    storeLightSetting(device, setting);
    return writeLightSetting(device);
}

bool hasAudioLightSetting(CZelvixUSBDevice& device) {
    return dynamic_cast<CZelvixKeyboardDevice*>(&device) != nullptr;
}

AudioLightSetting currentAudioLightSetting(CZelvixUSBDevice& device) {
    if (auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(&device))
        return keyboard->profile().readAudioLightInfo();
    return {};
}

bool storeAudioLightSetting(CZelvixUSBDevice& device, const AudioLightSetting& setting) {
    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(&device);
    if (!keyboard)
        return false;
    AudioLightSetting audio = setting;
    audio.audioMode = std::min<uint8_t>(audio.audioMode, 6);
    audio.sevenColorFlags = audio.sevenColorFlags ? 1 : 0;
    audio.colorTypeFlags = audio.colorTypeFlags ? 1 : 0;
    keyboard->profile().writeAudioLightInfo(audio);
    keyboard->saveProfile();
    keyboard->applyLightingFromProfile();
    return true;
}

int changeAudioLightSetting(CZelvixUSBDevice& device, const std::function<void(AudioLightSetting&)>& change) {
    if (!hasAudioLightSetting(device))
        return kNoLighting;
    AudioLightSetting setting = currentAudioLightSetting(device);
    if (change)
        change(setting);
    storeAudioLightSetting(device, setting);
    return kLinkOk;
}

} // namespace v38

namespace v38 {

int chooseCustomSet(CZelvixKeyboardDevice& keyboard, int group) {
    if (group < 0 || group >= kMaxCustomColorGroups)
        return kLinkFailed;
    keyboard.setCustomGroup(group);
    LightSetting light = keyboard.profile().readLightInfo();
    light.customGroup = static_cast<uint8_t>(group);
    keyboard.setLightSetting(light);
    keyboard.saveProfile();
    const int record = keyboard.writeModeRecord(0, 0);
    const int colours = keyboard.loadCustomGroup();
    return record == kLinkOk ? colours : record;
}

} // namespace v38
