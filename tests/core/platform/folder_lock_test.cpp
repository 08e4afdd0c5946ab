/*
 * Tests FolderLock, which makes processes and threads take turns on a folder. Workers bump a
 * shared counter under the lock to show that no update is lost. A forked holder shows that a wait
 * has a time limit and that the lock goes when its holder dies. Nested locking within one process
 * must hold until the outer release, and a missing folder fails at once with an error.
 */
#include "core/platform/folder_lock.h"

#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace v38 {
namespace {

// Reads a number from a file, adds one and writes it back: lost updates show when two holders
// overlap.
void bump(const std::string& path) {
    std::string text = test::readText(path);
    // An empty file counts as zero.
    int n = text.empty() ? 0 : std::stoi(text);
    test::writeText(path, std::to_string(n + 1));
}

TEST(FolderLock, ProcessesAndThreadsTakeTurns) {
    test::TempFolder dir;
    std::string counter = dir.file("counter");
    constexpr int kWorkers = 3, kRounds = 200;
    std::vector<pid_t> children;
    // Children are forked before any thread starts, so each child copies a single-threaded
    // process.
    for (int p = 0; p < kWorkers; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kRounds; ++i) {
                // A fresh lock each round, released as it leaves scope, so the workers take turns.
                FolderLock lock;
                if (!lock.lock(dir.path()))
                    ::_exit(1);
                bump(counter);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                FolderLock lock;
                ASSERT_TRUE(lock.lock(dir.path())) << lock.error();
                bump(counter);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 3 processes and 3 threads at 200 rounds each make 1200.
    EXPECT_EQ(test::readText(counter), std::to_string(2 * kWorkers * kRounds));
}

TEST(FolderLock, WaitIsBoundedAndSaysWhy) {
    test::TempFolder dir;
    // The pipe lets the child report that it holds the lock before the parent tries to take it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FolderLock lock;
        bool ok = lock.lock(dir.path());
        char c = ok ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        ::sleep(2);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    FolderLock lock;
    auto start = std::chrono::steady_clock::now();
    // The child keeps the lock for two seconds, so a 150 ms wait must fail well within a second.
    EXPECT_FALSE(lock.lock(dir.path(), std::chrono::milliseconds(150)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The error gives the cause and names the folder.
    EXPECT_NE(lock.error().find("in use by another program"), std::string::npos) << lock.error();
    EXPECT_NE(lock.error().find(dir.path()), std::string::npos) << lock.error();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // A killed holder's lock goes with it.
    EXPECT_TRUE(lock.lock(dir.path(), std::chrono::milliseconds(1000))) << lock.error();
}

TEST(FolderLock, AHolderMayTakeItAgainAndOthersWaitUntilTheOuterRelease) {
    test::TempFolder dir;
    FolderLock outer, inner;
    ASSERT_TRUE(outer.lock(dir.path()));
    // The same folder, spelled with a trailing dot; taking it again in the same process succeeds
    // at once.
    ASSERT_TRUE(inner.lock(dir.path() + "."));
    // Releasing the inner hold does not free the folder for others.
    inner.unlock();
    bool taken = true;
    // Another thread is refused for its 50 ms while the outer hold remains.
    std::thread([&] {
        FolderLock other;
        taken = other.lock(dir.path(), std::chrono::milliseconds(50));
    }).join();
    EXPECT_FALSE(taken);
    outer.unlock();
    std::thread([&] {
        FolderLock other;
        taken = other.lock(dir.path(), std::chrono::milliseconds(50));
    }).join();
    // After the outer release, a new holder gets the lock.
    EXPECT_TRUE(taken);
}

TEST(FolderLock, MissingFolderIsAnErrorNotAWait) {
    FolderLock lock;
    // Fails at once instead of waiting, because the lock file cannot be opened.
    EXPECT_FALSE(lock.lock("/nonexistent/v38-folder/"));
    EXPECT_NE(lock.error().find("cannot open the lock file"), std::string::npos) << lock.error();
}

} // namespace
} // namespace v38
