// Synchronised lighting's effect table: the shared mode of the current device's effect and each
// family's effect for it.
#include "core/lighting/same_lighting.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

TEST(SameLighting, EachFamilyTakesItsOwnEffectForTheSharedMode) {
    struct Case {
        DeviceKindIndex from;
        int effect;
        SyncMode mode;
        int keyboard, mouse, pad, headset; // the effect each family is given
    };
    const Case cases[] = {
        {kKindIndexKeyboard, 4, SyncMode::ColourCycle, 4, 1, 1, 1},
        {kKindIndexKeyboard, 5, SyncMode::Breathing, 5, 2, 2, 2},
        {kKindIndexKeyboard, 23, SyncMode::Flash, 23, 4, 4, 4},
        {kKindIndexMouse, 9, SyncMode::Off, 28, 9, 8, 8},
        {kKindIndexMousePad, 3, SyncMode::Static, 6, 3, 3, 3},
        {kKindIndexHeadset, 8, SyncMode::Off, 28, 9, 8, 8},
        // Effects without a shared counterpart change nothing.
        {kKindIndexKeyboard, 7, SyncMode::None, -1, -1, -1, -1},
        {kKindIndexMouse, 6, SyncMode::None, -1, -1, -1, -1},
        {kKindIndexMousePad, 9, SyncMode::None, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(syncModeOf(c.from, c.effect), c.mode) << c.from << " " << c.effect;
        EXPECT_EQ(syncEffectOf(kKindIndexKeyboard, c.mode), c.keyboard);
        EXPECT_EQ(syncEffectOf(kKindIndexMouse, c.mode), c.mouse);
        EXPECT_EQ(syncEffectOf(kKindIndexMousePad, c.mode), c.pad);
        EXPECT_EQ(syncEffectOf(kKindIndexHeadset, c.mode), c.headset);
    }
}

TEST(SameLighting, TheRecordKeepsEverythingButTheEffect) {
    LightSetting source;
    source.selectItem = 4;
    source.light = 3, source.speed = 1, source.fx = 1, source.multiColor = 1;
    source.red = 10, source.green = 20, source.blue = 30;
    LightSetting expected = source;
    expected.selectItem = 1;
    EXPECT_EQ(sameLightingRecord(kKindIndexMouse, source, SyncMode::ColourCycle), expected);
    EXPECT_EQ(sameLightingRecord(kKindIndexMouse, source, SyncMode::None), source);
}

} // namespace
} // namespace v38

namespace v38 {
namespace {

// The shared frame, stepped with time as a parameter: one tick per 2 ms, a step when the speed's
// tick count is reached.
TEST(SyncLightState, StepsFollowTheSpeedAndBrightnessScalesTheFrame) {
    using namespace std::chrono_literals;
    struct Case {
        SyncMode mode;
        int speed, brightness;
        int ticksPerStep;
        uint32_t firstValue;
    };
    const Case cases[] = {
        {SyncMode::Static, 4, 4, 7, syncLedValue(10, 20, 30, 255)},
        {SyncMode::Static, 0, 2, 28, syncLedValue(10, 20, 30, 135)},
        {SyncMode::Static, 2, 0, 18, syncLedValue(10, 20, 30, 0)},
        {SyncMode::Off, 4, 4, 7, syncLedValue(0, 0, 0, 0)},
        {SyncMode::Breathing, 4, 0, 7, syncLedValue(10, 20, 30, 0)},
    };
    for (const Case& c : cases) {
        SyncLightState state;
        LightSetting light;
        light.light = static_cast<uint8_t>(c.brightness), light.speed = static_cast<uint8_t>(c.speed);
        light.red = 10, light.green = 20, light.blue = 30;
        state.setLighting(c.mode, light);
        Clock::TimePoint now{};
        int loops = 0;
        std::optional<uint32_t> value;
        for (; loops < 100 && !value; ++loops) {
            now += 2ms;
            value = state.advance(now);
        }
        ASSERT_TRUE(value.has_value()) << static_cast<int>(c.mode);
        // The first loop only notes the clock.
        EXPECT_EQ(loops, c.ticksPerStep + 1) << static_cast<int>(c.mode) << " speed " << c.speed;
        EXPECT_EQ(*value, c.firstValue) << static_cast<int>(c.mode);
    }
    // Without a shared mode nothing is drawn.
    SyncLightState idle;
    EXPECT_FALSE(idle.advance(Clock::TimePoint{} + std::chrono::seconds(1)).has_value());
}

} // namespace
} // namespace v38
