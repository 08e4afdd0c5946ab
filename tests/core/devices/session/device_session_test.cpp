#include "core/devices/session/device_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace v38 {
namespace {

// The owner's side: notices wait in a queue that the test thread runs, as the window's loop would.
struct Owner {
    void deliver(DeviceSession::Notice notice) {
        std::lock_guard lock(mutex);
        queued.push_back(std::move(notice));
    }
    int run() {
        std::vector<DeviceSession::Notice> now;
        {
            std::lock_guard lock(mutex);
            now.swap(queued);
        }
        for (auto& notice : now)
            notice();
        return static_cast<int>(now.size());
    }
    std::mutex mutex;
    std::vector<DeviceSession::Notice> queued;
};

TEST(DeviceSession, JobsRunInOrderOnItsWorkerAndNoticesOnTheOwnersThread) {
    Owner owner;
    DeviceSession session("job:mouse", [&](DeviceSession::Notice n) { owner.deliver(std::move(n)); });
    std::vector<int> order;
    std::vector<std::thread::id> noticeThreads;
    std::thread::id worker;
    for (int i = 0; i < 3; ++i)
        session.post([&, i] {
            order.push_back(i);
            worker = std::this_thread::get_id();
            session.notify([&] { noticeThreads.push_back(std::this_thread::get_id()); });
        });
    session.waitIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_TRUE(noticeThreads.empty()) << "a notice runs only when the owner runs it";
    EXPECT_EQ(owner.run(), 3);
    EXPECT_EQ(noticeThreads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

// Stopping cuts the running job's blocking call short (the cancel hook), joins, drops what is queued,
// and nothing the job says afterwards reaches the owner.
TEST(DeviceSession, StopCancelsTheRunningJobDropsTheQueueAndItsLaterNotices) {
    Owner owner;
    std::promise<void> cancelled;
    std::shared_future<void> cut = cancelled.get_future().share();
    std::atomic<int> cancels{0};
    DeviceSession session(
        "job:keyboard", [&](DeviceSession::Notice n) { owner.deliver(std::move(n)); },
        [&] {
            ++cancels;
            cancelled.set_value();
        });
    std::promise<void> started;
    std::atomic<int> ran{0};
    session.post([&] {
        started.set_value();
        cut.wait(); // a transfer that only the cancel ends
        ++ran;
        session.notify([] { FAIL() << "a notice after the stop"; });
    });
    session.post([&] { ran += 10; });
    started.get_future().wait();
    session.stop();
    EXPECT_EQ(cancels.load(), 1);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(owner.run(), 0);
    EXPECT_FALSE(session.post([&] { ran += 100; }));
}

// A job that pauses between tries gives up as soon as the session stops, on the real clock; a manual
// clock just moves on.
TEST(DeviceSession, APauseEndsWhenTheSessionStops) {
    ManualClock manual;
    DeviceSession session("job:mouse", [](DeviceSession::Notice) {});
    std::promise<bool> manualPause;
    session.post([&] { manualPause.set_value(session.pause(manual, std::chrono::milliseconds(50))); });
    EXPECT_TRUE(manualPause.get_future().get());
    EXPECT_EQ(manual.now().time_since_epoch(), std::chrono::milliseconds(50));

    std::promise<void> pausing;
    std::atomic<bool> paused{true};
    session.post([&] {
        pausing.set_value();
        paused = session.pause(systemClock(), std::chrono::minutes(10));
    });
    pausing.get_future().wait();
    const auto before = std::chrono::steady_clock::now();
    session.stop();
    EXPECT_FALSE(paused.load());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

} // namespace
} // namespace v38
