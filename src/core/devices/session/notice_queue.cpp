/*
 * Queues notices from any worker and runs them in order on the owner's thread.
 */
#include "core/devices/session/notice_queue.h"

namespace v38 {

void NoticeQueue::push(DeviceSession::Notice notice) {
    bool wake;
    {
        std::lock_guard guard(lock_);
        // Only a push onto an empty queue calls wake. Later pushes ride that wake-up until runAll
        // drains the queue, so wake runs outside the lock.
        wake = notices_.empty();
        notices_.push_back(std::move(notice));
    }
    if (wake && wake_)
        wake_();
}

size_t NoticeQueue::runAll() {
    size_t ran = 0;
    while (true) {
        DeviceSession::Notice notice;
        {
            std::lock_guard guard(lock_);
            if (notices_.empty())
                break;
            notice = std::move(notices_.front());
            notices_.pop_front();
        }
        // Run outside the lock: a notice may queue further ones.
        notice();
        ++ran;
    }
    return ran;
}

} // namespace v38
