// DeviceJobQueue: a device's serial executor. Its operations run one after another on a named worker
// of their own ("job:keyboard"), so a slow device never holds up the window. Jobs run in the order
// they were posted; a job that is queued when the queue stops is dropped (its device is going away),
// the running one ends first. The worker waits on a condition variable and costs nothing while the
// queue is empty.
#pragma once

#include "core/platform/worker_thread.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace v38 {

class DeviceJobQueue {
public:
    using Job = std::function<void()>;

    // name: the worker's thread name.
    explicit DeviceJobQueue(std::string name = "job") : worker_(std::move(name)) {}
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
    // Signals the stop and drops the queued jobs without joining; the running job sees stopToken().
    void requestStop();
    // Asked to stop: a job that waits (a pause between tries) ends early when this is set.
    std::stop_token stopToken() const { return cancel_.get_token(); }
    // True on the queue's own worker (a job that must not wait for its own queue).
    bool onWorker() const;
    bool stopped() const;

private:
    void run(std::stop_token token);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    int running_ = 0;
    bool stopped_ = false;
    std::thread::id workerId_;
    std::stop_source cancel_;
    WorkerThread worker_;
};

} // namespace v38
