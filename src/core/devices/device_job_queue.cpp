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
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void DeviceJobQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        jobs_.clear();
    }
    idle_.notify_all();
    worker_.stop();
}

void DeviceJobQueue::run(std::stop_token token) {
    std::unique_lock lock(mutex_);
    while (!token.stop_requested()) {
        if (!wake_.wait(lock, token, [this] { return !jobs_.empty(); }))
            break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        --running_;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

} // namespace v38
