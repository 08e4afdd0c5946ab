#include "core/devices/input_sync.h"

#include "core/devices/session/thread_names.h"

#include "core/platform/debug_log.h"

#include <algorithm>
#include <vector>

namespace v38 {

void reportThreadStop(WorkerThread::StopResult result) {
    if (result == WorkerThread::StopResult::Ended)
        debugOutput("线程退出：：对象处于激发状态\n");
    else if (result == WorkerThread::StopResult::Late)
        debugOutput("线程退出：：对象处于非激发状态，超时\n");
}

InputSync::InputSync(DeviceLink& link, bool hasReceiverVariant, SyncHandler handler)
    : link_(link), hasReceiverVariant_(hasReceiverVariant), handler_(std::move(handler)) {}

InputSync::~InputSync() {
    stopAll();
}

HidChannel& InputSync::slotChannel(size_t slot) {
    return slot == 1 ? link_.receiverChannel() : link_.wiredChannel();
}

HidChannel& InputSync::channel(DeviceKindCode kind) {
    return slotChannel(slotOf(kind));
}

bool InputSync::channelOpen(DeviceKindCode kind) const {
    return slots_[slotOf(kind)].open;
}

bool InputSync::threadRunning(DeviceKindCode kind) const {
    return slots_[slotOf(kind)].thread.running();
}

std::chrono::milliseconds InputSync::stopWait() const {
    return std::chrono::milliseconds(hasReceiverVariant_ ? 500 : 1000);
}

void InputSync::open(const std::string& path, DeviceKindCode kind) {
    size_t index = slotOf(kind);
    Slot& slot = slots_[index];
    if (!hasReceiverVariant_ && slot.open)
        return;
    // The running reader goes first: its stop closes the channel, which releases a blocked read, and
    // it must not be left reading from the channel reopened below.
    stopThread(kind);
    {
        std::lock_guard lock(slot.lock);
        HidChannel& channel = slotChannel(index);
        channel.close();
        slot.open = channel.open(path, true, false, true, false);
    }
    startThread(kind);
}

void InputSync::reopen(const std::string& path, DeviceKindCode kind) {
    close(kind);
    open(path, kind);
}

void InputSync::close(DeviceKindCode kind) {
    size_t index = slotOf(kind);
    Slot& slot = slots_[index];
    // Also a reader whose open failed: it idles, but belongs to the channel all the same.
    stopThread(kind);
    std::lock_guard lock(slot.lock);
    slot.open = false;
    slotChannel(index).close();
}

void InputSync::startThread(DeviceKindCode kind) {
    stopThread(kind);
    size_t index = slotOf(kind);
    slots_[index].thread.start(deviceThreadName("input", kindIndexOfKindCode(kind)),
                               [this, index, kind](std::stop_token token) { loop(token, index, kind); });
}

WorkerThread::StopResult InputSync::stopThread(DeviceKindCode kind) {
    WorkerThread::StopResult result = slots_[slotOf(kind)].thread.stop(stopWait());
    reportThreadStop(result);
    return result;
}

void InputSync::stopAll() {
    for (DeviceKindCode kind : {kKindNone, kKindMouseReceiver})
        close(kind);
}

void InputSync::loop(std::stop_token token, size_t index, DeviceKindCode kind) {
    Slot& slot = slots_[index];
    HidChannel& channel = slotChannel(index);
    // Stopping closes the channel from the stopping thread: that releases the read below, which
    // waits without a time-out.
    std::stop_callback cancel(token, [&] {
        std::lock_guard lock(slot.lock);
        channel.close();
    });
    std::vector<uint8_t> report;
    while (!token.stop_requested()) {
        if (!slot.open) {
            // Only open() opens it again, and that starts a new reader.
            while (!waitForStop(token, std::chrono::hours(1))) {
            }
            break;
        }
        size_t length = channel.inputReportLength();
        report.assign(length ? std::min<size_t>(length, 4096) : 64, 0);
        size_t got = 0;
        if (channel.read(report.data(), report.size(), got, kHidInfinite) != 1 || got == 0) {
            // A failing channel (unplugged, closed) must not spin: wait a little before trying again.
            if (waitForStop(token, std::chrono::milliseconds(1)))
                break;
            continue;
        }
        bool found = false;
        uint32_t usage = 0;
        {
            std::lock_guard lock(slot.lock);
            if (!channel.isOpen() || !channel.decodeInput(report.data(), got))
                continue;
            for (const HidDataItem& item : channel.inputDataItems()) {
                if (!item.isDataSet || item.reportId != report[0])
                    continue;
                usage = item.isButtonData ? (item.usages.empty() ? 0 : item.usages[0]) : item.value;
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        debugOutput("接收到自动添加设备的同步信息要求  TEST");
        if (handler_)
            handler_(kind, usage);
    }
    debugOutput(hasReceiverVariant_ ? "MS 设备同步线程设定退出" : "MS设备同步线程设定退出");
}

} // namespace v38
