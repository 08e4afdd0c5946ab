/*
 * Tests a device's input and light threads directly on the virtual backend, without the list.
 * RecordingDevice stores each kind and usage its readers hand to onSyncRequest under a mutex and
 * wakes anyone waiting. waitUntilReading polls until a channel's reader is blocked in a read. The
 * test closes one blocked channel, reopens the other, checks the usages the new reader delivers,
 * starts and stops the light thread, and destroys the device while a reader is still blocked.
 */
#include "core/devices/zelvix_usb_device.h"
#include "sim/device_layout.h"
#include "sim/virtual_hid_backend.h"

#include "fakes/lit_test_device.h"
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace v38::sim {
namespace {

using std::chrono::milliseconds;

// Records the usages its readers hand over.
struct RecordingDevice : test::LitTestDevice<CZelvixUSBDevice> {
    using LitTestDevice::LitTestDevice;
    // Threads stop in the derived destructor, before mutex, changed and seen are destroyed,
    // because a reader may still call onSyncRequest, which uses them.
    ~RecordingDevice() override { stopAllThreads(); }
    void onSyncRequest(DeviceKindCode kind, uint32_t usage) override {
        std::lock_guard lock(mutex);
        seen.emplace_back(kind, usage);
        changed.notify_all();
    }
    // Gives false after 5 seconds if fewer than n usages arrived. The predicate also covers usages
    // recorded before the wait began.
    bool waitForUsages(size_t n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return seen.size() >= n; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, uint32_t>> seen;
};

// Polls every millisecond, up to 5000 times. A failed ASSERT leaves only this helper, not the
// calling test.
void waitUntilReading(HidChannel& channel) {
    for (int i = 0; i < 5000 && !channel.reading(); ++i)
        std::this_thread::sleep_for(milliseconds(1));
    ASSERT_TRUE(channel.reading());
}

TEST(DeviceThreadsSim, SyncThreadsBlockedInReadsStopWithoutTermination) {
    auto backend = std::make_shared<VirtualHidBackend>();
    backend->plug(Identity::Mouse);
    backend->plug(Identity::MouseReceiver);
    DeviceSetup setup;
    setup.backend = backend;
    setup.hasReceiverVariant = true;
    auto device = std::make_unique<RecordingDevice>(std::move(setup));
    InputSync& input = device->inputSync();
    input.open(consumerPath(Identity::Mouse), kKindMouseCable);
    input.open(consumerPath(Identity::MouseReceiver), kKindMouseReceiver);
    ASSERT_TRUE(input.channelOpen(kKindMouseCable));
    ASSERT_TRUE(input.channelOpen(kKindMouseReceiver));
    waitUntilReading(input.channel(kKindMouseCable));
    waitUntilReading(input.channel(kKindMouseReceiver));

    // Close one while its read (no time-out) blocks: the stop returns, so the read was cancelled.
    // Reopen the other the same way.
    input.close(kKindMouseCable);
    EXPECT_FALSE(input.threadRunning(kKindMouseCable));
    EXPECT_FALSE(input.channelOpen(kKindMouseCable));
    input.reopen(consumerPath(Identity::MouseReceiver), kKindMouseReceiver);
    ASSERT_TRUE(input.channelOpen(kKindMouseReceiver));
    waitUntilReading(input.channel(kKindMouseReceiver));

    // The new reader hands over the first usage of each report.
    ASSERT_TRUE(backend->inputReport(Identity::MouseReceiver, {3, 0x12, 0x10}));
    ASSERT_TRUE(backend->inputReport(Identity::MouseReceiver, {3, 0x01, 0x04}));
    ASSERT_TRUE(device->waitForUsages(2));
    EXPECT_EQ(device->seen, (std::vector<std::pair<int, uint32_t>>{{kKindMouseReceiver, 0x1012},
                                                                   {kKindMouseReceiver, 1025}}));

    // Starting the light thread twice leaves one running.
    device->lighting().startLightThread();
    device->lighting().startLightThread();
    EXPECT_TRUE(device->lighting().lightThreadRunning());
    // Stopping a running thread reports something other than NotRunning; a second stop reports
    // NotRunning.
    EXPECT_NE(device->lighting().stopLightThread(), WorkerThread::StopResult::NotRunning);
    EXPECT_FALSE(device->lighting().lightThreadRunning());
    EXPECT_EQ(device->lighting().stopLightThread(), WorkerThread::StopResult::NotRunning);

    // Destruction stops the reader still blocked.
    waitUntilReading(input.channel(kKindMouseReceiver));
    // The test passes only if destruction returns while the receiver's reader is blocked.
    device.reset();
}

} // namespace
} // namespace v38::sim
