/*
 * Checks that a WorkerThread gives its kernel thread the name it was given, cut to the length the
 * kernel keeps, and that the name is gone once stop() reports Ended. threadNames reads each
 * thread's comm file under /proc/self/task, so these checks depend on Linux procfs.
 */
#include "core/platform/worker_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>

namespace v38 {
namespace {

// The names of this process's threads as the kernel shows them to top -H and debuggers.
std::multiset<std::string> threadNames() {
    std::multiset<std::string> names;
    // Each entry under /proc/self/task is one thread of this process, and its comm file holds that
    // thread's name on one line.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // If the read fails, that thread is skipped rather than counted with an empty name.
        if (std::getline(comm, name))
            names.insert(name);
    }
    return names;
}

TEST(WorkerThread, TheStartedThreadCarriesItsNameCutToWhatTheKernelKeeps) {
    struct Case {
        const char* given;
        const char* shown;
    };
    for (const Case& c : {Case{"job:keyboard", "job:keyboard"}, Case{"light:mousepad", "light:mousepad"},
                          Case{"input:keyboard-receiver", "input:keyboard-"}}) {
        WorkerThread worker(c.given);
        std::promise<void> started;
        worker.start([&](std::stop_token token) {
            started.set_value();
            waitForStop(token, std::chrono::seconds(10));
        });
        // Waiting until the body runs means the thread exists before the names are read; the body
        // then waits for stop, for at most ten seconds.
        started.get_future().wait();
        EXPECT_EQ(threadNames().count(c.shown), 1u) << c.given;
        EXPECT_EQ(worker.stop(), WorkerThread::StopResult::Ended);
        // Once stop() has returned Ended, the thread is expected to be gone from /proc/self/task.
        EXPECT_EQ(threadNames().count(c.shown), 0u) << c.given;
    }
}

} // namespace
} // namespace v38
