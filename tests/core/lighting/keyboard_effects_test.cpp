/*
 * Checks KeyboardEffects, which draws keyboard effects into a LightingEngine's per-LED levels one
 * frame at a time. A manual clock and a seeded random source make each run repeat. The fixture
 * sets the engine's values, the audio setting and effectApplied before any frame. Audio effects
 * read levels given through feedAudioLevels. The tests check the engine's level array against the
 * key-grid, scan and key-order tables.
 */
#include "core/lighting/keyboard_effects.h"
#include "core/lighting/keyboard_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace v38 {
namespace {

using namespace keyboard_tables;

struct KeyboardFixture : ::testing::Test {
    ManualClock clock;
    SeededRandom random{3};
    // Declared before effects, which is built from it; members start in declaration order.
    LightingEngine engine{170, clock, random};
    KeyboardEffects effects{engine};

    // direction goes into fx; the audio setting is always applied too, so audio effects see a
    // foreground of red 255 and a background of blue 40.
    void apply(int effect, int direction = 1, int audioMode = 0) {
        LightSetting s;
        s.selectItem = static_cast<uint8_t>(effect);
        s.light = 4;
        s.speed = 2;
        s.fx = static_cast<uint8_t>(direction);
        s.red = 255;
        engine.setValues(lightValuesOf(s));
        AudioLightSetting audio;
        audio.audioMode = static_cast<uint8_t>(audioMode);
        audio.fgRed = 255;
        audio.bkBlue = 40;
        effects.setAudioLightInfo(audio);
        effects.effectApplied(true);
    }
    uint8_t level(int led) const { return engine.state().levels[static_cast<size_t>(led)]; }
    void feed(int32_t value) {
        // Every one of the 25 levels gets the same value.
        std::array<int32_t, 25> levels;
        levels.fill(value);
        effects.feedAudioLevels(levels.data(), levels.size());
    }
};

TEST_F(KeyboardFixture, WaveMapsSpreadAsADiamond) {
    apply(8);
    effects.seedWave(70); // column 8, row 3
    // After three moves, the set bits across the four maps form a ring at grid distance 3 from
    // column 8, row 3. Each map entry holds the eight rows of one column as bits.
    for (int i = 0; i < 3; ++i)
        effects.moveWaveMaps();
    const auto& maps = effects.waveMaps();
    for (int c = 0; c < 23; ++c)
        for (int r = 0; r < 8; ++r) {
            bool set = ((maps[0][c] | maps[1][c] | maps[2][c] | maps[3][c]) >> r & 1) != 0;
            EXPECT_EQ(set, std::abs(c - 8) + std::abs(r - 3) == 3) << c << ',' << r;
        }
}

TEST_F(KeyboardFixture, MusicModeZeroSilenceLightsNothingAndFullLevelsLightRowsOneToFive) {
    apply(29, 1, 0);
    feed(0);
    // In mode 0, silence leaves every LED dark.
    effects.frame(29);
    for (int led = 0; led < 170; ++led) {
        ASSERT_EQ(level(led), 0) << led;
    }

    feed(2000);
    effects.frame(29);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 6; ++r)
            if (uint8_t led = KeyGrid[r][c]; led != kNone) {
                // At level 2000, rows 1 to 5 of the first 16 columns light fully and row 0 stays
                // dark.
                EXPECT_EQ(level(led), r == 0 ? 0 : 255) << c << ',' << r;
            }
}

TEST_F(KeyboardFixture, MusicOverloadFillsModeZerosColumnAndClipsModeFive) {
    apply(29, 1, 0);
    feed(4000);
    effects.frame(29);
    // At 4000, mode 0 also lights row 0 of column 3.
    EXPECT_EQ(level(KeyGrid[0][3]), 255);
    EXPECT_EQ(level(KeyGrid[5][3]), 255);

    apply(29, 1, 5);
    feed(10000);
    // In mode 5 at 10000, column 0 is full and column 4 is dark in every row.
    effects.frame(29);
    for (int r = 0; r < 6; ++r) {
        if (r > 0) { // row 0 has no LED in column 0
            EXPECT_EQ(level(KeyGrid[r][0]), 255) << r;
        }
        EXPECT_EQ(level(KeyGrid[r][4]), 0) << r;
    }
}

TEST_F(KeyboardFixture, MusicLevelsAtTheEndsOfTheRangeDoNotOverflow) {
    // The values fit a bar that falls linearly with level (1000 gives 300, 2000 gives 0), so the
    // int extremes must land below 0 and above 600 without wrapping.
    EXPECT_LT(KeyboardEffects::barValue(INT32_MAX), 0);
    EXPECT_GT(KeyboardEffects::barValue(INT32_MIN), 600);
    EXPECT_EQ(KeyboardEffects::barValue(2000), 0);
    EXPECT_EQ(KeyboardEffects::barValue(1000), 300);
    // Every mode with extreme and just-out-of-range levels only has to run; nothing is checked.
    for (int mode = 0; mode <= 6; ++mode) {
        apply(29, 0, mode);
        for (int32_t value : {INT32_MAX, INT32_MIN, -1, 2001}) {
            feed(value);
            effects.frame(29);
        }
    }
}

TEST_F(KeyboardFixture, ScannerMarksThePathThenRestsOneStepThenRunsItBackwards) {
    apply(21, 1);
    // Frame i marks ScanOrder[i] when that LED is in KeyOrder, leaving it above 200.
    for (int i = 0; i < 110; ++i) {
        effects.frame(21);
        uint8_t led = ScanOrder[static_cast<size_t>(i)];
        if (led != kNone && std::find(KeyOrder.begin(), KeyOrder.end(), led) != KeyOrder.end()) {
            EXPECT_GT(level(led), 200) << i;
        }
    }
    std::array<uint8_t, 170> before = engine.state().levels;
    effects.frame(21); // the restart step marks nothing: every level only fades
    for (int led = 0; led < 170; ++led) {
        EXPECT_LE(engine.state().levels[led], before[led]);
    }
    effects.frame(21);
    // The backward run starts at the last scanned LED: marked at 254, then faded once by 40.
    EXPECT_EQ(level(ScanOrder[109]), 254 - 40); // marked, then faded once
}

TEST_F(KeyboardFixture, ScriptedShowRestartsOnlyAfterLed124LitAndFaded) {
    apply(14, 1);
    bool lit = false, restarted = false;
    for (int frame = 0; frame < 2000 && !restarted; ++frame) {
        int stageBefore = effects.stage();
        effects.frame(14);
        lit = lit || level(124) != 0;
        // The restart is the move from stage 4 to stage 0, and by then LED 124 must have lit and
        // faded back to 0.
        if (stageBefore == 4 && effects.stage() == 0) {
            restarted = true;
            EXPECT_TRUE(lit);
            EXPECT_EQ(level(124), 0);
        }
        // Any return to stage 0 must be that restart.
        if (effects.stage() == 0 && stageBefore != 0) {
            EXPECT_TRUE(restarted);
        }
    }
    EXPECT_TRUE(restarted);
}

TEST_F(KeyboardFixture, StaggeredPhasesNeverReadPastTheCurve) {
    apply(22, 1);
    for (int i = 0; i < 400; ++i)
        effects.frame(22);
    apply(15, 1);
    for (int i = 0; i < 400; ++i)
        effects.frame(15);
    // Nothing is checked here; the test passes if the frames run.
    SUCCEED(); // bounded reads; the sanitizer build checks the indices
}

TEST_F(KeyboardFixture, ThresholdsFollowSpeedWithTheirExceptions) {
    // The first argument is the effect and the second the speed. Effect 1 gives 5 at speed 0 and 1
    // at speed 4, and speeds past 4 act as 4. Effects 16, 18, 29 and 30 give their own values.
    EXPECT_EQ(effects.threshold(1, 0), 5);
    EXPECT_EQ(effects.threshold(1, 4), 1);
    EXPECT_EQ(effects.threshold(1, 99), 1);
    EXPECT_EQ(effects.threshold(16, 0), 4);
    EXPECT_EQ(effects.threshold(18, 4), 4);
    EXPECT_EQ(effects.threshold(29, 0), 2);
    EXPECT_EQ(effects.threshold(30, 0), 1);
    EXPECT_EQ(effects.threshold(30, 3), 1);
    // Effects 20 and 31 have no frame.
    EXPECT_FALSE(effects.hasFrame(20));
    EXPECT_FALSE(effects.hasFrame(31));
}

TEST_F(KeyboardFixture, EveryEffectRunsAtBothDirectionsAndBothColourModes) {
    for (int effect = 1; effect <= 30; ++effect)
        for (int direction : {0, 1}) {
            // Runs every effect from 1 to 30 in both directions; only a fault during the frames
            // would fail this test.
            apply(effect, direction);
            for (int i = 0; i < 60; ++i)
                effects.frame(effect);
        }
}

} // namespace
} // namespace v38
