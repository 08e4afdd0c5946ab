// LightingPart: what a lit family adds to its device object and a device without lighting lacks: the
// light thread that runs the family's DeviceLighting, the frame sender that streams frames to the
// device, whether the host drives the lighting, and the lighting panel's state. The family makes it
// with its DeviceLighting and adds it as an ability; the base's frame timer hands it the frames.
#pragma once

#include "core/lighting/device_lighting.h"
#include "core/lighting/frame_sender.h"
#include "core/lighting/led_frame.h"
#include "core/lighting/lighting_panel_state.h"
#include "core/platform/worker_thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace v38 {

class CZelvixUSBDevice;

class LightingPart {
public:
    // Runs on the light thread after each computed frame, once the picture's LED values were
    // published: a family whose LEDs take their own reports sends them from here.
    using FrameHandler = std::function<void(const LedFrame& frame, int count)>;

    LightingPart(CZelvixUSBDevice& device, DeviceLighting& lighting);
    // Stops the light thread and the sender.
    ~LightingPart();
    LightingPart(const LightingPart&) = delete;
    LightingPart& operator=(const LightingPart&) = delete;

    DeviceLighting& lighting() { return lighting_; }
    LightingPanelState& panel() { return panel_; }
    FrameSender& frameSender() { return frameSender_; }

    // Switching it on for a keyboard on the cable hands the lighting to the host (command 28).
    void setSoftwareLightingControl(bool on);
    bool softwareLightingControl() const { return softwareLightingControl_; }

    // Replaces the default frame handling (picture frames with command 18 when the device streams
    // them); set before the light thread starts. The frame timer then still feeds the device.
    void setFrameHandler(FrameHandler handler);

    // The light thread: starting it stops a running one first.
    void startLightThread();
    WorkerThread::StopResult stopLightThread();
    bool lightThreadRunning() const { return lightThread_.running(); }
    // The light thread and the sender, before the family's state they read goes.
    void stopThreads();

    // Whether frames of this device go out with command 18 now.
    bool streamsFrames() const;
    // Hands a frame to the sender (started on first use).
    void offerFrame(const uint8_t* bytes, size_t size);
    // Whether the frame timer's frame goes to the device: not while the light thread hands the device
    // its frames itself (unless the lighting hold stops the thread), nor where the route or the kind
    // takes no frames.
    bool timerFeedsDevice() const;
    // The frame timer's frame, sent when timerFeedsDevice.
    void offerTimerFrame(const std::vector<uint8_t>& frame);
    // The lights changed: a device that refused frames is tried again.
    void noteLightsChanged() { failedFramesInRow_ = 0; }

private:
    // "light:headset", "send:mouse": the role and the device's kind.
    std::string threadName(std::string_view role) const;
    void runLightThread(std::stop_token token);

    CZelvixUSBDevice& device_;
    DeviceLighting& lighting_;
    LightingPanelState panel_;
    FrameHandler handler_;
    std::atomic<bool> softwareLightingControl_{true};
    // Set while the light thread computes frames and hands them to the sender itself.
    std::atomic<bool> threadStreams_{false};
    // Frames refused one after another (the sender's thread counts them).
    std::atomic<int> failedFramesInRow_{0};
    std::vector<uint8_t> threadFrame_; // the light thread's wire buffer
    FrameSender frameSender_;
    WorkerThread lightThread_;
};

} // namespace v38
