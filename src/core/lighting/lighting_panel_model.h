// LightingPanelModel: everything one device's lighting panel shows, and the rules by which the person's
// choices change it: the kind's effect list and slider ranges, the groups each effect enables, shows and
// names, the colour the palette shows, the music section, and which stored record the panel may show
// while its own device jobs run. The widget draws it, hands the changes it returns to the device, and
// re-reads only the parts its listener is told changed (LightingPanelChange flags). Window thread only.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/lighting/light_panel_rules.h"
#include "core/lighting/lighting_panel_state.h"
#include "core/operations/setting_operation.h"
#include "core/profiles/profile_records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace v38 {

// A change of the device's LightInfo the panel asks for: the table's operation and the values that
// carry it ("light" with a keep-hold value of 0 ends synchronised lighting for the device, as v38ctl
// does; a colour preset keeps it).
struct LightChange {
    const char* operation = "light";
    OperationValues values;
};

class LightingPanelModelListener {
public:
    virtual ~LightingPanelModelListener() = default;
    virtual void lightingPanelModelChanged(unsigned changes) = 0;
};

class LightingPanelModel {
public:
    // Brightness and speed index five-entry tables.
    // The brightness and speed ranges are the light operation's.
    static int levelMax();
    static constexpr int kCustomSetCount = 5;
    static constexpr int kSideLightCount = 4;
    static constexpr int kAudioModeCount = 7;
    static constexpr int kCustomColourEffect = 19;
    // The music mode that draws without colours of its own.
    static constexpr int kAudioModeNoColours = 3;

    explicit LightingPanelModel(DeviceKindIndex kind);

    void setListener(LightingPanelModelListener* listener) { listener_ = listener; }

    // Ranges.
    DeviceKindIndex kind() const { return kind_; }
    const std::vector<LightEffectEntry>& effects() const { return effects_; }
    int brightnessMax() const { return levelMax(); }
    int speedMax() const { return levelMax(); }

    // The lighting as shown.
    const LightSetting& light() const { return light_; }
    int effect() const { return light_.selectItem; }
    // A stored 7 shows (and is written back) as 4.
    int brightness() const;
    int speed() const;
    // 0xFFRRGGBB of LightInfo's colour: the palette, the swatch and the edits show it.
    uint32_t paletteColour() const;
    // The groups of the shown effect.
    LightPanelLayout layout() const { return lightPanelLayout(kind_, effect()); }
    DirectionTextIds directionTexts() const { return directionTextIds(layout().texts); }
    bool severalDevices() const { return severalDevices_; }
    // The synchronised lighting button: offered by the effect and with another device to follow.
    bool syncOffered() const { return severalDevices_ && layout().sync; }
    // While the keyboard's custom colour effect runs, keys chosen on the picture take the colour.
    bool customColoursRun() const;

    // The music section as shown.
    const AudioLightSetting& audio() const { return audio_; }
    bool audioEditsForeground() const { return audio_.colorTypeFlags != 0; }
    // The colour the music controls edit: the foreground or the background.
    uint32_t audioColour() const;
    bool audioColoursEnabled() const { return audio_.audioMode != kAudioModeNoColours; }

    // What the device says. Only the parts that differ are told.
    void showLightInfo(const LightSetting& light);
    void showAudioLightInfo(const AudioLightSetting& audio);
    void setSeveralDevices(bool several);

    // The panel's device jobs: a stored record is shown only when no later job of the panel is pending
    // (showing an older record would undo what the person just did).
    void jobPosted() { ++pendingJobs_; }
    void jobDone(const std::optional<LightSetting>& stored,
                 const std::optional<AudioLightSetting>& storedAudio);
    int pendingJobs() const { return pendingJobs_; }

    // The person's choices: each changes what is shown and returns the change for the device (none when
    // there is nothing to do).
    std::optional<LightChange> chooseEffect(int effect);
    std::optional<LightChange> chooseSideLight(int mode);
    // The custom colour set the keyboard is asked for; false when out of range.
    bool chooseCustomSet(int group);
    LightChange setBrightness(int value);
    LightChange setSpeed(int value);
    LightChange setMulticolour(bool on);
    LightChange setDirection(int flag);
    // A colour from the palette ends synchronised lighting; a preset keeps it.
    LightChange pickColour(uint32_t argb);
    LightChange choosePreset(uint32_t argb);
    // A typed component (0 red, 1 green, 2 blue); the edit then shows the stored value. Nullopt for
    // another component.
    std::optional<LightChange> editComponent(int component, std::string_view text);

    // The music section's choices; each returns the whole setting to store.
    AudioLightSetting chooseAudioMode(int mode);
    AudioLightSetting setAudioSevenColours(bool on);
    AudioLightSetting chooseAudioColourType(bool foreground);
    AudioLightSetting pickAudioColour(uint32_t argb);
    // A preset or a typed component on the foreground takes the seven colours off.
    AudioLightSetting chooseAudioPreset(uint32_t argb);
    AudioLightSetting editAudioComponent(int component, std::string_view text);

private:
    LightChange changeLight(unsigned changes, const std::function<void(LightSetting&)>& apply,
                            OperationValues values, const char* operation = "light");
    AudioLightSetting changeAudio(const AudioLightSetting& audio);
    void setAudioColour(AudioLightSetting& audio, uint32_t argb) const;
    void changed(unsigned changes);

    DeviceKindIndex kind_;
    std::vector<LightEffectEntry> effects_;
    LightSetting light_;
    AudioLightSetting audio_;
    bool severalDevices_ = false;
    int pendingJobs_ = 0;
    LightingPanelModelListener* listener_ = nullptr;
};

} // namespace v38
