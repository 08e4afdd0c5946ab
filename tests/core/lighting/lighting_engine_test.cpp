/*
 * Exercises LightingEngine directly on 15 LEDs, with a ManualClock and a SeededRandom seeded with
 * 7, so that time and randomness repeat. Settings go through lightValuesOf and setValues, which
 * take brightness and speed past 4 as 4. Effect calls such as breathing, staticLight and flash
 * write engine.frame(), which the tests then read. The fade, ring, LED value, programme and
 * area-list paths are each driven by hand.
 */
#include "core/lighting/lighting_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace v38 {
namespace {

using std::chrono::milliseconds;

struct EngineFixture : ::testing::Test {
    ManualClock clock;
    SeededRandom random{7};
    // Declared after clock and random, so both are constructed before the engine that is given
    // them.
    LightingEngine engine{15, clock, random};

    // Uses the fixed colour 0x10, 0x20, 0x30 so that static output can be checked byte by byte.
    void setValues(int effect, int brightness, int speed, bool multi = false) {
        LightSetting s;
        s.selectItem = static_cast<uint8_t>(effect);
        s.light = static_cast<uint8_t>(brightness);
        s.speed = static_cast<uint8_t>(speed);
        s.multiColor = multi;
        s.red = 0x10;
        s.green = 0x20;
        s.blue = 0x30;
        engine.setValues(lightValuesOf(s));
    }
};

// With brightness 0, every LED stays at intensity 0 across 300 breathing steps, even with
// multicolour on.
TEST_F(EngineFixture, BreathingAtBrightnessZeroIsDarkThroughAWholeBreath) {
    setValues(2, 0, 2, true);
    for (int i = 0; i < 300; ++i) {
        engine.breathing();
        for (int led = 0; led < engine.ledCount(); ++led) {
            ASSERT_EQ(engine.frame()[led].intensity, 0);
        }
    }
}

// Brightness 200 and speed 77 are both stored as 4; static light at brightness 4 gives intensity
// 255 with the set colour.
TEST_F(EngineFixture, BrightnessAndSpeedBeyondFourAreTakenAsFour) {
    setValues(3, 200, 77);
    EXPECT_EQ(engine.values().brightness, 4);
    EXPECT_EQ(engine.values().speed, 4);
    engine.staticLight();
    EXPECT_EQ(engine.frame()[0], (LedColour{0x10, 0x20, 0x30, 255}));
}

// Milliseconds between the flash's toggles over 12 s of frames every 10 ms.
std::vector<int64_t> toggleGaps(LightingEngine& engine, ManualClock& clock) {
    std::vector<int64_t> toggles;
    uint8_t last = 0;
    for (int t = 0; t < 12000; t += 10) {
        engine.flash();
        uint8_t now = engine.frame()[0].intensity;
        if (t == 0 || now != last)
            toggles.push_back(t);
        last = now;
        clock.advance(milliseconds(10));
    }
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < toggles.size(); ++i)
        gaps.push_back(toggles[i] - toggles[i - 1]);
    return gaps;
}

// Speed 4 toggles every 1400 ms. Speed 0 toggles every 5600 ms, so only 0, 5600 and 11200 fit in
// 12 s and two gaps come back.
TEST_F(EngineFixture, FlashTogglesEveryPeriodOfItsSpeed) {
    setValues(4, 4, 4);
    for (int64_t gap : toggleGaps(engine, clock)) {
        EXPECT_EQ(gap, 1400);
    }
    // The clock is not rewound here and stands at 12000 ms; only the engine state is reset between
    // the runs.
    engine.resetState();
    setValues(4, 4, 0);
    std::vector<int64_t> slow = toggleGaps(engine, clock);
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[0], 5600);
}

// fadeLedLevel lowers a level by a step that depends on the profile. Profile 0 takes 200 to 160
// and 17 to 9 but 16 only to 15, profile 29 takes 150 to 105, and a level of 0 stays at 0.
TEST_F(EngineFixture, FadeProfilesStepByLevel) {
    struct Case {
        int profile, level, expected;
    };
    const Case cases[] = {
        {0, 200, 160}, {0, 64, 34},    {0, 32, 17},  {0, 17, 9},   {0, 16, 15},
        {0, 0, 0},     {29, 150, 105}, {29, 96, 66}, {29, 40, 30}, {29, 20, 15},
        {29, 3, 2},    {5, 200, 160},  {5, 32, 22},  {5, 17, 9},   {5, 1, 0},
    };
    for (const Case& c : cases) {
        engine.state().levels[0] = static_cast<uint8_t>(c.level);
        engine.fadeLedLevel(0, c.profile);
        EXPECT_EQ(engine.state().levels[0], c.expected) << c.profile << ' ' << c.level;
    }
}

// rotateRing(1) moves entries up one index and rotateRing(0) moves them down, wrapping at
// kRingSize; two downward turns carry index 1 through 0 to the last slot.
TEST_F(EngineFixture, RingRotatesBothWays) {
    engine.state().ring[0] = 1;
    engine.rotateRing(1);
    EXPECT_EQ(engine.state().ring[1], 1);
    engine.rotateRing(0);
    engine.rotateRing(0);
    EXPECT_EQ(engine.state().ring[LightingEngine::kRingSize - 1], 1);
}

// For this 15-LED engine, 15 and -1 are outside 0 to 14, so writes to them are ignored and reads
// give 0.
TEST_F(EngineFixture, LedValuesOutOfRangeAreIgnored) {
    engine.setLedValue(3, 0x11223344);
    EXPECT_EQ(engine.getLedValue(3), 0x11223344u);
    engine.setLedValue(15, 0xFFFFFFFF);
    engine.setLedValue(-1, 0xFFFFFFFF);
    EXPECT_EQ(engine.getLedValue(15), 0u);
    EXPECT_EQ(engine.getLedValue(-1), 0u);
}

// playProgramme returns true on an empty programme and clears the frame that fillAll had set.
TEST_F(EngineFixture, EmptyProgrammeShowsOff) {
    engine.fillAll({1, 2, 3}, 200);
    engine.loadProgramme({});
    EXPECT_TRUE(engine.playProgramme(1, true));
    for (int led = 0; led < engine.ledCount(); ++led) {
        EXPECT_EQ(engine.frame()[led], LedColour{});
    }
}

// Each step lasts its 100 ms and the programme loops: red at 0 ms, green at 100 ms and red again
// at 200 ms.
TEST_F(EngineFixture, ProgrammeMovesOnAfterEachEntrysTime) {
    LightEffectStep red{};
    red.mode = 1;
    red.brightness = 4;
    red.speed = 4;
    red.red = 255;
    red.time = 100;
    LightEffectStep green = red;
    green.red = 0;
    green.green = 255;
    engine.loadProgramme({red, green});
    auto colourAt = [&](int ms) {
        clock.set(Clock::TimePoint(milliseconds(ms)));
        for (int i = 0; i < 7; ++i)
            engine.playProgramme(1, true);
        return engine.frame()[0];
    };
    EXPECT_EQ(colourAt(0).red, 255);
    EXPECT_EQ(colourAt(100).green, 255);
    EXPECT_EQ(colourAt(200).red, 255);
}

// A 400-entry list is longer than the 15 LEDs, so only the first 15 entries count; each is shown
// as 0x80 red at 255, since brightness 9 is taken as 4.
TEST_F(EngineFixture, AreaListUsesOnlyTheCommonPart) {
    LightSetting entry;
    entry.selectItem = 1;
    entry.light = 9; // out of range: taken as 4
    entry.red = 0x80;
    entry.present = 1;
    std::vector<LightSetting> longList(400, entry);
    engine.loadAreaList(longList);
    engine.applyAreaEffects();
    for (int led = 0; led < engine.ledCount(); ++led) {
        EXPECT_EQ(engine.frame()[led], (LedColour{0x80, 0, 0, 255}));
    }

    engine.off();
    // The default middle entry has present unset, so LED 1 keeps what off() left; LED 3 lies
    // beyond the three-entry list and also stays dark.
    engine.loadAreaList({entry, LightSetting{}, entry});
    engine.applyAreaEffects();
    EXPECT_EQ(engine.frame()[0].intensity, 255);
    EXPECT_EQ(engine.frame()[1].intensity, 0); // absent entry: not overridden
    EXPECT_EQ(engine.frame()[2].intensity, 255);
    EXPECT_EQ(engine.frame()[3].intensity, 0);
    EXPECT_TRUE(engine.areaStill());
}

} // namespace
} // namespace v38
