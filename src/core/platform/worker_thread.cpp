/*
 * Runs one body at a time on a std::jthread that names itself and then calls the body with its
 * stop token. Each start makes a fresh shared State, and the thread sets its done flag under the
 * State's mutex once the body returns. stop() first requests the stop, then waits a bounded time
 * on that flag, and then always joins. The wait only decides whether the result is Ended or Late.
 */
#include "core/platform/worker_thread.h"

#include <condition_variable>

#include <pthread.h>

namespace v38 {

// The predicate is always false, so only the token's stop request (through
// condition_variable_any's stop-token overload) or the timeout ends the wait. A local mutex is
// enough because nothing else notifies this variable.
bool waitForStop(std::stop_token token, std::chrono::milliseconds duration) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, token, duration, [] { return false; });
    return token.stop_requested();
}

void nameThisThread(std::string_view name) {
    if (name.empty())
        return;
    // pthread_setname_np refuses names longer than the kernel limit, so the name is cut first
    // instead of the call failing.
    const std::string cut(name.substr(0, kThreadNameMax));
    pthread_setname_np(pthread_self(), cut.c_str());
}

WorkerThread::~WorkerThread() {
    stop();
}

void WorkerThread::start(std::function<void(std::stop_token)> body) {
    stop();
    // The lambda holds its own shared_ptr to the State. That keeps it alive after stop() resets
    // state_, and an older thread can only ever mark its own State.
    auto state = std::make_shared<State>();
    state_ = state;
    thread_ = std::jthread([state, name = name_, body = std::move(body)](std::stop_token token) {
        nameThisThread(name);
        body(token);
        // done is set under the mutex before notify_all, so a waiter in stop() cannot miss the
        // change between its predicate check and its sleep.
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->ended.notify_all();
    });
}

WorkerThread::StopResult WorkerThread::stop(std::chrono::milliseconds expectedWait) {
    if (!thread_.joinable())
        return StopResult::NotRunning;
    thread_.request_stop();
    // A thread cannot join itself; its owner joins it later.
    if (thread_.get_id() == std::this_thread::get_id())
        return StopResult::NotRunning;
    bool inTime;
    {
        std::unique_lock lock(state_->mutex);
        // inTime is false when expectedWait runs out first. The join below still blocks until the
        // body returns.
        inTime = state_->ended.wait_for(lock, expectedWait, [this] { return state_->done; });
    }
    thread_.join();
    thread_ = std::jthread();
    state_.reset();
    return inTime ? StopResult::Ended : StopResult::Late;
}

bool WorkerThread::finished() const {
    if (!state_)
        return false;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

} // namespace v38
