/*
 * Runs a device's operations on one worker queue and hands notices back through deliver. stopping_
 * both drops late notices and makes stop repeatable. The first stop signals, cancels a blocking
 * transfer if jobs remain, then joins; any later call only joins.
 */
#include "core/devices/session/device_session.h"

#include "core/platform/worker_thread.h"

namespace v38 {

DeviceSession::DeviceSession(std::string threadName, Deliver deliver, Cancel cancel)
    : deliver_(std::move(deliver)), cancel_(std::move(cancel)), jobs_(std::move(threadName)) {}

DeviceSession::~DeviceSession() {
    stop();
}

void DeviceSession::notify(Notice notice) {
    if (!stopping_ && deliver_ && notice)
        deliver_(std::move(notice));
}

bool DeviceSession::pause(Clock& clock, std::chrono::milliseconds duration) {
    // With the system clock the wait ends early on stop. A manual clock in tests just advances,
    // and the stop request is checked afterwards.
    if (&clock == &systemClock())
        return !waitForStop(jobs_.stopToken(), duration);
    clock.sleepFor(duration);
    return !jobs_.stopToken().stop_requested();
}

void DeviceSession::stop() {
    if (stopping_.exchange(true))
        return jobs_.stop();
    jobs_.requestStop();
    // A job blocked in a transfer would hold the join for the link's whole time-out.
    if (cancel_ && jobs_.pending() > 0)
        cancel_();
    jobs_.stop();
}

} // namespace v38
