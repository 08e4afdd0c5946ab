/*
 * Checks DeviceLighting's light thread. The thread computes LED frames from the applied light
 * setting and publishes them for newestFrame, which returns how many frames have been made. Two
 * callbacks gate it: the first says whether the link is open and the second whether output is
 * held. The tests rely on real sleeps, so every count is checked as a loose bound rather than an
 * exact value.
 */
#include "core/lighting/device_lighting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace v38 {
namespace {

using std::chrono::milliseconds;

// Only the effect and speed vary; light 4 and red 200 are fixed so that effects draw something
// visible.
LightSetting lightSetting(int effect, int speed) {
    LightSetting s;
    s.selectItem = static_cast<uint8_t>(effect);
    s.speed = static_cast<uint8_t>(speed);
    s.light = 4;
    s.red = 200;
    return s;
}

// The frame is thrown away; only the returned count is wanted.
uint64_t frameCount(const DeviceLighting& lighting) {
    LedFrame frame;
    return lighting.newestFrame(frame);
}

TEST(DeviceLighting, LightThreadIdlesOnAClosedLinkAndUnderTheHold) {
    // 170 is used as the LED count by the loop in ReadersSeeWholeFrames.
    DeviceLighting lighting(kKindIndexKeyboard, 170, systemClock());
    lighting.applyLightInfo(lightSetting(4, 4), true); // spectrum: a frame every 2 ms when it runs
    std::atomic<bool> open{false}, held{false};
    lighting.startLightThread({[&] { return open.load(); }, [&] { return held.load(); }});
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(frameCount(lighting), 0u);
    // 250 ms at one look per 100 ms is about three wakes; 6 leaves margin.
    EXPECT_LE(lighting.wakeCount(), 6u); // a look every 100 ms

    open = true;
    held = true;
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(frameCount(lighting), 0u);
    // While held, the thread makes no frames but keeps running.
    EXPECT_TRUE(lighting.lightThreadRunning());

    held = false;
    std::this_thread::sleep_for(milliseconds(250));
    // At a frame every 2 ms, 250 ms would give about 125 frames; 20 is a loose floor.
    EXPECT_GT(frameCount(lighting), 20u);
    EXPECT_EQ(lighting.stopLightThread(), WorkerThread::StopResult::Ended);
}

TEST(DeviceLighting, AStillEffectLetsTheThreadSleepUntilSomethingChanges) {
    DeviceLighting lighting(kKindIndexKeyboard, 170, systemClock());
    lighting.applyLightInfo(lightSetting(28, 4), true);
    lighting.startLightThread({});
    std::this_thread::sleep_for(milliseconds(300));
    // Effect 28 is still: at most 4 wakes in 300 ms, yet at least one frame is made.
    EXPECT_LE(lighting.wakeCount(), 4u);
    EXPECT_GE(frameCount(lighting), 1u);

    // Applying a new setting must wake the sleeping thread, or no frames would follow.
    lighting.applyLightInfo(lightSetting(4, 4));
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_GT(frameCount(lighting), 10u);
}

TEST(DeviceLighting, StartingTheLightThreadTwiceLeavesOne) {
    DeviceLighting lighting(kKindIndexMousePad, 15, systemClock());
    lighting.applyLightInfo(lightSetting(1, 4), true);
    std::mutex lock;
    std::set<std::thread::id> threads;
    // The open callback records which threads poll it.
    auto open = [&] {
        std::lock_guard guard(lock);
        threads.insert(std::this_thread::get_id());
        return true;
    };
    lighting.startLightThread({open, {}});
    lighting.startLightThread({open, {}});
    std::this_thread::sleep_for(milliseconds(20));
    {
        std::lock_guard guard(lock);
        // Ids from the first 20 ms are dropped, so only threads still polling afterwards are
        // counted.
        threads.clear();
    }
    std::this_thread::sleep_for(milliseconds(100));
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(threads.size(), 1u);
    }
    EXPECT_EQ(lighting.stopLightThread(), WorkerThread::StopResult::Ended);
    EXPECT_FALSE(lighting.lightThreadRunning());
}

TEST(DeviceLighting, ReadersSeeWholeFrames) {
    DeviceLighting lighting(kKindIndexKeyboard, 170, systemClock());
    lighting.applyLightInfo(lightSetting(4, 4), true); // every LED one colour per frame
    lighting.startLightThread({});
    const auto end = std::chrono::steady_clock::now() + milliseconds(150);
    uint64_t seen = 0;
    while (std::chrono::steady_clock::now() < end) {
        LedFrame frame;
        seen = lighting.newestFrame(frame);
        for (int led = 1; led < 170; ++led) {
            // With one colour per frame, any LED that differs from LED 0 would show a frame read
            // while being written.
            ASSERT_EQ(frame[led], frame[0]) << seen;
        }
    }
    EXPECT_GT(seen, 20u);
}

} // namespace
} // namespace v38
