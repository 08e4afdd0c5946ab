/*
 * Checks the change-watch contract. A watch counts only notifications made after it was created,
 * and any number of them between two waits counts as one change. A wait returns early when another
 * thread notifies or when a stop is requested. A hidraw backend built on roots other than the
 * machine's own offers no watch.
 */
#include "core/hid/hid_change_watch.h"
#include "core/hid/hidraw_backend.h"

#include <gtest/gtest.h>

#include <thread>

namespace v38 {
namespace {

using std::chrono::milliseconds;

// Zero-millisecond waits only poll, so each expectation here depends on pending state alone and
// not on timing.
TEST(HidChangeWatch, SeesChangesNotifiedAfterItWasMadeAndEndsItsWaitOnAStop) {
    auto notifier = HidChangeNotifier::create();
    notifier->notify();
    std::unique_ptr<HidChangeWatch> watch = notifier->watch();
    // The notify before watch() must not count, or a fresh watch would report a change it never
    // saw.
    EXPECT_FALSE(watch->waitForChange({}, milliseconds(0))) << "a change before the watch was made";

    notifier->notify();
    notifier->notify();
    // Two notifies since the last wait are reported as one change, and the next wait finds nothing
    // pending.
    EXPECT_TRUE(watch->waitForChange({}, milliseconds(0))) << "changes between waits count";
    EXPECT_FALSE(watch->waitForChange({}, milliseconds(0))) << "and count once";

    std::thread notifying([&] {
        std::this_thread::sleep_for(milliseconds(20));
        notifier->notify();
    });
    // The hour-long timeout is never reached: the notify from the other thread after about 20 ms
    // must end the wait with true.
    EXPECT_TRUE(watch->waitForChange({}, std::chrono::hours(1)));
    notifying.join();

    std::stop_source stop;
    std::thread stopping([&] {
        std::this_thread::sleep_for(milliseconds(20));
        stop.request_stop();
    });
    // A stop request ends the wait with false, which tells it apart from a change.
    EXPECT_FALSE(watch->waitForChange(stop.get_token(), std::chrono::hours(1)));
    stopping.join();
}

// Kernel events describe the machine's own nodes only: a backend on other roots has no watch.
TEST(HidChangeWatch, AHidrawBackendOnOtherRootsHasNone) {
    // Both roots point at paths that do not exist, so they cannot be the machine's own sysfs and
    // dev trees.
    HidrawRoots roots;
    roots.sysClassHidraw = "/nonexistent/sys/class/hidraw";
    roots.dev = "/nonexistent/dev";
    EXPECT_EQ(HidrawBackend(roots).watchChanges(), nullptr);
}

} // namespace
} // namespace v38
