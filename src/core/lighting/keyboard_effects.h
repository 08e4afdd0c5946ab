// KeyboardEffects: the keyboard's thirty effects over its 170 LED positions, with the wave maps, the
// scripted stages, press states, staggered phases, the music effect (29) and the externally coloured
// effect (30). Effect 20 and any number without a frame here are played by the programme player.
#pragma once

#include "core/lighting/effect_set.h"
#include "core/lighting/lighting_engine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace v38 {

class KeyboardEffects : public EffectSet {
public:
    static constexpr int kBands = 25;
    static constexpr int kLeds = 170;

    explicit KeyboardEffects(LightingEngine& engine);

    LightForm form() const override { return LightForm::Ticks; }
    bool runsAreaEffects() const override { return true; }
    const std::vector<EffectName>& effectNames() const override;
    bool hasFrame(int effect) const override;
    void frame(int effect) override;
    int threshold(int effect, int speed) const override;
    bool still(int effect) const override;
    void effectApplied(bool changed) override;
    void setAudioLightInfo(const AudioLightSetting& info) override { audio_ = info; }
    void feedAudioLevels(const int32_t* levels, size_t count) override;
    void feedExternalColour(const uint8_t* values, size_t count) override;

    // The custom colour group shown by effect 19 (loaded into the frame by its initialiser).
    void setCustomColours(std::vector<Rgb> colours) override { customColours_ = std::move(colours); }

    // Reset and the effect's initialiser.
    void resetAndInitialise();
    // Sets the LED's grid cell in all four wave maps; nothing for an LED off the grid.
    void seedWave(int led);
    void applyWaveMaps();
    void moveWaveMaps();
    void clearAndSlideWaveMaps();

    using WaveMap = std::array<uint8_t, 23>;
    const std::array<WaveMap, 4>& waveMaps() const { return maps_; }
    std::array<WaveMap, 4>& waveMaps() { return maps_; }
    int stage() const { return stage_; }
    // Press states: 0 idle, 1 rising, 2 falling.
    void setPressState(int led, uint8_t state);
    const std::array<int32_t, kBands>& storedLevels() const { return levels_; }

    // Bar value of a level: 600 - v x 600 / 2000 in 64-bit arithmetic, saturated so that sums and
    // products of bar values stay well within 32 bits; negative for a level above 2000.
    static int64_t barValue(int64_t level);

private:
    LightingEngine& e_;
    LightingEngine::State& s() { return e_.state(); }
    uint8_t brightness() const { return e_.brightnessScale(); }
    void paint(int led, Rgb colour, uint8_t intensity);
    void paintLevel(int led);

    void columnWave(int perColumn, bool pulse);
    void keyOrderWave();
    void fixedRainbowBreathing();
    void diagonalStatic();
    void pressFrames();
    void rippleFrame();
    void streakFrame();
    void sparkle();
    void colourRun();
    void rowWave();
    void middleRings();
    void scriptedShow();
    void pulseBreathing(bool stagger15);
    void cornerWaves();
    void presetColour();
    void diagonalRainbow();
    void customColoursFrame();
    void scanner();
    void sweep();
    void externalColour();

    void staggerColourIndices();
    void staggerColumns15();
    void staggerColumns22();

    // Music (keyboard_music.cpp).
    void music();
    void musicBars0();
    void musicBars1();
    void musicBars4();
    void musicBars5();
    void musicBars6();
    void musicWaves2();
    void musicDiagonal3();
    Rgb litColour(int index) const;
    Rgb backgroundColour() const { return {audio_.bkRed, audio_.bkGreen, audio_.bkBlue}; }
    int64_t modeBar(int64_t level) const;
    // Draws one grid cell of a bar mode; tipLed is the tip-side neighbour (170 for none or a cell
    // that always fades).
    void musicCell(int led, int tipLed, int tipThreshold, bool on, Rgb lit);

    std::array<WaveMap, 4> maps_{};
    int stage_ = 0;
    bool scannerReversed_ = true;
    std::array<uint8_t, kLeds> pressStates_{};
    std::array<uint8_t, kLeds> secondPhases_{};
    std::vector<Rgb> customColours_;
    AudioLightSetting audio_;
    std::array<int32_t, kBands> levels_{};
    std::array<bool, 23> holdFlags_{};
    int bandOffset_ = 0;
    int musicFrames_ = 0;
    int64_t waveTotal_ = 0;
    Rgb external_;
};

} // namespace v38
