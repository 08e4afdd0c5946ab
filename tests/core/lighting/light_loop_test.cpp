/*
 * Tests the lighting loop's timing. Frames from runLightFrames for a device kind, effect and speed
 * land at fixed millisecond times. A loop run only at the times nextDue names gives the same
 * frames as one run on every tick. Still effects stop scheduling once one frame has been computed.
 * Each test drives a ManualClock, so the times are exact. DeviceLighting owns the engine and the
 * loop, which are reached through withEngine, and the tests call loop.start before asking nextDue
 * or runLoop.
 */
#include "core/lighting/device_lighting.h"
#include "core/lighting/frame_run.h"

#include <gtest/gtest.h>

#include <vector>

namespace v38 {
namespace {

using std::chrono::milliseconds;

// Builds a one-colour record with multicolour set and red at 255, with brightness 4 unless given;
// the uint8_t casts keep only the low 8 bits of any larger value.
LightSetting lightSetting(int effect, int speed, int brightness = 4) {
    LightSetting s;
    s.selectItem = static_cast<uint8_t>(effect);
    s.speed = static_cast<uint8_t>(speed);
    s.light = static_cast<uint8_t>(brightness);
    s.multiColor = 1;
    s.red = 255;
    return s;
}

// Returns the clock time in ms of each of the first count frames for one effect at one speed,
// using the kind's own LED count; the frame contents and the third callback argument are ignored.
std::vector<int64_t> frameTimes(DeviceKindIndex kind, int effect, int speed, int count) {
    ManualClock clock;
    DeviceLighting lighting(kind, deviceKind(kind).lightCount, clock);
    lighting.applyLightInfo(lightSetting(effect, speed), true);
    std::vector<int64_t> times;
    runLightFrames(lighting, clock, count, [&](int64_t ms, const LedFrame&, int) { times.push_back(ms); });
    return times;
}

// Every expected time is an even multiple of a per-case period. Keyboard effect 1 gives 10 ms at
// speed 0 and 2 ms at speed 4, while mouse effect 2 gives 56 ms and 14 ms, so speed shortens the
// period by a different factor per effect.
TEST(LightLoop, FramesComeEveryThresholdOfTwoMillisecondTicksOrSteps) {
    struct Case {
        DeviceKindIndex kind;
        int effect, speed;
        std::vector<int64_t> expected;
    };
    const Case cases[] = {
        {kKindIndexKeyboard, 1, 0, {10, 20, 30}}, {kKindIndexKeyboard, 1, 4, {2, 4, 6}},
        {kKindIndexKeyboard, 16, 4, {8, 16, 24}}, {kKindIndexKeyboard, 29, 0, {4, 8, 12}},
        {kKindIndexMouse, 2, 0, {56, 112, 168}},  {kKindIndexMouse, 2, 4, {14, 28, 42}},
        {kKindIndexHeadset, 0, 4, {14, 28, 42}},  {kKindIndexMousePad, 0, 0, {56, 112, 168}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameTimes(c.kind, c.effect, c.speed, 3), c.expected) << c.kind << ' ' << c.effect;
    }
}

// Runs the loop as the light thread does: only at the loops nextDue names, skipping the others.
std::vector<std::pair<int64_t, LedFrame>> runSkipping(DeviceLighting& lighting, ManualClock& clock,
                                                      int64_t untilMs) {
    std::vector<std::pair<int64_t, LedFrame>> frames;
    lighting.withEngine([&](LightingEngine& engine, EffectSet&, LightLoop& loop) {
        loop.start(clock.now());
        for (;;) {
            Clock::TimePoint due = loop.nextDue();
            // kNever means nothing is scheduled; a due time past untilMs ends the run, so both
            // runs compare the same window.
            if (due == LightLoop::kNever || due > Clock::TimePoint(milliseconds(untilMs)))
                break;
            // The clock is set to the due time before runLoop, so anything reading the clock
            // during the loop sees that time rather than the previous one.
            clock.set(due);
            // A true result is taken as a new frame and is recorded with the due time converted to
            // whole milliseconds.
            if (loop.runLoop(due))
                frames.emplace_back(std::chrono::duration_cast<milliseconds>(due.time_since_epoch()).count(),
                                    engine.frame());
        }
        return 0;
    });
    return frames;
}

// Loads the same three-step programme into two identical 170-LED keyboards, then compares frames
// taken on every tick up to 4000 ms against runSkipping; equal lists mean skipping quiet loops
// changes neither frame content nor timing.
TEST(LightLoop, SkippingQuietLoopsGivesTheSameFramesAtTheSameTimes) {
    LightEffectStep breathe{};
    breathe.mode = 0;
    breathe.speed = 3;
    breathe.brightness = 4;
    breathe.time = 150;
    // Copies breathe so that only the mode and the 3000 ms time differ; wave likewise keeps
    // breathe's 150 ms time, speed 3 and brightness 4.
    LightEffectStep flash = breathe;
    flash.mode = 2;
    flash.time = 3000;
    LightEffectStep wave = breathe;
    wave.mode = 4;
    wave.multiColor = 1;
    for (int effect : {1, 10, 14, 20, 24, 29}) {
        ManualClock everyClock, skipClock;
        DeviceLighting every(kKindIndexKeyboard, 170, everyClock),
            skipping(kKindIndexKeyboard, 170, skipClock);
        for (DeviceLighting* l : {&every, &skipping}) {
            l->loadProgramme({breathe, flash, wave});
            l->applyLightInfo(lightSetting(effect, 1), true);
        }
        std::vector<std::pair<int64_t, LedFrame>> expected;
        runLightFrames(
            every, everyClock, 1'000'000,
            [&](int64_t ms, const LedFrame& frame, int) {
                // Only frames at or before 4000 ms are kept, the same bound runSkipping stops at,
                // so the two lists cover one window.
                if (ms <= 4000)
                    expected.emplace_back(ms, frame);
            },
            4000);
        EXPECT_EQ(runSkipping(skipping, skipClock, 4000), expected) << effect;
    }
}

// After each change to a still effect, nextDue is scheduled, runLoop is followed until it yields a
// frame, and from then on nextDue is kNever.
TEST(LightLoop, StillEffectsComputeOnceAfterAChange) {
    ManualClock clock;
    DeviceLighting lighting(kKindIndexKeyboard, 170, clock);
    for (int effect : {28, 20}) { // off, and an empty programme
        lighting.applyLightInfo(lightSetting(effect, 2), true);
        lighting.withEngine([&](LightingEngine&, EffectSet&, LightLoop& loop) {
            loop.start(clock.now());
            Clock::TimePoint due = loop.nextDue();
            EXPECT_NE(due, LightLoop::kNever) << effect;
            // Loops that yield no frame are stepped through to the next due time until the first
            // frame appears.
            while (!loop.runLoop(due))
                due = loop.nextDue();
            EXPECT_EQ(loop.nextDue(), LightLoop::kNever) << effect;
            return 0;
        });
    }
}

} // namespace
} // namespace v38
