#include "core/hid/udev_change_watch.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

namespace v38 {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A node's permissions are normally set within a few hundred milliseconds of its kernel event.
constexpr std::chrono::milliseconds kPermissionSettle{1000};
// Without udev's daemon the kernel's events may not reach this process at all (a container with its
// own network namespace gets none): the watch then also reports a change every few seconds, so a
// device is still found, only later.
constexpr std::chrono::milliseconds kKernelSourceLookAgain{3000};
constexpr std::chrono::milliseconds kLookAgainAfterFailure{100};

class UdevChangeWatch : public HidChangeWatch {
public:
    UdevChangeWatch(udev* context, udev_monitor* monitor, int stopFd, bool kernelSource)
        : context_(context), monitor_(monitor), stopFd_(stopFd), kernelSource_(kernelSource) {}

    ~UdevChangeWatch() override {
        udev_monitor_unref(monitor_);
        udev_unref(context_);
        close(stopFd_);
    }

    bool waitForChange(std::stop_token token, std::chrono::milliseconds timeout) override {
        const SteadyClock::time_point deadline = SteadyClock::now() + timeout;
        if (kernelSource_ && !settleDue_)
            settleDue_ = SteadyClock::now() + kKernelSourceLookAgain;
        std::stop_callback wake(token, [this] {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t written = write(stopFd_, &one, sizeof one);
        });
        while (!token.stop_requested()) {
            const SteadyClock::time_point now = SteadyClock::now();
            if (settleDue_ && now >= *settleDue_) {
                settleDue_.reset();
                return true;
            }
            if (now >= deadline)
                return false;
            const SteadyClock::time_point until = settleDue_ ? std::min(deadline, *settleDue_) : deadline;
            const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            pollfd fds[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
            const int ready = poll(fds, 2, static_cast<int>(std::min<int64_t>(waitMs, INT_MAX)));
            if (ready < 0 && errno != EINTR) {
                // The socket failed: report a change after a short wait, so the watcher looks for
                // itself from then on instead of waiting for events that will not come.
                pollfd stop = {stopFd_, POLLIN, 0};
                poll(&stop, 1, static_cast<int>(kLookAgainAfterFailure.count()));
                return !token.stop_requested();
            }
            if (ready > 0 && (fds[0].revents & POLLIN) && drainEvents()) {
                if (kernelSource_)
                    settleDue_ = SteadyClock::now() + kPermissionSettle;
                return true;
            }
        }
        return false;
    }

private:
    // The monitor's socket does not block: takes every queued event.
    bool drainEvents() {
        bool any = false;
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            udev_device_unref(device);
            any = true;
        }
        return any;
    }

    udev* context_;
    udev_monitor* monitor_;
    int stopFd_;
    bool kernelSource_;
    std::optional<SteadyClock::time_point> settleDue_;
};

} // namespace

std::unique_ptr<HidChangeWatch> openUdevHidrawWatch() {
    udev* context = udev_new();
    if (!context)
        return nullptr;
    const bool daemonRuns = access("/run/udev/control", F_OK) == 0;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, daemonRuns ? "udev" : "kernel");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor)
            udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    const int stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::make_unique<UdevChangeWatch>(context, monitor, stopFd, !daemonRuns);
}

} // namespace v38
