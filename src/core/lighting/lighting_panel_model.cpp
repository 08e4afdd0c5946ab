/*
 * Keeps the lighting and music settings the panel shows, turns each choice the person makes into
 * an updated shown value plus the values to send to the device, and tells the listener which
 * LightingPanelChange groups moved. Lighting choices go through changeLight, which applies a
 * lambda to light_, notifies the listener and returns a LightChange. Music choices edit a copy of
 * audio_ and pass it to changeAudio, which stores and returns it whole. Device reports arrive
 * through showLightInfo and showAudioLightInfo, which notify only on differences. jobDone holds
 * stored records back until every job counted by jobPosted has finished.
 */
#include "core/lighting/lighting_panel_model.h"

#include "core/lighting/colour_component.h"
#include "core/operations/operation_table.h"

#include <algorithm>

namespace v38 {

namespace {

using Change = LightingPanelChange;

// Packs an opaque 0xFFRRGGBB value; red 0x12, green 0x34, blue 0x56 gives 0xFF123456.
uint32_t argbOf(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
}

// Which parts of the panel show which fields of LightInfo.
unsigned lightDifferences(const LightSetting& a, const LightSetting& b) {
    // Each group of fields maps to one flag, so settings differing only in speed give Levels
    // alone, and identical settings give 0, which changed() then drops.
    unsigned changes = 0;
    if (a.selectItem != b.selectItem)
        changes |= Change::Effect;
    if (a.light != b.light || a.speed != b.speed || a.fx != b.fx)
        changes |= Change::Levels;
    if (a.red != b.red || a.green != b.green || a.blue != b.blue || a.multiColor != b.multiColor)
        changes |= Change::Colours;
    if (a.zzccLedMode != b.zzccLedMode || a.customGroup != b.customGroup)
        changes |= Change::Extras;
    return changes;
}

} // namespace

// The effect list is taken once for the kind; no member of the class reassigns kind_ or effects_
// afterwards.
LightingPanelModel::LightingPanelModel(DeviceKindIndex kind)
    : kind_(kind), effects_(lightEffectEntries(kind)) {}

// A stored level above the range shows as the maximum: with levelMax() at 4, a stored 7 shows as
// 4. If the light operation is missing, levelMax() is 0 and every level shows as 0.
int LightingPanelModel::brightness() const {
    return std::min<int>(light_.light, levelMax());
}

int LightingPanelModel::speed() const {
    return std::min<int>(light_.speed, levelMax());
}

uint32_t LightingPanelModel::paletteColour() const {
    return argbOf(light_.red, light_.green, light_.blue);
}

// Only the keyboard kind paints keys; the same effect number on another kind returns false.
bool LightingPanelModel::customColoursRun() const {
    return kind_ == kKindIndexKeyboard && effect() == kCustomColourEffect;
}

// Follows the colour type flag: the foreground colour when it is set, the background otherwise.
uint32_t LightingPanelModel::audioColour() const {
    return audioEditsForeground() ? argbOf(audio_.fgRed, audio_.fgGreen, audio_.fgBlue)
                                  : argbOf(audio_.bkRed, audio_.bkGreen, audio_.bkBlue);
}

// The differences are taken before light_ is overwritten; after the assignment they would always
// be zero.
void LightingPanelModel::showLightInfo(const LightSetting& light) {
    const unsigned changes = lightDifferences(light_, light);
    light_ = light;
    changed(changes);
}

void LightingPanelModel::showAudioLightInfo(const AudioLightSetting& audio) {
    // An equal record changes nothing and tells nobody.
    if (audio_ == audio)
        return;
    audio_ = audio;
    changed(Change::Music);
}

void LightingPanelModel::setSeveralDevices(bool several) {
    if (severalDevices_ == several)
        return;
    severalDevices_ = several;
    changed(Change::Sync);
}

void LightingPanelModel::jobDone(const std::optional<LightSetting>& stored,
                                 const std::optional<AudioLightSetting>& storedAudio) {
    // A done report without a matching jobPosted leaves the count at 0 instead of driving it
    // negative.
    if (pendingJobs_ > 0)
        --pendingJobs_;
    // While a newer job is pending, this record is stale and is dropped; only the record of the
    // last job to finish reaches the panel.
    if (pendingJobs_ != 0)
        return;
    if (stored)
        showLightInfo(*stored);
    if (storedAudio)
        showAudioLightInfo(*storedAudio);
}

// Every kind takes its upper bound from the keyboard's light operation, as the brightness
// argument's high value, looked up on each call.
int LightingPanelModel::levelMax() {
    const SettingOperation* light = findOperation(kKindIndexKeyboard, "light");
    return light ? static_cast<int>(light->arguments[kLightBrightness].high) : 0;
}

LightChange LightingPanelModel::changeLight(unsigned changes, const std::function<void(LightSetting&)>& apply,
                                            OperationValues values, const char* operation) {
    // light_ is edited in place, so the panel shows the new value before the device has answered.
    apply(light_);
    // Told even when nothing differs: the control the person used may show what is not stored (a
    // typed 300, a slider past the range) and must show the stored value again.
    changed(changes);
    // The values are moved into the result; operation stays "light" unless a caller passes its
    // own, as the side light does.
    return {operation, std::move(values)};
}

namespace {

// Synchronised lighting ends with a change of the panel's own, not with a colour preset.
OperationValues lightValues(size_t argument, int64_t value) {
    // Every light change carries keep-hold 0; choosePreset overwrites it with 1 afterwards.
    return OperationValues().set(argument, value).set(kLightKeepHold, 0);
}

OperationValues colourValues(uint8_t red, uint8_t green, uint8_t blue) {
    // The colour goes as one 0xRRGGBB integer with multicolour cleared: red 0x12, green 0x34, blue
    // 0x56 gives 0x123456.
    return lightValues(kLightColour, red << 16 | green << 8 | blue).set(kLightMulticolour, 0);
}

} // namespace

std::optional<LightChange> LightingPanelModel::chooseEffect(int effect) {
    // Out-of-range indices and effects the kind hides return nullopt, leaving light_ and the
    // listener untouched.
    if (effect < 0 || static_cast<size_t>(effect) >= effects_.size() ||
        !effects_[static_cast<size_t>(effect)].visible)
        return std::nullopt;
    const auto value = static_cast<uint8_t>(effect);
    return changeLight(
        Change::Effect, [value](LightSetting& light) { light.selectItem = value; },
        lightValues(kLightEffect, value));
}

std::optional<LightChange> LightingPanelModel::chooseSideLight(int mode) {
    // The side light and the custom sets exist only on the keyboard; other kinds get no change.
    if (kind_ != kKindIndexKeyboard || mode < 0 || mode >= kSideLightCount)
        return std::nullopt;
    const auto value = static_cast<uint8_t>(mode);
    // The side light uses its own operation, with the mode as argument 0 and no keep-hold value.
    return changeLight(
        Change::Extras, [value](LightSetting& light) { light.zzccLedMode = value; },
        OperationValues().set(0, value), "side-light");
}

// Changes only what is shown and sends nothing itself; the caller acts on the true result.
bool LightingPanelModel::chooseCustomSet(int group) {
    if (kind_ != kKindIndexKeyboard || group < 0 || group >= kCustomSetCount)
        return false;
    light_.customGroup = static_cast<uint8_t>(group);
    changed(Change::Extras);
    return true;
}

LightChange LightingPanelModel::setBrightness(int value) {
    // Clamped before the cast, so with levelMax() at 4 a typed 300 stores and sends 4, and -5
    // becomes 0.
    const auto level = static_cast<uint8_t>(std::clamp(value, 0, levelMax()));
    return changeLight(
        Change::Levels, [level](LightSetting& light) { light.light = level; },
        lightValues(kLightBrightness, level));
}

LightChange LightingPanelModel::setSpeed(int value) {
    const auto level = static_cast<uint8_t>(std::clamp(value, 0, levelMax()));
    return changeLight(
        Change::Levels, [level](LightSetting& light) { light.speed = level; },
        lightValues(kLightSpeed, level));
}

LightChange LightingPanelModel::setMulticolour(bool on) {
    return changeLight(
        Change::Colours, [on](LightSetting& light) { light.multiColor = on ? 1 : 0; },
        lightValues(kLightMulticolour, on ? 1 : 0));
}

LightChange LightingPanelModel::setDirection(int flag) {
    // Any nonzero flag counts as 1, so -1 and 5 both send 1.
    const uint8_t fx = flag != 0 ? 1 : 0;
    return changeLight(
        Change::Levels, [fx](LightSetting& light) { light.fx = fx; }, lightValues(kLightDirection, fx));
}

LightChange LightingPanelModel::pickColour(uint32_t argb) {
    // The alpha byte is ignored: 0xFF123456 splits into red 0x12, green 0x34, blue 0x56.
    const auto red = static_cast<uint8_t>(argb >> 16), green = static_cast<uint8_t>(argb >> 8),
               blue = static_cast<uint8_t>(argb);
    return changeLight(
        Change::Colours,
        [red, green, blue](LightSetting& light) {
            light.red = red, light.green = green, light.blue = blue;
            // A picked colour turns multicolour off, both in the shown record and in the values
            // sent.
            light.multiColor = 0;
        },
        colourValues(red, green, blue));
}

LightChange LightingPanelModel::choosePreset(uint32_t argb) {
    LightChange change = pickColour(argb);
    // Only keep-hold differs from a palette pick, so a preset does not end synchronised lighting.
    change.values.set(kLightKeepHold, 1);
    return change;
}

std::optional<LightChange> LightingPanelModel::editComponent(int component, std::string_view text) {
    // Components other than 0, 1 and 2 return nullopt without reading the text.
    if (component < 0 || component > 2)
        return std::nullopt;
    const uint8_t value = colourComponentFromText(text);
    // The whole colour goes to the device as the three fields show it.
    const auto apply = [component, value](LightSetting& light) {
        (component == 0 ? light.red : component == 1 ? light.green : light.blue) = value;
        light.multiColor = 0;
    };
    // The colour to send is built on a copy first, so the values carry all three fields with the
    // edited one in place; changeLight then applies the same lambda to light_.
    LightSetting shown = light_;
    apply(shown);
    return changeLight(Change::Colours, apply, colourValues(shown.red, shown.green, shown.blue));
}

AudioLightSetting LightingPanelModel::changeAudio(const AudioLightSetting& audio) {
    // Music is always notified, even for an unchanged setting, so controls showing an unstored
    // value are redrawn.
    audio_ = audio;
    changed(Change::Music);
    return audio_;
}

void LightingPanelModel::setAudioColour(AudioLightSetting& audio, uint32_t argb) const {
    const auto red = static_cast<uint8_t>(argb >> 16), green = static_cast<uint8_t>(argb >> 8),
               blue = static_cast<uint8_t>(argb);
    // The flag read here is the copy's, so a colour type changed in the same edit takes effect.
    if (audio.colorTypeFlags)
        audio.fgRed = red, audio.fgGreen = green, audio.fgBlue = blue;
    else
        audio.bkRed = red, audio.bkGreen = green, audio.bkBlue = blue;
}

AudioLightSetting LightingPanelModel::chooseAudioMode(int mode) {
    AudioLightSetting audio = audio_;
    // An out-of-range mode still stores and notifies the unchanged copy.
    if (mode >= 0 && mode < kAudioModeCount)
        audio.audioMode = static_cast<uint8_t>(mode);
    return changeAudio(audio);
}

AudioLightSetting LightingPanelModel::setAudioSevenColours(bool on) {
    AudioLightSetting audio = audio_;
    audio.sevenColorFlags = on ? 1 : 0;
    return changeAudio(audio);
}

AudioLightSetting LightingPanelModel::chooseAudioColourType(bool foreground) {
    AudioLightSetting audio = audio_;
    audio.colorTypeFlags = foreground ? 1 : 0;
    return changeAudio(audio);
}

AudioLightSetting LightingPanelModel::pickAudioColour(uint32_t argb) {
    AudioLightSetting audio = audio_;
    setAudioColour(audio, argb);
    return changeAudio(audio);
}

AudioLightSetting LightingPanelModel::chooseAudioPreset(uint32_t argb) {
    AudioLightSetting audio = audio_;
    setAudioColour(audio, argb);
    // The seven colours replace the foreground: a colour chosen for it ends them.
    if (audio.colorTypeFlags)
        audio.sevenColorFlags = 0;
    return changeAudio(audio);
}

AudioLightSetting LightingPanelModel::editAudioComponent(int component, std::string_view text) {
    AudioLightSetting audio = audio_;
    // An out-of-range component leaves the copy as it was, but it is still stored and notified.
    if (component >= 0 && component <= 2) {
        const uint8_t value = colourComponentFromText(text);
        const bool fg = audio.colorTypeFlags != 0;
        uint8_t* target = component == 0   ? (fg ? &audio.fgRed : &audio.bkRed)
                          : component == 1 ? (fg ? &audio.fgGreen : &audio.bkGreen)
                                           : (fg ? &audio.fgBlue : &audio.bkBlue);
        *target = value;
        // A background edit keeps the seven colours; only a foreground edit ends them.
        if (fg)
            audio.sevenColorFlags = 0;
    }
    return changeAudio(audio);
}

void LightingPanelModel::changed(unsigned changes) {
    // Zero changes and an unset listener both skip the call.
    if (changes != 0 && listener_)
        listener_->lightingPanelModelChanged(changes);
}

} // namespace v38
