/*
 * Checks FrameSender, a worker that passes offered frames to a send callback. It keeps only the
 * newest unsent frame, pauses after a failed send, and counts sent, replaced and failed frames.
 * SlowDevice blocks each send while closed, so a test can offer frames while the worker is stuck
 * inside a send.
 */
#include "core/lighting/frame_sender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace v38 {
namespace {

using std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;

// A device whose sends block until released, recording what arrives and when.
struct SlowDevice {
    // Guards every field below; send waits on released while holding it.
    std::mutex lock;
    std::condition_variable released;
    bool open = true;
    // The next this many sends are recorded but return 0, which the tests treat as a failure.
    int failuresLeft = 0;
    std::vector<std::vector<uint8_t>> frames;
    // The arrival time of each frame, so the pause after a failure can be measured.
    std::vector<SteadyTime> times;

    int send(const uint8_t* bytes, size_t size) {
        std::unique_lock guard(lock);
        released.wait(guard, [this] { return open; });
        frames.emplace_back(bytes, bytes + size);
        times.push_back(std::chrono::steady_clock::now());
        if (failuresLeft > 0) {
            --failuresLeft;
            return 0;
        }
        return 1;
    }
};

// A six-byte frame with every byte set to value, so frames can be told apart.
std::vector<uint8_t> bytes(uint8_t value) {
    return std::vector<uint8_t>(6, value);
}

TEST(FrameSender, NewerFramesReplaceOnesNotYetSent) {
    SlowDevice device;
    FrameSender sender([&](const uint8_t* b, size_t n) { return device.send(b, n); });
    {
        std::lock_guard guard(device.lock);
        // The device is closed before start, so the first send blocks.
        device.open = false;
    }
    sender.start();
    auto first = bytes(1), second = bytes(2), third = bytes(3);
    sender.offer(first.data(), first.size());
    std::this_thread::sleep_for(milliseconds(20)); // the worker takes it into its blocked send
    // Both arrive while the first send is blocked; the third replaces the second, which is counted
    // as replaced.
    sender.offer(second.data(), second.size());
    sender.offer(third.data(), third.size());
    {
        std::lock_guard guard(device.lock);
        device.open = true;
    }
    device.released.notify_all();
    // waitIdle gives true once nothing is waiting to be sent, or false after 2 s.
    ASSERT_TRUE(sender.waitIdle(milliseconds(2000)));
    EXPECT_EQ(device.frames, (std::vector<std::vector<uint8_t>>{first, third}));
    FrameSender::Counts counts = sender.counts();
    EXPECT_EQ(counts.sent, 2u);
    EXPECT_EQ(counts.replaced, 1u);
}

TEST(FrameSender, AFailedSendPausesTheStreamThenSendsTheNewest) {
    SlowDevice device;
    device.failuresLeft = 1;
    // A failed send pauses the stream for 120 ms.
    FrameSender sender([&](const uint8_t* b, size_t n) { return device.send(b, n); }, milliseconds(120));
    sender.start();
    auto failing = bytes(1), later = bytes(2), newest = bytes(3);
    sender.offer(failing.data(), failing.size());
    std::this_thread::sleep_for(milliseconds(20));
    sender.offer(later.data(), later.size());
    sender.offer(newest.data(), newest.size());
    ASSERT_TRUE(sender.waitIdle(milliseconds(2000)));
    // "later" is replaced by "newest" during the pause, so only two sends occur.
    ASSERT_EQ(device.frames.size(), 2u);
    EXPECT_EQ(device.frames[1], newest);
    EXPECT_GE(device.times[1] - device.times[0], milliseconds(120));
    EXPECT_EQ(sender.counts().failed, 1u);
}

TEST(FrameSender, StopsPromptlyEvenDuringAPause) {
    SlowDevice device;
    device.failuresLeft = 1;
    // With a 60 s pause, stop must still end within 500 ms, so the pause cannot be a plain sleep.
    FrameSender sender([&](const uint8_t* b, size_t n) { return device.send(b, n); }, milliseconds(60000));
    sender.start();
    auto frame = bytes(1);
    sender.offer(frame.data(), frame.size());
    std::this_thread::sleep_for(milliseconds(20));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(sender.stop(), WorkerThread::StopResult::Ended);
    EXPECT_LT(std::chrono::steady_clock::now() - before, milliseconds(500));
}

TEST(FrameEncoding, KeyboardFramesGoInSlotOrderAndSkipLedsWithoutASlot) {
    LedFrame frame{};
    frame[0] = {255, 128, 0, 128};
    frame[5] = {200, 200, 200, 255};
    std::array<uint8_t, 170> slots;
    slots.fill(255);
    slots[0] = 2;
    slots[7] = 9; // beyond the slot count
    std::vector<uint8_t> out;
    encodeSlotFrame(frame, 170, slots, 4, out);
    // Four slots of 3 bytes give 12 bytes. LED 0 goes to slot 2 at bytes 6–8, while LED 5 (slot
    // 255) and LED 7 (slot 9 of 4) are left out. The bytes match each channel times the fourth
    // component divided by 256 and rounded down: 255×128/256 gives 127.
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 127, 64, 0, 0, 0, 0}));

    encodePictureFrame(frame, 6, out);
    // Six LEDs of 3 bytes give 18, and LED 5 starts at byte 15: 200×255/256 gives 199.
    ASSERT_EQ(out.size(), 18u);
    EXPECT_EQ(out[15], 199);
}

} // namespace
} // namespace v38
