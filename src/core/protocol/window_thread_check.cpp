/*
 * Keeps the window thread's id in an atomic and compares it with the caller's on each link
 * transaction. A breach increments a counter, writes a debug line and calls the handler installed
 * through setWindowThreadIoHandler. A per-thread depth counter, raised by
 * AllowDeviceIoOnWindowThread, exempts the current thread.
 */
#include "core/protocol/window_thread_check.h"

#include "core/platform/debug_log.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace v38 {

namespace {

std::atomic<std::thread::id> windowThread{};
std::atomic<int> breaches{0};
// Per thread, so an allow scope on one thread never exempts exchanges on another.
thread_local int allowDepth = 0;

std::mutex& handlerLock() {
    static std::mutex lock;
    return lock;
}

WindowThreadIoHandler& handler() {
    static WindowThreadIoHandler h;
    return h;
}

} // namespace

void markWindowThread() {
    windowThread = std::this_thread::get_id();
}

void clearWindowThreadMark() {
    // A default-constructed id matches no running thread, so onWindowThread is false everywhere
    // afterwards.
    windowThread = std::thread::id{};
}

bool onWindowThread() {
    return windowThread.load() == std::this_thread::get_id();
}

void checkDeviceIoThread(std::string_view what) {
    if (allowDepth > 0 || !onWindowThread())
        return;
    ++breaches;
    debugOutput(std::string("device I/O on the window's thread: ") + std::string(what));
    // The handler is copied under the lock and called outside it, so a handler may replace itself
    // through setWindowThreadIoHandler without deadlocking.
    WindowThreadIoHandler h;
    {
        std::lock_guard lock(handlerLock());
        h = handler();
    }
    if (h)
        h(what);
}

int windowThreadDeviceIoCount() {
    return breaches.load();
}

WindowThreadIoHandler setWindowThreadIoHandler(WindowThreadIoHandler h) {
    std::lock_guard lock(handlerLock());
    WindowThreadIoHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

AllowDeviceIoOnWindowThread::AllowDeviceIoOnWindowThread() {
    ++allowDepth;
}

AllowDeviceIoOnWindowThread::~AllowDeviceIoOnWindowThread() {
    --allowDepth;
}

} // namespace v38
