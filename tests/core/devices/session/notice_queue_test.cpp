#include "core/devices/session/notice_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace v38 {
namespace {

// A burst wakes the owner once; notices run in order on the owner's thread, those a notice queues too
// (which wakes the owner again, as any notice queued while none waits does).
TEST(NoticeQueue, ABurstWakesTheOwnerOnceAndRunsInOrderOnItsThread) {
    int wakes = 0;
    NoticeQueue queue([&wakes] { ++wakes; });
    std::vector<int> ran;
    const std::thread::id owner = std::this_thread::get_id();
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            queue.push([&ran, &queue, owner, i] {
                EXPECT_EQ(std::this_thread::get_id(), owner);
                ran.push_back(i);
                if (i == 2)
                    queue.push([&ran] { ran.push_back(3); });
            });
    });
    worker.join();
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(queue.runAll(), 4u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(queue.runAll(), 0u);
}

} // namespace
} // namespace v38
