#include "core/devices/zelvix_usb_device.h"

#include "core/devices/entry_timers.h"
#include "core/devices/lighting_part.h"
#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"

#include <algorithm>

namespace v38 {

namespace {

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
      lights_(setup_.keyCount, setup_.lightCount),
      inputSync_(secondaryLink_, setup_.hasReceiverVariant,
                 [this](DeviceKindCode kind, uint32_t usage) { onSyncRequest(kind, usage); }) {
    setIdentity(setup_.identity);
    modelIndex_ = setup_.modelIndex;
    if (setup_.entry)
        setup_.entry->device = this;
    if (setup_.powerPanel)
        setup_.powerPanel->showBatteryGroup(setup_.hasReceiverVariant);
    lights_.setChangeHook([this] {
        if (LightingPart* lighting = ability<LightingPart>())
            lighting->noteLightsChanged();
        if (restFrameTimer(*this))
            return;
        requestEntryTimer(entry_timer::kLightFrame, frameCadence());
    });
}

CZelvixUSBDevice::~CZelvixUSBDevice() {
    // The family's parts are gone already (it stopped their threads): only the base's readers remain.
    inputSync_.stopAll();
    if (setup_.entry && setup_.entry->device == this)
        setup_.entry->device = nullptr;
}

void CZelvixUSBDevice::setIdentity(const SupportedInterface& identity) {
    identity_ = identity;
    deviceKindCode_ = cableKindOf(identity.kind);
    role_ = identity.role;
}

void CZelvixUSBDevice::setSoftwareLightingControl(bool on) {
    if (LightingPart* lighting = ability<LightingPart>())
        lighting->setSoftwareLightingControl(on);
}

bool CZelvixUSBDevice::softwareLightingControl() const {
    const LightingPart* lighting = ability<LightingPart>();
    return !lighting || lighting->softwareLightingControl();
}

void CZelvixUSBDevice::setSeveralDevicesVisible(bool several) {
    if (LightingPart* lighting = ability<LightingPart>())
        lighting->panel().setSeveralDevicesVisible(several);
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

void CZelvixUSBDevice::bindPanelControls() {
    lights_.bindButtons();
}

void CZelvixUSBDevice::dropPanelListeners() {
    functionPages().setListener(nullptr);
    panelRefresh().removeAllListeners();
    if (LightingPart* lighting = ability<LightingPart>())
        lighting->panel().setListener(nullptr);
}

bool CZelvixUSBDevice::frameTimerFeedsDevice() {
    const LightingPart* lighting = ability<LightingPart>();
    return lighting && lighting->timerFeedsDevice();
}

bool CZelvixUSBDevice::frameTimerIdle() {
    return !(previewShown_ && lights_.pictureShown()) && !frameTimerFeedsDevice();
}

void CZelvixUSBDevice::sendLightFrame() {
    // Left unbuilt, the frame is asked for again at the next change or once the picture is seen.
    if (!softwareLightingControl() || restFrameTimer(*this))
        return;
    const std::vector<uint8_t>& frame = lights_.buildFrame(previewShown_);
    if (LightingPart* lighting = ability<LightingPart>())
        lighting->offerTimerFrame(frame);
}

std::chrono::milliseconds CZelvixUSBDevice::frameCadence() {
    // A frame only the picture shows is built as often as the picture is drawn (30 times a second).
    if (!onReceiverRoute() && !frameTimerFeedsDevice())
        return std::chrono::milliseconds(33);
    return std::chrono::milliseconds(onReceiverRoute() ? 50 : 16);
}

std::optional<std::chrono::milliseconds> CZelvixUSBDevice::nextLightFrameDelay() {
    if (!softwareLightingControl() || !lights_.changedSinceFrame() || frameTimerIdle())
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

void CZelvixUSBDevice::stopAllThreads() {
    if (LightingPart* lighting = ability<LightingPart>())
        lighting->stopThreads();
    inputSync_.stopAll();
}

void CZelvixUSBDevice::onSyncRequest(DeviceKindCode /*kind*/, uint32_t usage) {
    if (usage != 1025)
        return;
    debugOutput("接收到自动添加设备的同步信息要求");
    requestEntryTimer(entry_timer::kResync, std::chrono::milliseconds(setup_.hasReceiverVariant ? 50 : 500));
}

} // namespace v38
