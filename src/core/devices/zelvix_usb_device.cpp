#include "core/devices/zelvix_usb_device.h"

#include "core/devices/entry_timers.h"
#include "core/devices/session/thread_names.h"
#include "core/lighting/device_lighting.h"
#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"

#include <algorithm>

namespace v38 {

namespace {
// The sender pauses 200 ms after a failed send; the frame is offered again just after.
constexpr std::chrono::milliseconds kResendAfterFailure{210};
constexpr int kResendTries = 3;

// When the frame timer is idle the change so far is deferred (the next one, or the picture shown again,
// asks anew) and true is returned.
bool restFrameTimer(CZelvixUSBDevice& device) {
    if (!device.frameTimerIdle())
        return false;
    device.lights().deferChange();
    // Seen again meanwhile: whoever showed it may have found the change already noted, so the frame is
    // taken here.
    return device.frameTimerIdle();
}
} // namespace

bool isReceiverLinked(CZelvixUSBDevice& device) {
    PowerAbility* power = abilityOf<PowerAbility>(&device);
    return power ? power->isReceiverLinked() : true;
}

void refreshPowerState(CZelvixUSBDevice& device) {
    if (PowerAbility* power = abilityOf<PowerAbility>(&device))
        power->refreshPowerState();
}

CZelvixUSBDevice::CZelvixUSBDevice(DeviceSetup setup)
    : setup_(std::move(setup)), clock_(setup_.clock ? *setup_.clock : systemClock()),
      commandLink_(setup_.backend ? setup_.backend : processHidBackend()),
      secondaryLink_(setup_.backend ? setup_.backend : processHidBackend()),
      lights_(setup_.keyCount, setup_.lightCount), frameSender_([this](const uint8_t* bytes, size_t size) {
          const int result = commandLink_.sendLightingFrame(bytes, size);
          // The frame timer rests while the lights stay: after a failure on an open link it is asked
          // for once the sender's pause is over, so the device still gets the picture. A device that
          // keeps refusing is left alone until the lights change again.
          const int failures = result == kLinkOk ? 0 : failedFramesInRow_.load() + 1;
          failedFramesInRow_ = failures;
          if (failures > 0 && failures <= kResendTries && commandLink_.isOpen())
              requestEntryTimer(entry_timer::kLightFrame, kResendAfterFailure);
          return result;
      }),
      inputSync_(secondaryLink_, setup_.hasReceiverVariant,
                 [this](DeviceKindCode kind, uint32_t usage) { onSyncRequest(kind, usage); }) {
    setIdentity(setup_.identity);
    frameSender_.setThreadName(deviceThreadName("send", kindIndexOfKindCode(setup_.identity.kind)));
    modelIndex_ = setup_.modelIndex;
    if (setup_.entry)
        setup_.entry->device = this;
    if (setup_.powerPanel)
        setup_.powerPanel->showBatteryGroup(setup_.hasReceiverVariant);
    lights_.setChangeHook([this] {
        failedFramesInRow_ = 0;
        if (restFrameTimer(*this))
            return;
        requestEntryTimer(entry_timer::kLightFrame, frameCadence());
    });
}

CZelvixUSBDevice::~CZelvixUSBDevice() {
    stopAllThreads();
    if (setup_.entry && setup_.entry->device == this)
        setup_.entry->device = nullptr;
}

void CZelvixUSBDevice::setIdentity(const SupportedInterface& identity) {
    identity_ = identity;
    deviceKindCode_ = cableKindOf(identity.kind);
    role_ = identity.role;
}

void CZelvixUSBDevice::setSoftwareLightingControl(bool on) {
    softwareLightingControl_ = on;
    if (on && deviceKindCode_ == kKindKeyboardCable)
        commandLink_.handLightingToHost();
    if (on)
        requestEntryTimer(entry_timer::kLightFrame, frameCadence());
}

void CZelvixUSBDevice::pausePowerPolling(bool paused) {
    if (setup_.hasReceiverVariant)
        powerPollingPaused_ = paused;
}

std::string CZelvixUSBDevice::defaultDataFolder() const {
    return v38::defaultDataFolder(setup_.folders.resourceDir);
}

std::string CZelvixUSBDevice::defaultProfilePath() const {
    return v38::defaultProfilePath(setup_.folders.resourceDir, setup_.kindName);
}

std::string CZelvixUSBDevice::dataFolder() const {
    return deviceDataFolder(setup_.folders.dataHome, setup_.kindName);
}

uint8_t CZelvixUSBDevice::step(bool forward, uint8_t limit, uint8_t value, uint8_t step) {
    // One rule for every effect: backward from 0 wraps to limit - step (8-bit arithmetic).
    return v38::step(forward ? 1 : 0, limit, value, step);
}

void CZelvixUSBDevice::bindPanelControls() {
    lights_.bindButtons();
}

void CZelvixUSBDevice::dropPanelListeners() {
    functionPages().setListener(nullptr);
    panelRefresh().removeAllListeners();
    lightingPanel().setListener(nullptr);
}

bool CZelvixUSBDevice::streamsFrames() const {
    // The receiver's bandwidth does not carry frames (the device runs its own effect there), and some
    // kinds' LEDs take reports of their own.
    return softwareLightingControl_ && !onReceiverRoute() && setup_.streamsPictureFrames;
}

void CZelvixUSBDevice::offerFrame(const uint8_t* bytes, size_t size) {
    if (!frameSender_.running())
        frameSender_.start();
    frameSender_.offer(bytes, size);
}

bool CZelvixUSBDevice::frameTimerFeedsDevice() {
    return streamsFrames() && !(lightThreadStreams_ && !commandLink_.lightingHold());
}

bool CZelvixUSBDevice::frameTimerIdle() {
    return !(previewShown_ && lights_.pictureShown()) && !frameTimerFeedsDevice();
}

void CZelvixUSBDevice::sendLightFrame() {
    // Left unbuilt, the frame is asked for again at the next change or once the picture is seen.
    if (!softwareLightingControl_ || restFrameTimer(*this))
        return;
    const std::vector<uint8_t>& frame = lights_.buildFrame(previewShown_);
    if (!streamsFrames() || (lightThreadStreams_ && !commandLink_.lightingHold()))
        return;
    offerFrame(frame.data(), frame.size());
}

std::chrono::milliseconds CZelvixUSBDevice::frameCadence() {
    // A frame only the picture shows is built as often as the picture is drawn (30 times a second).
    if (!onReceiverRoute() && !frameTimerFeedsDevice())
        return std::chrono::milliseconds(33);
    return std::chrono::milliseconds(onReceiverRoute() ? 50 : 16);
}

std::optional<std::chrono::milliseconds> CZelvixUSBDevice::nextLightFrameDelay() {
    if (!softwareLightingControl_ || !lights_.changedSinceFrame() || frameTimerIdle())
        return std::nullopt;
    return frameCadence();
}

bool CZelvixUSBDevice::routeReachesDevice() {
    return commandLink_.isOpen() && (!onReceiverRoute() || commandLink_.ReceiverQuery());
}

bool CZelvixUSBDevice::readAndShowPowerBlock() {
    uint8_t block[kPowerBlockSize] = {};
    if (commandLink_.readShortBlock(block, sizeof block, 0) != kLinkOk)
        return false;
    block[3] = onReceiverRoute() ? 1 : 0;
    if (setup_.powerPanel)
        setup_.powerPanel->showPowerBlock(block, sizeof block);
    if (setup_.window)
        setup_.window->post(wm::kPowerByte, block[4], 0);
    return true;
}

void CZelvixUSBDevice::showFunctionPage(int type) {
    functionPages_.show(type, deviceKindCode_);
}

void CZelvixUSBDevice::requestEntryTimer(int id, std::chrono::milliseconds delay) {
    if (!setup_.window || !setup_.entry || id < 0 || id > 0x7FFF)
        return;
    auto ms = static_cast<intptr_t>(std::clamp<int64_t>(delay.count(), 0, 0xFFFF));
    setup_.window->post(wm::kStartEntryTimer, static_cast<uintptr_t>(setup_.entry->kindIndex),
                        static_cast<intptr_t>(id) << 16 | ms);
}

void CZelvixUSBDevice::startLightThread() {
    stopLightThread();
    lightThread_.start(deviceThreadName("light", kindIndexOfKindCode(identity().kind)),
                       [this](std::stop_token token) { runLightThread(token); });
}

WorkerThread::StopResult CZelvixUSBDevice::stopLightThread() {
    WorkerThread::StopResult result = lightThread_.stop(std::chrono::milliseconds(1000));
    reportThreadStop(result);
    return result;
}

void CZelvixUSBDevice::runLightThread(std::stop_token token) {
    LightingAbility* ability = abilityOf<LightingAbility>(this);
    if (!ability) {
        while (!waitForStop(token, std::chrono::hours(1))) {
        }
        return;
    }
    DeviceLighting& lighting = ability->deviceLighting();
    lighting.setFrameListener([this](const LedFrame& frame, int count) {
        lights_.publishLedValues(frame, count);
        if (streamsFrames()) {
            encodePictureFrame(frame, std::min(count, lights_.lightCount()), threadFrame_);
            offerFrame(threadFrame_.data(), threadFrame_.size());
        }
    });
    lightThreadStreams_ = true;
    lighting.runLightThread(
        token, {[this] { return commandLink_.isOpen(); }, [this] { return commandLink_.lightingHold(); }});
    lightThreadStreams_ = false;
    lighting.setFrameListener({});
}

void CZelvixUSBDevice::stopAllThreads() {
    stopLightThread();
    frameSender_.stop();
    inputSync_.stopAll();
}

void CZelvixUSBDevice::onSyncRequest(DeviceKindCode /*kind*/, uint32_t usage) {
    if (usage != 1025)
        return;
    debugOutput("接收到自动添加设备的同步信息要求");
    requestEntryTimer(entry_timer::kResync, std::chrono::milliseconds(setup_.hasReceiverVariant ? 50 : 500));
}

} // namespace v38
