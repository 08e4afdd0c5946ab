// InputSync: the two input readers of a device on its secondary link (the consumer interface of the
// cable and of the receiver). Each has its channel and a sync thread that reads input reports without a
// time-out and hands the first usage of each report to the device; stopping a reader closes its
// channel, which releases the blocked read.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/platform/worker_thread.h"
#include "core/protocol/device_link.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>

namespace v38 {

class InputSync {
public:
    // Runs on a sync thread with the kind the reader was opened for and the report's first usage.
    using SyncHandler = std::function<void(DeviceKindCode kind, uint32_t usage)>;

    // The receiver kinds (6, 9) use the link's receiver channel, every other kind its wired channel.
    // Devices with a receiver variant reopen an open channel and wait less for a reader to stop.
    InputSync(DeviceLink& link, bool hasReceiverVariant, SyncHandler handler);
    ~InputSync();
    InputSync(const InputSync&) = delete;
    InputSync& operator=(const InputSync&) = delete;

    // Reopens the channel at path and (re)starts its reader. Devices without a receiver variant do this
    // only while the channel is closed.
    void open(const std::string& path, DeviceKindCode kind);
    void reopen(const std::string& path, DeviceKindCode kind);
    void close(DeviceKindCode kind);
    void startThread(DeviceKindCode kind);
    WorkerThread::StopResult stopThread(DeviceKindCode kind);
    void stopAll();

    bool channelOpen(DeviceKindCode kind) const;
    bool threadRunning(DeviceKindCode kind) const;
    HidChannel& channel(DeviceKindCode kind);

private:
    struct Slot {
        // Guards opening, closing and decoding of the channel.
        std::mutex lock;
        std::atomic<bool> open{false};
        WorkerThread thread;
    };

    static size_t slotOf(DeviceKindCode kind) { return isReceiverKind(kind) ? 1 : 0; }
    HidChannel& slotChannel(size_t slot);
    void loop(std::stop_token token, size_t slot, DeviceKindCode kind);
    std::chrono::milliseconds stopWait() const;

    DeviceLink& link_;
    bool hasReceiverVariant_;
    SyncHandler handler_;
    std::array<Slot, 2> slots_;
};

// Logs how a worker's stop went, as the device threads do.
void reportThreadStop(WorkerThread::StopResult result);

} // namespace v38
