/*
 * Drives a lit mouse pad. On attach it reads the information block, loads the profile files and
 * starts the light thread. On re-selection it reads the pad's active slot and record and takes
 * that lighting into the profile. The profile's light info feeds the lighting engine and is folded
 * into mirror_, a copy of the onboard record kept under mirrorLock_, which writeModeRecord
 * composes and sends to a slot. The effect-code list that maps effect numbers to pad codes is
 * reloaded each time a profile is shown.
 */
#include "core/devices/mousepad/zelvix_mouse_pad_device.h"

#include "core/devices/light_setting_change.h"
#include "core/devices/mousepad/pad_record_link.h"
#include "core/lighting/default_light_names.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"

#include <algorithm>

namespace v38 {

namespace {

constexpr int kPadModelIndex = 2;

} // namespace

// The profile starts with the default file as both its default and current path until
// setProfileFilePaths can build one from the data folder, and the value list starts as the
// built-in keyboard codes until loadNameLists runs.
CZelvixMousePadDevice::CZelvixMousePadDevice(DeviceSetup setup)
    : CZelvixUSBDevice(std::move(setup)), profile_(kPadModelIndex),
      lighting_(kKindIndexMousePad, kPadLedCount, clock()), valueList_(keyboardEffectCodes()) {
    profileName_ = currentProfileName();
    profile_.setDefaultProfilePath(defaultProfilePath());
    profile_.setProfilePath(defaultProfilePath());
    addAbility<ProfileAbility>(this);
    addAbility<LightingAbility>(this);
    addAbility<LightSettingAbility>(this);
    addAbility<PowerAbility>(this);
    addAbility<LightingPart>(&lightingPart_);
}

CZelvixMousePadDevice::~CZelvixMousePadDevice() {
    // The light thread and the sync threads call into this object: they stop before it goes.
    stopAllThreads();
    lighting_.stopLightThread();
}

// Attach and re-selection.

int CZelvixMousePadDevice::readInfoBlock() {
    DeviceLink& link = commandLink();
    if (!link.isOpen())
        return kLinkFailed;
    // The sequence is ended even when the read fails. A read failure is reported before an end
    // failure, and info_ changes only when both succeed.
    int result = link.beginSequence();
    if (result != kLinkOk)
        return result;
    std::array<uint8_t, kDeviceInfoSize> info{};
    result = link.readDeviceInfo(info.data());
    const int end = link.endSequence();
    if (result != kLinkOk)
        return result;
    if (end != kLinkOk)
        return end;
    info_ = info;
    return kLinkOk;
}

void CZelvixMousePadDevice::onDeviceAttached() {
    // Without an open link, info_ keeps its earlier bytes (zeros at first), but the profile is
    // still loaded and the light thread still started.
    if (commandLink().isOpen())
        readInfoBlock();
    commitAndReloadProfile();
    reloadShownProfile();
    lightingPart_.startLightThread();
}

void CZelvixMousePadDevice::onDeviceReselected() {
    adoptOnboardRecord();
    // The slot is posted whatever adoptOnboardRecord returned, so after a failed read the window
    // gets the previously adopted slot.
    if (MessageSink* window = messageSink())
        window->post(wm::kActiveSlot, static_cast<uintptr_t>(kindIndex()), activeSlot_.load());
}

int CZelvixMousePadDevice::adoptOnboardRecord() {
    DeviceLink& link = commandLink();
    if (!link.isOpen())
        return kLinkFailed;
    uint8_t slot = 0;
    PadRecordBytes record{};
    const int result = readActivePadRecord(link, record, slot);
    if (result != kLinkOk) {
        debugOutput("mouse pad: the onboard record was not read " + std::to_string(result));
        return result;
    }
    {
        // writeModeRecord and applyLightingFromProfile read and rewrite mirror_ under the same
        // lock.
        std::lock_guard guard(mirrorLock_);
        mirror_ = record;
    }
    activeSlot_ = slot;
    // The record's lighting is merged over the profile's current light info. It goes into the
    // profile, then the running effects, and is then saved to the profile file.
    const LightSetting light = adoptPadRecord(record, profile_.readLightInfo(), valueList_);
    profile_.writeLightInfo(light);
    lighting_.applyLightInfo(light);
    saveProfile();
    return kLinkOk;
}

PadRecordBytes CZelvixMousePadDevice::mirror() const {
    std::lock_guard guard(mirrorLock_);
    return mirror_;
}

int CZelvixMousePadDevice::writeModeRecord(int slot) {
    // The write offset is slot times kPadRecordWriteStride and must fit in 16 bits. With the
    // stride of 64 that the declaration describes, slot 1023 gives 65472 and is accepted, while
    // slot 1024 gives 65536 and is refused before the link is touched.
    if (slot < 0 || static_cast<size_t>(slot) * kPadRecordWriteStride > 0xFFFF)
        return kLinkRefused;
    DeviceLink& link = commandLink();
    // A closed link sends nothing, not even the sequence's end, and leaves the mirror as it was.
    if (!link.isOpen())
        return kLinkFailed;
    PadRecordBytes record{};
    {
        std::lock_guard guard(mirrorLock_);
        // The mirror is replaced before the send, so it holds the composed record even when the
        // write then fails.
        record = composePadRecord(mirror_, profile_.readLightInfo(), valueList_, static_cast<uint8_t>(slot));
        mirror_ = record;
    }
    return writePadRecord(link, record, slot);
}

// Profile.

void CZelvixMousePadDevice::setProfileFilePaths() {
    const std::string folder = dataFolder();
    // The profile path is replaced only when the name passes the component check. For example,
    // "Work" gives folder + "Work.Json". Otherwise the earlier path stays.
    if (!folder.empty() && isSafePathComponent(profileName_))
        profile_.setProfilePath(folder + profileName_ + ".Json");
    if (!folder.empty() && !lightConfigName().empty())
        profile_.setLightConfigPath(folder + lightConfigName() + ".config");
}

std::vector<ProfileApplyStep> CZelvixMousePadDevice::applySelectedProfile() {
    commitAndReloadProfile();
    reloadShownProfile();
    // The record always goes to slot 0, not to activeSlot_. The step counts as done only on
    // kLinkOk.
    const int record = writeModeRecord(0);
    return {{"mode-record", record, record == kLinkOk}};
}

int CZelvixMousePadDevice::commitAndReloadProfile() {
    setProfileFilePaths();
    // The result of loading is not checked: this method returns kLinkOk whatever the files held.
    profile_.loadProfileFile(profile_.profilePath());
    if (!profile_.lightConfigPath().empty())
        profile_.loadLightConfig(profile_.lightConfigPath());
    applyLightingFromProfile();
    return kLinkOk;
}

void CZelvixMousePadDevice::loadDefaultProfile() {
    const std::string path = profile_.profilePath();
    // The defaults are read in, then the previous path is put back, so the profile keeps its own
    // path while holding the default settings that saveProfile then stores.
    profile_.loadProfileFile(defaultProfilePath());
    profile_.setProfilePath(path);
    applyLightingFromProfile();
    saveProfile();
    reloadShownProfile();
}

void CZelvixMousePadDevice::loadNameLists() {
    // The shipped names file overrides the built-in list when it holds this model's list.
    valueList_ = readShippedEffectCodes(defaultDataFolder(), std::max(modelIndex(), 0));
    if (valueList_.empty())
        valueList_ = keyboardEffectCodes();
}

void CZelvixMousePadDevice::reloadShownProfile() {
    loadNameLists();
    lightingPart_.panel().lightInfoChanged();
    panelRefresh().profileShown();
}

// Lighting.

int CZelvixMousePadDevice::applyLightingFromProfile() {
    const LightSetting light = profile_.readLightInfo();
    lighting_.applyLightInfo(light);
    {
        std::lock_guard guard(mirrorLock_);
        // The current slot byte is kept, so a lighting change does not move the mirrored record to
        // another slot.
        mirror_ = composePadRecord(mirror_, light, valueList_, mirror_[pad_record::kSlot]);
    }
    lighting_.loadAreaList(profile_.readLightList());
    lighting_.loadProgramme(profile_.readCustomLightEffect());
    return kLinkOk;
}

void CZelvixMousePadDevice::setLightInfo(const std::array<int, 4>& values) {
    const LightSetting light = withLightInfo(profile_.readLightInfo(), values);
    setLightSetting(light);
}

void CZelvixMousePadDevice::setLightSetting(const LightSetting& setting) {
    LightSetting light = setting;
    // Only an upper bound is applied. The clamped values reach the profile only; the running
    // effects change when the profile is next applied.
    light.light = std::min(light.light, pad_record::kMaxLevel);
    light.speed = std::min(light.speed, pad_record::kMaxLevel);
    profile_.writeLightInfo(light);
}

void CZelvixMousePadDevice::feedAudioLevels(const uint8_t* levels, size_t count) {
    // At most 500 levels are passed on, each widened to 32 bits; the rest are dropped.
    std::vector<int32_t> values(levels, levels + std::min<size_t>(count, 500));
    lighting_.feedAudioLevels(values.data(), values.size());
}

void CZelvixMousePadDevice::feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t values[3] = {red, green, blue};
    lighting_.feedExternalColour(values, 3);
}

// Power.

bool CZelvixMousePadDevice::isReceiverLinked() {
    return routeReachesDevice();
}

void CZelvixMousePadDevice::refreshPowerState() {
    // The checks go from cheapest to costliest, and the route is asked only when the link is open
    // and polling is not paused.
    if (!commandLink().isOpen() || powerPollingPaused() || !isReceiverLinked())
        return;
    readAndShowPowerBlock();
}

} // namespace v38
