#include "core/devices/lighting_part.h"

#include "core/devices/entry_timers.h"
#include "core/devices/session/thread_names.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/platform/debug_log.h"

#include <algorithm>

namespace v38 {

namespace {
// The sender pauses 200 ms after a failed send; the frame is offered again just after.
constexpr std::chrono::milliseconds kResendAfterFailure{210};
constexpr int kResendTries = 3;
} // namespace

LightingPart::LightingPart(CZelvixUSBDevice& device, DeviceLighting& lighting)
    : device_(device), lighting_(lighting), frameSender_([this](const uint8_t* bytes, size_t size) {
          DeviceLink& link = device_.commandLink();
          const int result = link.sendLightingFrame(bytes, size);
          // The frame timer rests while the lights stay: after a failure on an open link it is asked
          // for once the sender's pause is over, so the device still gets the picture. A device that
          // keeps refusing is left alone until the lights change again.
          const int failures = result == kLinkOk ? 0 : failedFramesInRow_.load() + 1;
          failedFramesInRow_ = failures;
          if (failures > 0 && failures <= kResendTries && link.isOpen())
              device_.requestEntryTimer(entry_timer::kLightFrame, kResendAfterFailure);
          return result;
      }) {}

std::string LightingPart::threadName(std::string_view role) const {
    // The headset's set-up carries no kind index; its identity does.
    const DeviceKindIndex kind = device_.kindIndex() != kKindIndexNone
                                     ? device_.kindIndex()
                                     : kindIndexOfKindCode(device_.identity().kind);
    return deviceThreadName(role, kind);
}

LightingPart::~LightingPart() {
    stopThreads();
}

void LightingPart::setSoftwareLightingControl(bool on) {
    softwareLightingControl_ = on;
    if (on && device_.deviceKindCode() == kKindKeyboardCable)
        device_.commandLink().handLightingToHost();
    if (on)
        device_.requestEntryTimer(entry_timer::kLightFrame, device_.frameCadence());
}

void LightingPart::setFrameHandler(FrameHandler handler) {
    handler_ = std::move(handler);
}

void LightingPart::startLightThread() {
    stopLightThread();
    lightThread_.start(threadName("light"), [this](std::stop_token token) { runLightThread(token); });
}

WorkerThread::StopResult LightingPart::stopLightThread() {
    WorkerThread::StopResult result = lightThread_.stop(std::chrono::milliseconds(1000));
    reportThreadStop(result);
    return result;
}

void LightingPart::stopThreads() {
    stopLightThread();
    frameSender_.stop();
}

bool LightingPart::streamsFrames() const {
    // The receiver's bandwidth does not carry frames (the device runs its own effect there), and some
    // kinds' LEDs take reports of their own.
    return softwareLightingControl_ && !device_.onReceiverRoute() && device_.streamsPictureFrames();
}

void LightingPart::offerFrame(const uint8_t* bytes, size_t size) {
    if (!frameSender_.running()) {
        frameSender_.setThreadName(threadName("send"));
        frameSender_.start();
    }
    frameSender_.offer(bytes, size);
}

bool LightingPart::timerFeedsDevice() const {
    return streamsFrames() && !(threadStreams_ && !device_.commandLink().lightingHold());
}

void LightingPart::offerTimerFrame(const std::vector<uint8_t>& frame) {
    if (timerFeedsDevice())
        offerFrame(frame.data(), frame.size());
}

void LightingPart::runLightThread(std::stop_token token) {
    DeviceLights& lights = device_.lights();
    const bool ownHandler = static_cast<bool>(handler_);
    lighting_.setFrameListener([this, &lights, ownHandler](const LedFrame& frame, int count) {
        lights.publishLedValues(frame, count);
        if (ownHandler) {
            handler_(frame, count);
        } else if (streamsFrames()) {
            encodePictureFrame(frame, std::min(count, lights.lightCount()), threadFrame_);
            offerFrame(threadFrame_.data(), threadFrame_.size());
        }
    });
    // A family's own handler sends its frames its own way: the frame timer keeps feeding the device.
    threadStreams_ = !ownHandler;
    DeviceLink& link = device_.commandLink();
    lighting_.runLightThread(token,
                             {[&link] { return link.isOpen(); }, [&link] { return link.lightingHold(); }});
    threadStreams_ = false;
    lighting_.setFrameListener({});
}

} // namespace v38
