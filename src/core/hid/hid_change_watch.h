// HidChangeWatch: tells a waiting thread that the machine's HID interfaces may have changed (an
// interface appeared or went away, or its node was set up again). A backend that can tell gives one
// to each watcher; without one, a watcher has to look again from time to time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>

namespace v38 {

class HidChangeWatch {
public:
    virtual ~HidChangeWatch() = default;
    // Waits until a change is reported, the time-out passes or a stop is asked; true when a change
    // was reported (changes reported since the last call count too).
    virtual bool waitForChange(std::stop_token token, std::chrono::milliseconds timeout) = 0;
};

// Changes reported from inside the process (the virtual devices): every notify() wakes every watch.
class HidChangeNotifier : public std::enable_shared_from_this<HidChangeNotifier> {
public:
    static std::shared_ptr<HidChangeNotifier> create();

    void notify();
    // A watch that sees the changes notified after this call.
    std::unique_ptr<HidChangeWatch> watch();

private:
    HidChangeNotifier() = default;
    friend class NotifiedChangeWatch;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    uint64_t generation_ = 0;
};

} // namespace v38
