// The light-thread effects of the mouse, the mouse pad and the headset: the shared effects with each
// family's waves and running lights. Numbers without a frame here are played by the programme player.
#pragma once

#include "core/lighting/effect_set.h"
#include "core/lighting/lighting_engine.h"

#include <array>
#include <cstdint>

namespace v38 {

class MouseEffects : public EffectSet {
public:
    explicit MouseEffects(LightingEngine& engine);
    LightForm form() const override { return LightForm::Ticks; }
    bool runsAreaEffects() const override { return false; }
    const std::vector<EffectName>& effectNames() const override;
    bool hasFrame(int effect) const override { return effect >= 0 && effect <= 9; }
    void frame(int effect) override;
    int threshold(int effect, int speed) const override;
    bool still(int effect) const override { return effect == 3 || effect == 9; }
    // A new effect restarts the running light with the ring's first position set.
    void effectApplied(bool changed) override;
    // A click on the wired channel while effect 6 runs.
    void click() override;

private:
    void groupWave();
    void runningLight();
    void clickFlash();

    LightingEngine& e_;
    std::array<uint8_t, 15> pressStates_{};
};

// The mouse pad and the headset share their effects; they differ in the wave's spacing.
class PadEffects : public EffectSet {
public:
    enum class Kind { MousePad, Headset };
    PadEffects(LightingEngine& engine, Kind kind);
    LightForm form() const override { return LightForm::Steps; }
    bool runsAreaEffects() const override { return true; }
    const std::vector<EffectName>& effectNames() const override;
    bool hasFrame(int effect) const override;
    void frame(int effect) override;
    int threshold(int effect, int speed) const override;
    bool still(int effect) const override { return effect == 3 || effect == 8; }

private:
    void ledWave();
    void runningLight(bool pairs);

    LightingEngine& e_;
    Kind kind_;
    bool secondFrame_ = false;
};

} // namespace v38
