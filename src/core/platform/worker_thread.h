// WorkerThread: one worker slot. Stopping signals the thread's stop token (whose stop callbacks
// cancel the blocking call it is in) and joins it; a thread is never killed or detached.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace v38 {

// Waits up to the given time for a stop request; true when the stop was requested.
bool waitForStop(std::stop_token token, std::chrono::milliseconds duration);

// Names the calling thread as /proc, top -H and debuggers show it ("job:keyboard"); the kernel keeps
// at most 15 characters, so a longer name is cut.
void nameThisThread(std::string_view name);
constexpr size_t kThreadNameMax = 15;

class WorkerThread {
public:
    enum class StopResult { NotRunning, Ended, Late };

    // name: the thread's name (see nameThisThread); empty leaves the process's name.
    explicit WorkerThread(std::string name = {}) : name_(std::move(name)) {}
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the body on a new thread named name(), stopping the running one first.
    void start(std::function<void(std::stop_token)> body);
    // The same under another name, kept for later starts.
    void start(std::string name, std::function<void(std::stop_token)> body) {
        name_ = std::move(name);
        start(std::move(body));
    }
    const std::string& name() const { return name_; }
    // Takes effect at the next start.
    void setName(std::string name) { name_ = std::move(name); }
    // Signals the stop without waiting, so several workers can wind down together before their joins.
    void requestStop() {
        if (thread_.joinable())
            thread_.request_stop();
    }
    // Signals the stop and joins. Late when the thread needed longer than expectedWait to end (it is
    // joined all the same, so callers can log a stop that was not cancelled in time).
    StopResult stop(std::chrono::milliseconds expectedWait = std::chrono::milliseconds(1000));
    // Started and not yet stopped (the body may have returned already).
    bool running() const { return thread_.joinable(); }
    // The body has returned.
    bool finished() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };

    std::string name_;
    std::shared_ptr<State> state_;
    std::jthread thread_;
};

} // namespace v38
