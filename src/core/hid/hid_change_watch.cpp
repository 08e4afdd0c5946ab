/*
 * Tracks reported HID interface changes with a generation counter under one mutex. notify() bumps
 * the counter and wakes every waiter. Each watch remembers the generation it last saw, so a change
 * notified between two waits still counts on the next wait.
 */
#include "core/hid/hid_change_watch.h"

namespace v38 {

class NotifiedChangeWatch : public HidChangeWatch {
public:
    NotifiedChangeWatch(std::shared_ptr<HidChangeNotifier> notifier, uint64_t seen)
        : notifier_(std::move(notifier)), seen_(seen) {}

    bool waitForChange(std::stop_token token, std::chrono::milliseconds timeout) override {
        std::unique_lock lock(notifier_->mutex_);
        // The wait ends early on a stop request or when the time-out passes. It returns the
        // predicate's value, so a stop or time-out with no new generation gives false.
        const bool changed = notifier_->changed_.wait_for(lock, token, timeout,
                                                          [this] { return notifier_->generation_ != seen_; });
        // Updated even on time-out, so the next call waits only for changes after this one.
        seen_ = notifier_->generation_;
        return changed;
    }

private:
    std::shared_ptr<HidChangeNotifier> notifier_;
    uint64_t seen_;
};

std::shared_ptr<HidChangeNotifier> HidChangeNotifier::create() {
    // Uses new rather than make_shared because the constructor is private.
    return std::shared_ptr<HidChangeNotifier>(new HidChangeNotifier());
}

void HidChangeNotifier::notify() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
    }
    changed_.notify_all();
}

std::unique_ptr<HidChangeWatch> HidChangeNotifier::watch() {
    std::lock_guard lock(mutex_);
    // Taken under the lock so the starting generation cannot race a concurrent notify().
    return std::make_unique<NotifiedChangeWatch>(shared_from_this(), generation_);
}

} // namespace v38
