// DeviceSession: the one owner of a device object's operations. Every operation on the device (attach
// and adoption, resync, the power and receiver polls, each panel's writes) runs on its serial
// executor, in the order asked, on a worker named after the device ("job:keyboard"). What the owner
// must learn comes back as notices, handed to the owner's thread by the deliver function (the window:
// through its event loop; tests: a queue they pump). Stopping is signal, cancel, join.
#pragma once

#include "core/devices/device_job_queue.h"
#include "core/platform/clock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace v38 {

class DeviceSession {
public:
    using Job = DeviceJobQueue::Job;
    using Notice = std::function<void()>;
    // Called on the worker; must hand the notice to the owner's thread and return.
    using Deliver = std::function<void(Notice)>;
    // Cuts the running job's blocking call short (closes the device's channels); any thread.
    using Cancel = std::function<void()>;

    DeviceSession(std::string threadName, Deliver deliver, Cancel cancel = {});
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // The executor the panels post on (the same one the owner's timers use).
    DeviceJobQueue& jobs() { return jobs_; }
    // Queues an operation; false once the session stopped.
    bool post(Job job) { return jobs_.post(std::move(job)); }
    // From a job: the notice runs later on the owner's thread. Dropped once the session stops.
    void notify(Notice notice);
    // From a job: waits between tries on the given clock (a manual clock just moves on); false when
    // the session was asked to stop, so the job gives up at once.
    bool pause(Clock& clock, std::chrono::milliseconds duration);
    bool stopping() const { return stopping_.load(); }
    // Waits until every queued job has run (tests; not from the session's own worker).
    void waitIdle() { jobs_.waitIdle(); }
    // Drops the queued jobs, cancels the running one's blocking call and joins the worker.
    void stop();

private:
    Deliver deliver_;
    Cancel cancel_;
    std::atomic<bool> stopping_{false};
    DeviceJobQueue jobs_;
};

} // namespace v38
