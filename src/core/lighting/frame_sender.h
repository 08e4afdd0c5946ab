// FrameSender: streams a device's lighting frames (command 18) from a worker, so that no window or
// light thread waits for the device's answers. It holds one frame: a newer frame replaces one that
// could not be sent yet, so the device always gets the newest and nothing queues up. After a failed
// send it pauses for 200 ms; frames offered meanwhile replace each other and the newest goes out after.
#pragma once

#include "core/lighting/led_frame.h"
#include "core/platform/worker_thread.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace v38 {

// The wire form of a frame in LED position order: red, green and blue of every LED scaled by its
// intensity; index 170 (a position the keyboard's picture uses for none) is never sent.
void encodePictureFrame(const LedFrame& frame, int count, std::vector<uint8_t>& out);
// The keyboard's wire form: LED i at 3 x slots[i] of a frame of slotCount slots; positions whose
// slot is 255 (or beyond the slot count) are never sent.
void encodeSlotFrame(const LedFrame& frame, int count, const std::array<uint8_t, 170>& slots, int slotCount,
                     std::vector<uint8_t>& out);

class FrameSender {
public:
    // Sends one frame and gives the link's result (1 success).
    using SendFunction = std::function<int(const uint8_t* bytes, size_t size)>;

    struct Counts {
        uint64_t offered = 0, sent = 0, replaced = 0, failed = 0;
    };

    explicit FrameSender(SendFunction send,
                         std::chrono::milliseconds pauseAfterFailure = std::chrono::milliseconds(200));
    ~FrameSender();
    FrameSender(const FrameSender&) = delete;
    FrameSender& operator=(const FrameSender&) = delete;

    void start();
    // The worker's name from its next start ("send:mouse").
    void setThreadName(std::string name) { worker_.setName(std::move(name)); }
    WorkerThread::StopResult stop();
    bool running() const { return worker_.running(); }

    // Hands over the newest frame; never waits for the device.
    void offer(const uint8_t* bytes, size_t size);
    Counts counts() const;
    // Until nothing is pending or being sent; false when that took longer than timeout.
    bool waitIdle(std::chrono::milliseconds timeout);

private:
    void run(std::stop_token token);

    SendFunction send_;
    std::chrono::milliseconds pause_;
    mutable std::mutex lock_;
    std::condition_variable_any changed_;
    std::vector<uint8_t> pending_;
    bool hasPending_ = false;
    bool sending_ = false;
    Counts counts_;
    WorkerThread worker_{"send"};
};

} // namespace v38
