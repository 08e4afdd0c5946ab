/*
 * Runs posted jobs one at a time on a worker that post starts on first use, with all state guarded
 * by one mutex. post appends a job under the lock and wakes the worker; run pops a job, counts it
 * in running_, calls it unlocked, then signals idle_ once the deque is empty. requestStop refuses
 * later posts, clears the deque and fires both the cancel source and the worker's stop token; stop
 * then joins the worker.
 */
#include "core/devices/device_job_queue.h"

namespace v38 {

DeviceJobQueue::~DeviceJobQueue() {
    stop();
}

bool DeviceJobQueue::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return false;
        jobs_.push_back(std::move(job));
        // The worker is started under the lock, so two first posts cannot both start it.
        if (!worker_.running())
            worker_.start([this](std::stop_token token) { run(token); });
    }
    wake_.notify_one();
    return true;
}

int DeviceJobQueue::pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size()) + running_;
}

void DeviceJobQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    // A job waiting for its own queue would wait for itself.
    if (std::this_thread::get_id() == workerId_)
        return;
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void DeviceJobQueue::requestStop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        jobs_.clear();
    }
    cancel_.request_stop();
    idle_.notify_all();
    worker_.requestStop();
}

void DeviceJobQueue::stop() {
    requestStop();
    worker_.stop();
}

bool DeviceJobQueue::onWorker() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == workerId_;
}

bool DeviceJobQueue::stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

void DeviceJobQueue::run(std::stop_token token) {
    std::unique_lock lock(mutex_);
    workerId_ = std::this_thread::get_id();
    while (!token.stop_requested()) {
        if (!wake_.wait(lock, token, [this] { return !jobs_.empty(); }))
            break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        job();
        // The job is destroyed before relocking, so its captures are released outside the mutex.
        job = nullptr;
        lock.lock();
        --running_;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

} // namespace v38
