/*
 * Checks DeviceJobQueue from a test thread. Posted jobs run one at a time in posting order on
 * another thread, and waitIdle returns once all have run. stop lets the running job finish, drops
 * the queued ones and makes later posts return false.
 */
#include "core/devices/device_job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace v38 {

TEST(DeviceJobQueue, RunsJobsInPostingOrderOffTheCallersThread) {
    DeviceJobQueue queue;
    std::vector<int> order;
    std::thread::id workerId;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(queue.post([&, i] {
            order.push_back(i);
            workerId = std::this_thread::get_id();
        }));
    queue.waitIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(workerId, std::this_thread::get_id());
    EXPECT_EQ(queue.pending(), 0);
}

TEST(DeviceJobQueue, StopLetsTheRunningJobEndDropsTheQueuedOnesAndRefusesLaterPosts) {
    DeviceJobQueue queue;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ran{0};
    // The first job signals that it has started, then blocks until the releaser sets release.
    queue.post([&] {
        started.set_value();
        released.wait();
        ++ran;
    });
    queue.post([&] { ran += 10; });
    started.get_future().wait();
    // pending counts the running job too: 2 while the first runs and the second waits.
    EXPECT_EQ(queue.pending(), 2);
    // Releases the blocked job 20 ms later, so that stop is entered while the first job is still
    // running.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    queue.stop();
    releaser.join();
    // 1 and not 11: the job that ran was allowed to end, and the queued one was dropped.
    EXPECT_EQ(ran.load(), 1);
    // A post after stop is refused and queues nothing.
    EXPECT_FALSE(queue.post([&] { ran += 100; }));
    EXPECT_EQ(queue.pending(), 0);
}

} // namespace v38
