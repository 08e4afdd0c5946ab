// The keyboard device object's lighting: the profile's lighting into the engine and the mirror, the
// custom per-key colours through the LED slot table, and the light thread that streams the host-driven
// effects through it.
#include "core/devices/keyboard/keyboard_effect_numbers.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/light_setting_change.h"

#include "core/lighting/frame_sender.h"

#include <algorithm>

namespace v38 {

namespace {

using keyboard_effects::isStreamedEffect;
using keyboard_effects::kLedPositions;
constexpr int kCustomColoursEffect = keyboard_effects::kCustomColours;

} // namespace

// Lighting.

int CZelvixKeyboardDevice::applyLightingFromProfile() {
    const LightSetting light = profile_.readLightInfo();
    // Read before applyLightInfo so the comparison sees the effect the engine ran until now; the
    // flag is true when the profile's effect differs from it, and always for the custom colours
    // effect.
    const int before = lighting_.lightValues().effect;
    lighting_.applyLightInfo(light, light.selectItem != before || light.selectItem == kCustomColoursEffect);
    streamedEffect_ = isStreamedEffect(light.selectItem);
    lighting_.setAudioLightInfo(profile_.readAudioLightInfo());
    {
        std::lock_guard guard(mirrorLock_);
        // The effect byte is the value valueList_ holds at the effect number; an effect past the
        // list falls back to its first entry, or 0 when the list is empty.
        mirror_[mode_record::kEffect] = light.selectItem < valueList_.size()
                                            ? valueList_[light.selectItem]
                                            : (valueList_.empty() ? 0 : valueList_[0]);
        mirror_[mode_record::kBrightness] = light.light;
        // Speed is stored inverted and clamped first, so a speed above the maximum gives 0 instead
        // of wrapping: with a maximum of 4, speed 1 is stored as 3 and speed 6 as 0.
        mirror_[mode_record::kSpeed] =
            static_cast<uint8_t>(kLightLevelMax - std::min<int>(light.speed, kLightLevelMax));
        mirror_[mode_record::kMultiColour] = light.multiColor;
        mirror_[mode_record::kRed] = light.red;
        mirror_[mode_record::kGreen] = light.green;
        mirror_[mode_record::kBlue] = light.blue;
        mirror_[mode_record::kCustomGroup] = light.customGroup;
    }
    lighting_.loadAreaList(profile_.readLightList());
    // Only the custom colours effect loads the stored group's per-key colours into the engine;
    // other effects leave the engine's custom colours as they were.
    if (light.selectItem == kCustomColoursEffect) {
        std::vector<Rgb> colours;
        for (const auto& c : customColoursOfGroup(light.customGroup))
            colours.push_back({c[0], c[1], c[2]});
        lighting_.setCustomColours(std::move(colours));
    }
    lighting_.loadProgramme(profile_.readCustomLightEffect());
    return kLinkOk;
}

void CZelvixKeyboardDevice::setLightSetting(const LightSetting& setting) {
    profile_.writeLightInfo(setting);
}

void CZelvixKeyboardDevice::setLightInfo(const std::array<int, 4>& values) {
    const LightSetting light = withLightInfo(profile_.readLightInfo(), values);
    setLightSetting(light);
}

void CZelvixKeyboardDevice::feedAudioLevels(const uint8_t* levels, size_t count) {
    // At most 500 levels are passed on, each byte widened to an int32_t for the engine.
    count = std::min<size_t>(count, 500);
    std::vector<int32_t> values(levels, levels + count);
    lighting_.feedAudioLevels(values.data(), values.size());
}

void CZelvixKeyboardDevice::feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t values[3] = {red, green, blue};
    lighting_.feedExternalColour(values, 3);
}

// Always returns kLedPositions entries: positions the profile does not store stay black, and
// stored entries past that count are dropped.
std::vector<std::array<uint8_t, 3>> CZelvixKeyboardDevice::customColoursOfGroup(int group) {
    std::vector<std::array<uint8_t, 3>> colours(kLedPositions, {0, 0, 0});
    const std::vector<CustomColor> stored = profile_.readCustomColors(group, static_cast<int>(kLedPositions));
    for (size_t i = 0; i < stored.size() && i < colours.size(); ++i)
        colours[i] = {stored[i].red, stored[i].green, stored[i].blue};
    return colours;
}

int CZelvixKeyboardDevice::writeSlotColours(const std::vector<std::array<uint8_t, 3>>& colours) {
    DeviceLink& link = commandLink();
    // Fails without a transfer when the link is closed or no key slot table was read at attach;
    // checkLayout must then also pass before the buffer is built.
    if (!link.isOpen() || layout_.keySlotCount() == 0)
        return kLinkFailed;
    int result = checkLayout();
    if (result != kLinkOk)
        return result;
    const std::vector<uint8_t> buffer = layout_.slotColourBuffer(colours);
    return link.writeKeyColours(buffer.data(), buffer.size(), 0, 0);
}

int CZelvixKeyboardDevice::setCustomKeyColour(int position) {
    const LightSetting light = profile_.readLightInfo();
    return setCustomKeyColour(position, light.red, light.green, light.blue);
}

int CZelvixKeyboardDevice::setCustomKeyColour(int position, uint8_t red, uint8_t green, uint8_t blue) {
    return setCustomKeyColours({position}, red, green, blue);
}

int CZelvixKeyboardDevice::setCustomKeyColours(const std::vector<int>& positions, uint8_t red, uint8_t green,
                                               uint8_t blue) {
    // Positions outside 0 to kLedPositions - 1 are skipped; if none remain, nothing is stored or
    // sent. Otherwise the group is rebuilt from the profile with the new colour at each given
    // position, stored with a zero fourth field, saved, shown in the engine and written.
    const int group = profile_.readLightInfo().customGroup;
    std::vector<std::array<uint8_t, 3>> colours = customColoursOfGroup(group);
    bool any = false;
    for (int position : positions) {
        if (position < 0 || static_cast<size_t>(position) >= kLedPositions)
            continue;
        colours[static_cast<size_t>(position)] = {red, green, blue};
        any = true;
    }
    if (!any)
        return kLinkFailed;
    std::vector<CustomColor> stored;
    std::vector<Rgb> preview;
    for (const auto& c : colours) {
        stored.push_back({c[0], c[1], c[2], 0});
        preview.push_back({c[0], c[1], c[2]});
    }
    profile_.writeCustomColors(stored, group);
    saveProfile();
    lighting_.setCustomColours(std::move(preview));
    // One write carries every position: a drag over many keys costs one transfer.
    return writeSlotColours(colours);
}

int CZelvixKeyboardDevice::loadCustomGroup() {
    return writeSlotColours(customColoursOfGroup(profile_.readLightInfo().customGroup));
}

// An out-of-range group is ignored without a result. The group goes into the light info, the
// profile's custom colour group and the mirror before the save; nothing is sent to the device
// here.
void CZelvixKeyboardDevice::setCustomGroup(int group) {
    if (group < 0 || group >= kMaxCustomColorGroups)
        return;
    LightSetting light = profile_.readLightInfo();
    light.customGroup = static_cast<uint8_t>(group);
    profile_.writeLightInfo(light);
    profile_.writeCustomColorGroup(group);
    {
        std::lock_guard guard(mirrorLock_);
        mirror_[mode_record::kCustomGroup] = static_cast<uint8_t>(group);
    }
    saveProfile();
}

// Light thread.

void CZelvixKeyboardDevice::sendSlotFrame(const LedFrame& frame, int count) {
    // Only the host-driven effects reach the keys' LEDs as frames, through the LED slot table.
    if (!lightingPart_.softwareLightingControl() || onReceiverRoute() || layout_.keySlotCount() == 0 ||
        !streamedEffect_)
        return;
    std::array<uint8_t, kKeyPositionCount> slots = layout_.ledSlotMap();
    // encodeSlotFrame fills the member buffer slotFrame_, which each frame overwrites, and
    // offerFrame is handed that buffer.
    encodeSlotFrame(frame, count, slots, layout_.keySlotCount(), slotFrame_);
    lightingPart_.offerFrame(slotFrame_.data(), slotFrame_.size());
}

} // namespace v38
