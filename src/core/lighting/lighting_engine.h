// LightingEngine: the lighting state every device computes its frames from, with the effects all
// families share, fading, the running-light ring, the lighting programme player and the per-LED area
// effects. One engine per device; the family's effect set adds its own effects on top. The engine has
// no lock: its owner (DeviceLighting) serialises the light thread and the operations that change it.
#pragma once

#include "core/lighting/led_frame.h"
#include "core/lighting/light_tables.h"
#include "core/lighting/random_source.h"
#include "core/platform/clock.h"
#include "core/profiles/profile_records.h"

#include <array>
#include <cstdint>
#include <vector>

namespace v38 {

// The LightInfo values the effects read, bounded on the way in.
struct LightValues {
    uint8_t effect = 0;
    uint8_t brightness = 0; // 0-4
    uint8_t speed = 0;      // 0-4, 0 slowest
    uint8_t direction = 0;
    uint8_t multiColour = 0;
    Rgb colour;
    uint8_t extraLedMode = 0;
    uint8_t customGroup = 0;
    uint8_t previousEffect = 0;
};

LightValues lightValuesOf(const LightSetting& setting);

class LightingEngine {
public:
    static constexpr int kRingSize = 23;

    LightingEngine(int ledCount, Clock& clock, RandomSource& random);

    int ledCount() const { return ledCount_; }
    Clock& clock() const { return clock_; }
    RandomSource& random() const { return random_; }
    // Milliseconds of the engine's clock, as the blinking effects note them.
    uint32_t nowMs() const;

    void setValues(const LightValues& values) { values_ = values; }
    const LightValues& values() const { return values_; }
    uint8_t brightnessScale() const { return BrightnessScale[values_.brightness]; }

    LedFrame& frame() { return frame_; }
    const LedFrame& frame() const { return frame_; }
    // Out-of-range indices are ignored; reads give 0.
    void setLedValue(int led, uint32_t value);
    uint32_t getLedValue(int led) const;
    void setLed(int led, Rgb colour, uint8_t intensity) {
        frame_[static_cast<size_t>(led)] = {colour.red, colour.green, colour.blue, intensity};
    }
    void fillAll(Rgb colour, uint8_t intensity);
    // The wheel colour at index with the multicolour flag, the LightInfo colour without.
    Rgb wheelOrColour(int index) const { return values_.multiColour ? wheelAt(index) : values_.colour; }

    // Phases, counters and per-LED arrays back to zero; the blinking effects start with a toggle.
    void resetState();

    void fadeLedLevel(int led, int profile);
    void rotateRing(int direction);

    // The shared effects.
    void breathing();
    void breathingFourColours();
    void staticLight();
    void spectrum();
    void flash();
    void flashFourColours();
    void off();

    // The lighting programme: replacing it restarts it at its first entry.
    void loadProgramme(std::vector<LightEffectStep> steps);
    size_t programmeLength() const { return programme_.size(); }
    // One loop of the player with the light-thread ticks since its last loop (tickedNow: one of them
    // fell on this loop, the one a new entry starts counting with). True when it drew.
    bool playProgramme(int ticks, bool tickedNow);
    // Light-thread ticks until the player draws next, and the time its entry ends or a flash entry
    // toggles; both ignored for an empty programme, which is still.
    int programmeTicksToFrame() const;
    uint32_t programmeDeadlineMs() const;

    // The per-LED area list: entries beyond the LED count are ignored, LEDs beyond the list have none.
    void loadAreaList(const std::vector<LightSetting>& list);
    // One loop of the area effects over the LEDs with an enabled entry.
    void applyAreaEffects();
    bool hasAreaEntries() const { return areaEntries_ > 0; }
    // Only static and off entries: applying them again changes nothing.
    bool areaStill() const { return areaAnimated_ == 0; }

    // Effect state, read and written by the effect sets.
    struct State {
        uint8_t phase = 0;
        uint8_t colourIndex = 0;
        uint16_t subCounter = 0;
        bool on = false;
        bool stamped = false;
        uint32_t stamp = 0;
        std::array<uint8_t, kMaxEngineLeds> levels{};
        std::array<uint8_t, kMaxEngineLeds> colourIndices{};
        std::array<uint8_t, kRingSize> ring{};
    };
    State& state() { return state_; }
    const State& state() const { return state_; }

private:
    struct AreaLed {
        LightSetting entry;
        bool enabled = false;
        uint8_t phase = 0, colourIndex = 0, counter = 0;
        bool on = false, stamped = false;
        uint32_t stamp = 0;
    };
    struct Programme {
        size_t entry = 0;
        int ticks = 0;
        uint32_t entryStart = 0;
        uint8_t phase = 0, colourIndex = 0;
        bool on = false, stamped = false;
        uint32_t stamp = 0;
    };

    void breatheWith(bool fourColours);
    void flashWith(bool fourColours);
    // True when the flash period has passed since the last toggle (or there was none); notes the time.
    bool flashDue(bool& stamped, uint32_t& stamp, int speed);
    void startProgrammeEntry(size_t entry);
    void drawProgrammeEntry(const LightEffectStep& entry);

    int ledCount_;
    Clock& clock_;
    RandomSource& random_;
    LightValues values_;
    LedFrame frame_{};
    State state_;
    std::vector<LightEffectStep> programme_;
    Programme player_;
    std::array<AreaLed, kMaxEngineLeds> area_{};
    int areaEntries_ = 0;
    int areaAnimated_ = 0;
};

} // namespace v38
