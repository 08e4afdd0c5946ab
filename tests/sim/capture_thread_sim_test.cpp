/*
 * Runs CaptureThread against a virtual HID backend and a message queue standing in for the window,
 * with the test thread pumping that queue to collect what the capture thread sends. Plugging and
 * unplugging virtual devices must show up as arrival and removal messages and as attached rows in
 * the InterfaceTable. A counting wrapper around the backend shows that with change reports
 * available the thread lists devices only after a change. scanStep runs one scan directly on the
 * test thread, which is used to check rows the user may not open. The last case blocks the
 * window's handler and shows that shutdown and stop still return.
 */
#include "core/devices/capture_thread.h"
#include "core/platform/message_queue.h"
#include "core/platform/window_messages.h"
#include "sim/device_layout.h"
#include "sim/virtual_hid_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace v38::sim {
namespace {

using std::chrono::milliseconds;

// Counts the collected messages with the given message id.
int count(const std::vector<Message>& messages, uint32_t message) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [message](const Message& m) { return m.message == message; }));
}

// Pumps until the predicate holds; false after about five seconds.
template <class Predicate>
bool pumpUntil(MessageQueue& queue, Predicate done) {
    // done() is checked before every pump and once more after the last, so a state reached during
    // the final pump still counts.
    for (int i = 0; i < 500 && !done(); ++i)
        queue.pump(milliseconds(10));
    return done();
}

TEST(CaptureThreadSim, RunningThreadReportsArrivalsAndRemovalsAndStops) {
    auto backend = std::make_shared<VirtualHidBackend>();
    InterfaceTable table;
    std::vector<Message> messages;
    MessageQueue window([&messages](const Message& message) {
        messages.push_back(message);
        return intptr_t{0};
    });
    CaptureThread capture(table, window, backend);
    capture.start();
    // Waiting for the one kAppInstanceDefault makes sure the thread is running before any device
    // is plugged.
    EXPECT_TRUE(pumpUntil(window, [&] { return count(messages, wm::kAppInstanceDefault) == 1; }));

    backend->plug(Identity::Headset);
    EXPECT_TRUE(pumpUntil(window, [&] { return count(messages, wm::kDeviceArrived) == 1; }));
    EXPECT_TRUE(table.isAttached(10));
    backend->unplug(Identity::Headset);
    EXPECT_TRUE(pumpUntil(window, [&] { return count(messages, wm::kDeviceRemoved) == 1; }));
    EXPECT_FALSE(table.isAttached(10));
    // Arrivals and removals do not raise kAppInstanceDefault again.
    EXPECT_EQ(count(messages, wm::kAppInstanceDefault), 1);

    // Any result but NotRunning shows the thread was live when stopped.
    EXPECT_NE(capture.stop(), WorkerThread::StopResult::NotRunning);
    EXPECT_FALSE(capture.running());
}

// Listings of the backend, to see when the thread looks.
class CountingBackend : public HidBackend {
public:
    explicit CountingBackend(std::shared_ptr<VirtualHidBackend> inner) : inner_(std::move(inner)) {}
    const char* name() const override { return "counting"; }
    // Each listing is counted before it is passed on, so the test can tell when the thread looked.
    bool listPaths(std::vector<std::string>& paths) override {
        ++listings;
        return inner_->listPaths(paths);
    }
    std::shared_ptr<HidDeviceHandle> open(const std::string& path, const HidOpenMode& mode,
                                          HidOpenError& error) override {
        return inner_->open(path, mode, error);
    }
    std::unique_ptr<HidChangeWatch> watchChanges() override { return inner_->watchChanges(); }

    // Atomic because the capture thread increments it while the test thread reads it.
    std::atomic<int> listings{0};

private:
    std::shared_ptr<VirtualHidBackend> inner_;
};

// With change reports the thread looks only when something changed, and finds it at once.
TEST(CaptureThreadSim, LooksOnlyWhenTheBackendReportsAChange) {
    auto virtualBackend = std::make_shared<VirtualHidBackend>();
    auto backend = std::make_shared<CountingBackend>(virtualBackend);
    InterfaceTable table;
    std::vector<Message> messages;
    MessageQueue window([&messages](const Message& message) {
        messages.push_back(message);
        return intptr_t{0};
    });
    CaptureThread capture(table, window, backend);
    // CountingBackend forwards watchChanges, so the thread must use change reports; without them
    // the idle check below would mean nothing.
    ASSERT_TRUE(capture.watchesChanges());
    capture.start();
    ASSERT_TRUE(pumpUntil(window, [&] { return count(messages, wm::kAppInstanceDefault) == 1; }));
    const int afterFirstScan = backend->listings;
    // Sleeps for three times kPeriod's tick count in milliseconds; with no change reported, the
    // listing count has to stay at what the first scan left.
    std::this_thread::sleep_for(milliseconds(3) * CaptureThread::kPeriod.count());
    EXPECT_EQ(backend->listings, afterFirstScan);

    virtualBackend->plug(Identity::Headset);
    EXPECT_TRUE(pumpUntil(window, [&] { return count(messages, wm::kDeviceArrived) == 1; }));
    // The plug's change report made the thread list again.
    EXPECT_GT(backend->listings, afterFirstScan);
    EXPECT_NE(capture.stop(), WorkerThread::StopResult::NotRunning);
}

// A supported device whose nodes this user may not open is reported as such, not as absent, until
// its permissions are given.
TEST(CaptureThreadSim, ReportsPresentDevicesThatMayNotBeOpened) {
    auto backend = std::make_shared<VirtualHidBackend>();
    InterfaceTable table;
    MessageQueue window([](const Message&) { return intptr_t{0}; });
    CaptureThread capture(table, window, backend);
    backend->setAccessDenied(Identity::Mouse, true);
    backend->plug(Identity::Mouse);
    // No thread is started; scanStep does one scan synchronously, so the table can be checked
    // straight after.
    capture.scanStep();
    EXPECT_TRUE(table.attachedRows().empty());
    const std::vector<int> denied = table.deniedRows();
    ASSERT_FALSE(denied.empty());
    for (int row : denied) {
        // Every denied row belongs to the mouse's cable interface kind.
        EXPECT_EQ(table.row(static_cast<size_t>(row)).kind, kKindMouseCable);
    }

    backend->setAccessDenied(Identity::Mouse, false);
    capture.scanStep();
    // Once access is allowed, the next scan attaches the rows and none stays denied.
    EXPECT_FALSE(table.attachedRows().empty());
    EXPECT_TRUE(table.deniedRows().empty());
}

// The window's thread is busy in a handler when shutdown begins: the capture thread, waiting for
// that handler in send(), is released and joined without waiting for the handler to end.
TEST(CaptureThreadSim, StopsAtShutdownWhileItsHandlerIsStillRunning) {
    auto backend = std::make_shared<VirtualHidBackend>();
    // Plugged before start, so the thread's first scan sends an arrival that the handler will
    // block on.
    backend->plug(Identity::Headset);
    InterfaceTable table;
    std::mutex mutex;
    std::condition_variable changed;
    bool inHandler = false;
    bool release = false;
    // The arrival handler announces itself, then waits until the test sets release.
    MessageQueue window([&](const Message& message) {
        if (message.message == wm::kDeviceArrived) {
            std::unique_lock lock(mutex);
            inHandler = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        return intptr_t{0};
    });
    // Pumps the queue on a thread of its own after claiming the queue there, so the test thread
    // stays free to shut down and stop.
    std::jthread windowThread([&](std::stop_token token) {
        window.takeOwnership();
        while (!token.stop_requested())
            window.pump(milliseconds(5));
    });
    CaptureThread capture(table, window, backend);
    capture.start();
    {
        std::unique_lock lock(mutex);
        // Shutdown must begin only once the capture thread is stuck waiting for the blocked
        // handler.
        changed.wait(lock, [&] { return inHandler; });
    }
    window.shutdown();
    capture.stop();
    EXPECT_FALSE(capture.running());
    {
        std::lock_guard lock(mutex);
        // stop() has returned while the handler still waits, so stopping did not wait for it.
        EXPECT_FALSE(release); // the handler is still running
        // Must be released before the scope ends: the jthread's destructor joins the window
        // thread, which is still inside the handler.
        release = true;
        changed.notify_all();
    }
}

} // namespace
} // namespace v38::sim
