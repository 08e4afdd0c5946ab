// NoticeQueue: the notices device sessions hand back to their owner, queued from any worker and run on
// the owner's thread. The first notice queued while none waits calls wake (the window posts itself one
// message), so a burst of notices costs the owner one wake-up.
#pragma once

#include "core/devices/session/device_session.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace v38 {

class NoticeQueue {
public:
    explicit NoticeQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

    // Any thread.
    void push(DeviceSession::Notice notice);
    // On the owner's thread: runs every notice queued, including those queued while it runs; how many.
    size_t runAll();

private:
    std::function<void()> wake_;
    std::mutex lock_;
    std::deque<DeviceSession::Notice> notices_;
};

} // namespace v38
