#include "core/platform/folder_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace v38 {

struct FolderLock::State {
    std::recursive_timed_mutex threads; // one holder thread in this process
    int fd = -1;                        // the flock()ed lock file while depth > 0
    int depth = 0;                      // guarded by threads
};

namespace {

// One state per folder for the whole process: flock() locks of two descriptors of the same file
// exclude each other even within one process, so every thread must share the same descriptor.
std::shared_ptr<FolderLock::State> stateOf(const std::string& folder) {
    static std::mutex registryMutex;
    static std::map<std::string, std::shared_ptr<FolderLock::State>> registry;
    std::lock_guard lock(registryMutex);
    std::shared_ptr<FolderLock::State>& state = registry[folder];
    if (!state)
        state = std::make_shared<FolderLock::State>();
    return state;
}

std::string canonicalFolder(const std::string& folder) {
    std::string path = folder.empty() ? "." : folder;
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        ::free(resolved);
    }
    if (path.back() != '/')
        path.push_back('/');
    return path;
}

std::string seconds(std::chrono::milliseconds wait) {
    return std::to_string(wait.count() / 1000) + "." + std::to_string(wait.count() % 1000 / 100) + " s";
}

} // namespace

FolderLock::~FolderLock() {
    unlock();
}

bool FolderLock::lock(const std::string& folder, std::chrono::milliseconds wait) {
    unlock();
    error_.clear();
    std::string path = canonicalFolder(folder);
    auto deadline = std::chrono::steady_clock::now() + wait;
    std::shared_ptr<State> state = stateOf(path);
    if (!state->threads.try_lock_until(deadline)) {
        error_ = "the data folder " + path + " stayed in use for " + seconds(wait) + "; try again";
        return false;
    }
    if (state->depth == 0) {
        std::string lockPath = path + kLockFileName;
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            error_ = "cannot open the lock file " + lockPath + ": " + std::strerror(errno);
            state->threads.unlock();
            return false;
        }
        // Polled rather than blocking, so the wait is bounded; the pause grows to keep a long wait cheap.
        auto pause = std::chrono::milliseconds(1);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                error_ = errno == EWOULDBLOCK
                             ? "the data folder " + path + " stayed in use by another program for " +
                                   seconds(wait) + "; try again"
                             : "cannot lock " + lockPath + ": " + std::strerror(errno);
                ::close(fd);
                state->threads.unlock();
                return false;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(25));
        }
        state->fd = fd;
    }
    ++state->depth;
    state_ = std::move(state);
    return true;
}

void FolderLock::unlock() {
    if (!state_)
        return;
    if (--state_->depth == 0) {
        ::flock(state_->fd, LOCK_UN);
        ::close(state_->fd);
        state_->fd = -1;
    }
    state_->threads.unlock();
    state_.reset();
}

} // namespace v38
