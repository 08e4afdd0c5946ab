/*
 * Encodes LED frames into wire bytes and streams them through one worker that keeps only the
 * newest unsent frame. offer stores the bytes under lock_ and wakes the worker. run swaps them out
 * and sends without the lock, then records the result in counts_. waitIdle waits on the same
 * condition variable until hasPending_ and sending_ are both false, so every state change in run
 * is followed by a notify.
 */
#include "core/lighting/frame_sender.h"

#include <algorithm>

namespace v38 {

void encodePictureFrame(const LedFrame& frame, int count, std::vector<uint8_t>& out) {
    out.clear();
    for (int i = 0; i < count && i < kMaxEngineLeds; ++i) {
        if (i == 170)
            continue;
        const LedColour& led = frame[static_cast<size_t>(i)];
        // Each channel is scaled by intensity / 256: red 200 at intensity 128 gives 200 x 128 >> 8
        // = 100.
        out.push_back(static_cast<uint8_t>(led.red * led.intensity >> 8));
        out.push_back(static_cast<uint8_t>(led.green * led.intensity >> 8));
        out.push_back(static_cast<uint8_t>(led.blue * led.intensity >> 8));
    }
}

void encodeSlotFrame(const LedFrame& frame, int count, const std::array<uint8_t, 170>& slots, int slotCount,
                     std::vector<uint8_t>& out) {
    // The output is zero-filled first, so a slot that no LED maps to goes out dark; a negative
    // slotCount gives an empty frame.
    out.assign(static_cast<size_t>(std::max(0, slotCount)) * 3, 0);
    for (int i = 0; i < count && i < 170; ++i) {
        const int slot = slots[static_cast<size_t>(i)];
        if (slot == 255 || slot >= slotCount)
            continue;
        const LedColour& led = frame[static_cast<size_t>(i)];
        uint8_t* bytes = out.data() + 3 * slot;
        bytes[0] = static_cast<uint8_t>(led.red * led.intensity >> 8);
        bytes[1] = static_cast<uint8_t>(led.green * led.intensity >> 8);
        bytes[2] = static_cast<uint8_t>(led.blue * led.intensity >> 8);
    }
}

FrameSender::FrameSender(SendFunction send, std::chrono::milliseconds pauseAfterFailure)
    : send_(std::move(send)), pause_(pauseAfterFailure) {}

FrameSender::~FrameSender() {
    stop();
}

void FrameSender::start() {
    // A call while the worker already runs does nothing.
    if (!worker_.running())
        worker_.start([this](std::stop_token token) { run(token); });
}

WorkerThread::StopResult FrameSender::stop() {
    return worker_.stop(std::chrono::milliseconds(1000));
}

void FrameSender::offer(const uint8_t* bytes, size_t size) {
    {
        std::lock_guard guard(lock_);
        ++counts_.offered;
        // A frame the worker has not taken yet is overwritten, and that counts as replaced.
        if (hasPending_)
            ++counts_.replaced;
        pending_.assign(bytes, bytes + size);
        hasPending_ = true;
    }
    changed_.notify_all();
}

FrameSender::Counts FrameSender::counts() const {
    std::lock_guard guard(lock_);
    return counts_;
}

bool FrameSender::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, timeout, [this] { return !hasPending_ && !sending_; });
}

void FrameSender::run(std::stop_token token) {
    std::vector<uint8_t> frame;
    std::unique_lock lock(lock_);
    while (!token.stop_requested()) {
        if (!changed_.wait(lock, token, [this] { return hasPending_; }))
            break;
        // The swap hands the bytes over without copying; pending_ gets the old buffer, which the
        // next offer's assign overwrites.
        frame.swap(pending_);
        hasPending_ = false;
        sending_ = true;
        // The lock is released for the send, so offer and counts never wait on the device.
        lock.unlock();
        const int result = send_(frame.data(), frame.size());
        lock.lock();
        sending_ = false;
        if (result == 1) {
            ++counts_.sent;
        } else {
            ++counts_.failed;
            // Nothing goes out for a while after a failure; the newest frame offered meanwhile waits.
            changed_.notify_all();
            // The predicate is never true, so this waits the full pause unless a stop is
            // requested. Offers made meanwhile only set hasPending_.
            changed_.wait_for(lock, token, pause_, [] { return false; });
        }
        // Wakes waitIdle callers now that sending_ is false.
        changed_.notify_all();
    }
}

} // namespace v38
