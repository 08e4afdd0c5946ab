// EffectSet: what one family's light thread computes: its effect numbers and their frames, how many
// ticks each frame waits for, and whether the area effects run. The engine holds the shared state;
// a family's set adds the effects and state only it has.
#pragma once

#include "core/lighting/light_tables.h"
#include "core/profiles/profile_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace v38 {

// How a light thread counts: clock ticks of 2 ms checked on 1 ms loops (keyboard, mouse), or one step
// per 2 ms loop (mouse pad, headset).
enum class LightForm { Ticks, Steps };

struct EffectName {
    int number;
    const char* name;
};

class EffectSet {
public:
    virtual ~EffectSet() = default;
    virtual LightForm form() const = 0;
    virtual bool runsAreaEffects() const = 0;
    // The effect numbers with a frame of their own, and the programme player's number(s), for listing.
    virtual const std::vector<EffectName>& effectNames() const = 0;
    // Effects without a frame of their own are played by the lighting programme player.
    virtual bool hasFrame(int effect) const = 0;
    virtual void frame(int effect) = 0;
    // Ticks (or steps) from one frame to the next at a speed of 0-4.
    virtual int threshold(int effect, int speed) const = 0;
    // Until an input changes, every further frame equals the last one.
    virtual bool still(int /*effect*/) const { return false; }
    // The effect was applied (from a profile or the device's record); changed when it differs from the
    // one before.
    virtual void effectApplied(bool /*changed*/) {}
    virtual void setAudioLightInfo(const AudioLightSetting& /*info*/) {}
    virtual void feedAudioLevels(const int32_t* /*levels*/, size_t /*count*/) {}
    virtual void feedExternalColour(const uint8_t* /*values*/, size_t /*count*/) {}
    // The colours of the custom colour set (only the keyboard's effects draw them).
    virtual void setCustomColours(std::vector<Rgb> /*colours*/) {}
    // A click of the device, played on the light thread (the mouse's click flash).
    virtual void click() {}
};

} // namespace v38
