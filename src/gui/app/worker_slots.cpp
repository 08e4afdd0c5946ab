/*
 * The worker slots start workers into fixed slots under one mutex and stop them all in one pass.
 * stopAll moves the slots out under the lock and marks the set stopped, so start refuses from then
 * on. The signals, cancels and joins run without the mutex held, so start, isStarted and stopped
 * never wait behind a join.
 */
#include "gui/app/worker_slots.h"

#include "core/platform/debug_log.h"

#include <string>

namespace v38 {

bool WorkerSlots::start(int slot, Body body, Cancel cancel) {
    std::lock_guard lock(m_mutex);
    // An empty body or an occupied slot is refused. A started slot stays occupied until stopAll,
    // because nothing here frees a single slot.
    if (m_stopped || slot < 0 || slot >= kSlotCount || !body || m_slots[slot].worker)
        return false;
    // The cancel function is stored before the thread starts, so stopAll finds it as soon as the
    // worker exists.
    m_slots[slot].cancel = std::move(cancel);
    m_slots[slot].worker = std::make_unique<WorkerThread>(threadName(slot));
    m_slots[slot].worker->start(std::move(body));
    return true;
}

std::string WorkerSlots::threadName(int slot) {
    switch (slot) {
    case kCaptureSlot:
        return "capture";
    case kAudioDaemonSlot:
        return "audio:watch";
    case kSyncLightSlot:
        return "light:sync";
    default:
        return "worker:" + std::to_string(slot);
    }
}

bool WorkerSlots::isStarted(int slot) const {
    std::lock_guard lock(m_mutex);
    return slot >= 0 && slot < kSlotCount && m_slots[slot].worker != nullptr;
}

bool WorkerSlots::stopped() const {
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void WorkerSlots::stopAll() {
    // After the swap, m_slots holds only default, empty slots, and these locals own every worker.
    std::array<Slot, kSlotCount> slots;
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        slots.swap(m_slots);
    }
    // Every slot is signalled before any is waited for, so workers wind down together.
    for (Slot& slot : slots)
        if (slot.worker)
            slot.worker->requestStop();
    for (Slot& slot : slots)
        if (slot.worker && slot.cancel)
            slot.cancel();
    for (int i = 0; i < kSlotCount; ++i) {
        if (!slots[i].worker)
            continue;
        // The workers are joined in slot order. A Late result logs the index of the slot that
        // exceeded kJoinWaitMs.
        switch (slots[i].worker->stop(std::chrono::milliseconds(kJoinWaitMs))) {
        case WorkerThread::StopResult::NotRunning:
            break;
        case WorkerThread::StopResult::Ended:
            debugOutput("所有对象处于激发状态");
            break;
        case WorkerThread::StopResult::Late:
            debugOutput("所有对象处于非激发状态，超时 " + std::to_string(i));
            break;
        }
    }
}

} // namespace v38
