// DeviceJobQueue: the device operations a window asks for, run one after another on a worker of
// their own, so a slow device never holds up the window. Jobs run in the order they were posted; a
// job that is queued when the queue stops is dropped (its device is going away), the running one ends
// first. The worker waits on a condition variable and costs nothing while the queue is empty.
#pragma once

#include "core/platform/worker_thread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace v38 {

class DeviceJobQueue {
public:
    using Job = std::function<void()>;

    DeviceJobQueue() = default;
    ~DeviceJobQueue();
    DeviceJobQueue(const DeviceJobQueue&) = delete;
    DeviceJobQueue& operator=(const DeviceJobQueue&) = delete;

    // Queues the job; the worker starts with the first one. False after stop().
    bool post(Job job);
    // Jobs queued or running.
    int pending() const;
    // Waits until every queued job has run (tests, and shutdown paths that must see the writes done).
    void waitIdle();
    // Drops the queued jobs, lets the running one end and joins the worker. Later posts are refused.
    void stop();

private:
    void run(std::stop_token token);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    int running_ = 0;
    bool stopped_ = false;
    WorkerThread worker_;
};

} // namespace v38
