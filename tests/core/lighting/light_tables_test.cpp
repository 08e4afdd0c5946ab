/*
 * Checks the fixed lighting tables. These are the colour wheel, whose entries from 192 on repeat
 * its start, and the breath, wave and pulse curves with their wrapping readers. The file also
 * checks the step helper's wrap-around byte arithmetic. Last come the keyboard layout tables,
 * whose LED entries must be below 170 or a none marker.
 */
#include "core/lighting/keyboard_tables.h"
#include "core/lighting/light_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace v38 {
namespace {

TEST(LightTables, ColourWheelTurnsOnceAndRepeatsItsStart) {
    EXPECT_EQ(ColourWheel[0], (Rgb{255, 1, 0}));
    EXPECT_EQ(ColourWheel[31], (Rgb{255, 255, 0}));
    EXPECT_EQ(ColourWheel[191], (Rgb{255, 0, 0}));
    // Index 192 equals 0 and 255 equals 63, so the entries from 192 onward repeat the first 64.
    EXPECT_EQ(ColourWheel[192], ColourWheel[0]);
    EXPECT_EQ(ColourWheel[255], ColourWheel[63]);
    // Every entry of the turn has one full component.
    for (int i = 0; i < 192; ++i) {
        const Rgb c = ColourWheel[i];
        EXPECT_TRUE(c.red == 255 || c.green == 255 || c.blue == 255) << i;
    }
}

TEST(LightTables, CurvesHaveTheirShapes) {
    // BreathCurve is symmetric over 128 entries, with i matching 127 - i, and peaks at index 63.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(BreathCurve[i], BreathCurve[127 - i]);
    }
    EXPECT_EQ(BreathCurve[63], 255);
    // WaveCurve rises from 22 at index 0 to 255 at index 47 and falls back to 22 at index 95.
    EXPECT_EQ(WaveCurve[0], 22);
    EXPECT_EQ(WaveCurve[47], 255);
    EXPECT_EQ(WaveCurve[95], 22);
    // PulseCurve peaks at index 24 and then decays to a tail of 2, 2, 1, with every entry from 88
    // onward at 0.
    EXPECT_EQ(PulseCurve[24], 255);
    EXPECT_EQ(PulseCurve[25], 248);
    EXPECT_EQ(PulseCurve[85], 2);
    EXPECT_EQ(PulseCurve[86], 2);
    EXPECT_EQ(PulseCurve[87], 1);
    EXPECT_TRUE(std::all_of(PulseCurve.begin() + 88, PulseCurve.end(), [](uint8_t v) { return v == 0; }));
    // Reads past a curve's end wrap instead of leaving the table.
    EXPECT_EQ(pulseAt(192), PulseCurve[0]);
    EXPECT_EQ(pulseAt(193), PulseCurve[1]);
    EXPECT_EQ(breathAt(128), BreathCurve[0]);
}

// step adds in direction 1 and subtracts in direction 0. Going forward, a sum at or above limit
// gives 0, so 95 + 5 with limit 100 gives 0. Going backward, a result at or above limit gives
// limit - step, so 50 - 5 = 45 against limit 40 gives 35.
TEST(LightTables, StepIsTheEffectsByteArithmetic) {
    struct Case {
        bool forward;
        int limit, value, step, expected;
    };
    const Case cases[] = {
        {true, 100, 10, 5, 15},
        {true, 100, 95, 5, 0},
        {true, 100, 97, 5, 0},
        {true, 255, 250, 4, 254},
        {false, 100, 50, 5, 45},
        {false, 40, 50, 5, 35},
        {false, 45, 50, 5, 40},
        // Below 0 in 8-bit arithmetic is outside the range too: the result is limit - step.
        {false, 100, 3, 5, 95},
        {false, 128, 0, 1, 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(step(c.forward ? 1 : 0, c.limit, c.value, c.step), c.expected)
            << c.forward << ' ' << c.limit << ' ' << c.value << ' ' << c.step;
}

// Backward from 0 by 20 with limit 192: 0 - 20 is 236 in 8 bits, which is past the limit, so the
// result is 192 - 20 = 172.
TEST(LightTables, StepWrapsBothWays) {
    struct Case {
        int direction, limit, value, delta, expected;
    };
    const Case cases[] = {
        {0, 128, 0, 1, 127}, {0, 128, 5, 1, 4},    {1, 128, 127, 1, 0}, {1, 192, 190, 1, 191},
        {1, 192, 191, 1, 0}, {0, 192, 0, 20, 172}, {0, 96, 2, 3, 93},   {1, 25, 24, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(step(c.direction, c.limit, c.value, c.delta), c.expected)
            << c.direction << ' ' << c.limit << ' ' << c.value << ' ' << c.delta;
    }
}

TEST(KeyboardTables, EveryLedPositionIsOnTheKeyboardOrMarksNone) {
    using namespace keyboard_tables;
    // kNone marks an empty slot; ColumnTable is checked against 255 instead of kNone.
    auto valid = [](uint8_t led) { return led < 170 || led == kNone; };
    for (const auto& row : KeyGrid) {
        EXPECT_TRUE(std::all_of(row.begin(), row.end(), valid));
    }
    for (const auto& band : DiagonalTable) {
        EXPECT_TRUE(std::all_of(band.begin(), band.end(), valid));
    }
    for (const auto& ray : SweepTable) {
        EXPECT_TRUE(std::all_of(ray.begin(), ray.end(), valid));
    }
    EXPECT_TRUE(std::all_of(ScanOrder.begin(), ScanOrder.end(), valid));
    for (const auto& column : ColumnTable) {
        EXPECT_TRUE(
            std::all_of(column.begin(), column.end(), [](uint8_t led) { return led < 170 || led == 255; }));
    }
    // KeyOrder holds no LED twice: a set built from it is as large as the list itself.
    EXPECT_EQ(std::set<uint8_t>(KeyOrder.begin(), KeyOrder.end()).size(), KeyOrder.size());
}

// Pins the first entries of SparkleList and StaggerLevels and sample SweepTable cells, so any
// change to these values fails here.
TEST(KeyboardTables, CompletedTablesKeepTheirGivenValues) {
    using namespace keyboard_tables;
    const uint8_t sparkleStart[] = {88, 24, 101, 57, 16, 69, 35, 34, 36, 51, 78, 18, 12, 66, 97, 9};
    EXPECT_TRUE(std::equal(std::begin(sparkleStart), std::end(sparkleStart), SparkleList.begin()));
    // 111 distinct values with a maximum of 110 means SparkleList holds every value from 0 to 110
    // at least once.
    std::set<uint8_t> sparkle(SparkleList.begin(), SparkleList.end());
    EXPECT_EQ(sparkle.size(), 111u);
    EXPECT_EQ(*sparkle.rbegin(), 110);

    const uint8_t staggerStart[] = {72,  52,  32,  12,  182, 162, 72, 52, 32, 12,
                                    182, 162, 120, 100, 80,  60,  40, 20, 92};
    EXPECT_TRUE(std::equal(std::begin(staggerStart), std::end(staggerStart), StaggerLevels.begin()));
    EXPECT_TRUE(std::all_of(StaggerLevels.begin(), StaggerLevels.end(), [](uint8_t v) { return v < 192; }));

    EXPECT_EQ(SweepTable[0][3], 51);
    EXPECT_EQ(SweepTable[25][0], 119);
    EXPECT_EQ(SweepTable[25][10], 52);
    EXPECT_EQ(SweepTable[38][2], 108);
    EXPECT_EQ(SweepTable[50][0], 121);
    // Every ray has at least one LED.
    for (const auto& ray : SweepTable) {
        EXPECT_NE(ray[0], kNone);
    }
}

} // namespace
} // namespace v38
