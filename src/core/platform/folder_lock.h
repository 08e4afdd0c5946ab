// FolderLock: the advisory lock of one data folder, held around every read-change-write of the
// folder's files. Processes exclude each other with flock() on the folder's lock file; threads of
// one process through a mutex per folder. A thread that already holds a folder's lock may take it
// again (the macro deletion rewrites profile files while it holds the lock).
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace v38 {

class FolderLock {
public:
    static constexpr const char* kLockFileName = ".lock";
    // Long enough for any one operation of another process, short enough to give up visibly.
    static constexpr std::chrono::milliseconds kDefaultWait{10000};

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of folder, waiting at most wait. False with error() set when the lock was not
    // taken: another holder kept it for the whole wait, or the lock file could not be opened.
    bool lock(const std::string& folder, std::chrono::milliseconds wait = kDefaultWait);
    void unlock();
    bool locked() const { return state_ != nullptr; }
    const std::string& error() const { return error_; }

    struct State;

private:
    std::shared_ptr<State> state_;
    std::string error_;
};

} // namespace v38
