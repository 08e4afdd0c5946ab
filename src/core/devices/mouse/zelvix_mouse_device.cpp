/*
 * Drives one mouse's device object. On attach it reads the layout, loads the profile into the key
 * list, DPI stages, system settings and lighting, publishes it and starts the light thread; on
 * re-selection it adopts the onboard record into the mirror and profile instead. Profile state
 * flows from files through profile_ into the cached members, and applySelectedProfile pushes it
 * back out as the mode record, the key assignment and the recoil image. The sync thread only
 * stores the active slot and a pending stage in atomics and posts to the window;
 * takePendingOnboardChange later moves that stage into the profile.
 */
#include "core/devices/mouse/zelvix_mouse_device.h"

#include "core/devices/light_setting_change.h"
#include "core/lighting/default_light_names.h"
#include "core/lighting/mouse_light_names.h"
#include "core/macros/macro_store.h"
#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"
#include "core/profiles/json_file.h"

#include <algorithm>
#include <cstring>

namespace v38 {

namespace {

// Size of the key table read buffer; a layout needing more than 512 bytes (3 per slot, so above
// 170 slots) is refused.
constexpr size_t kMaxKeyTableBytes = 512;

// Caps a brightness or speed byte at 4 so the 4 - value speed inversion cannot wrap; 9 becomes 4.
uint8_t clampLevel(uint8_t value) {
    return value > 4 ? 4 : value;
}

} // namespace

CZelvixMouseDevice::CZelvixMouseDevice(DeviceSetup setup)
    : CZelvixUSBDevice(std::move(setup)), lighting_(kKindIndexMouse, kMouseLedCount, clock()),
      valueList_(mouseLightValueList()) {
    // The profile path starts at the default profile file and stays there until
    // setProfileFilePaths finds a data folder and a usable name.
    profileName_ = currentProfileName();
    profile_.setDefaultProfilePath(defaultProfilePath());
    profile_.setProfilePath(defaultProfilePath());
    addAbility<KeyTableAbility>(this);
    addAbility<MacroAbility>(this);
    addAbility<ProfileAbility>(this);
    addAbility<LightingAbility>(this);
    addAbility<LightSettingAbility>(this);
    addAbility<RecoilAbility>(this);
    addAbility<DpiAbility>(this);
    addAbility<PowerAbility>(this);
    addAbility<MouseSystemAbility>(this);
    addAbility<LightingPart>(&lightingPart_);
    // Sets ring[0] of the engine state through the engine's own access; the light thread itself
    // starts only on attach.
    lighting_.withEngine([](LightingEngine& engine, EffectSet&, LightLoop&) {
        engine.state().ring[0] = 1;
        return 0;
    });
}

CZelvixMouseDevice::~CZelvixMouseDevice() {
    // The sync threads stop before the light thread because onSyncRequest can still call into
    // lighting_ while they run.
    stopAllThreads();
    lighting_.stopLightThread();
}

// Reachability.

bool CZelvixMouseDevice::reachable() {
    return routeReachesDevice();
}

bool CZelvixMouseDevice::isReceiverLinked() {
    return routeReachesDevice();
}

void CZelvixMouseDevice::refreshPowerState() {
    // No command is sent while no power panel shows the result, the link is closed, polling is
    // paused or the route does not reach the mouse.
    if (!powerPanel() || !commandLink().isOpen() || powerPollingPaused() || !reachable())
        return;
    readAndShowPowerBlock();
}

// Attach and re-selection.

int CZelvixMouseDevice::readLayout() {
    // The layout is cleared first and again on each failure, so callers never see a half-read
    // layout; infoRead is set only at the end.
    layout_.clear();
    if (!commandLink().isOpen())
        return kMouseNotReachable;
    if (!reachable())
        return kMouseNotReachable;
    DeviceLink& link = commandLink();
    int result = link.beginSequence();
    if (result != kLinkOk)
        return result;
    result = link.readDeviceInfo(layout_.info.data());
    if (result != kLinkOk) {
        layout_.clear();
        return result;
    }
    // Byte 5 of the information block is the key slot count at 3 bytes each, e.g. 20 slots make a
    // 60-byte data block, set before the key table is read.
    const int n = layout_.info[5];
    if (n * 3 > static_cast<int>(kMaxKeyTableBytes) || !link.setDataBlockSize(static_cast<uint16_t>(n * 3))) {
        layout_.clear();
        return kMouseLayoutChanged;
    }
    // The table is read into a zeroed 512-byte buffer and only its first n x 3 bytes are kept.
    std::vector<uint8_t> table(kMaxKeyTableBytes, 0);
    result = link.readKeyTable(table.data());
    if (result != kLinkOk) {
        layout_.clear();
        return result;
    }
    link.endSequence();
    layout_.infoRead = true;
    layout_.keySlotCount = n;
    layout_.defaultKeyTable.assign(table.begin(), table.begin() + n * 3);
    layout_.buildKeySlotMap();
    // An invalid DPI scale is only logged; the layout still counts as read.
    layout_.dpi = DpiScale::fromInfoBlock(layout_.info.data(), layout_.info.size());
    if (!layout_.dpi.valid())
        debugOutput("mouse: the information block has no DPI step; DPI writes are refused");
    return kMouseDone;
}

void CZelvixMouseDevice::onDeviceAttached() {
    // The layout is read before the profile loads, and the light thread starts last, after the
    // profile's lighting is applied; readLayout's result is not checked.
    readLayout();
    commitAndReloadProfile();
    reloadShownProfile();
    lightingPart_.startLightThread();
}

void CZelvixMouseDevice::onDeviceReselected() {
    adoptOnboardRecord();
    reloadShownProfile();
}

int CZelvixMouseDevice::readOnboardRecord(int& slot, MouseRecordBytes& record) {
    DeviceLink& link = commandLink();
    if (!link.isOpen() || !reachable())
        return kMouseNotReachable;
    uint8_t slotByte = 0;
    // Offset 0 of the settings area holds the active slot; its record sits at slot x
    // kMouseRecordStride, e.g. slot 2 at twice the stride.
    if (link.readSettings(&slotByte, 1, 0) != kLinkOk)
        return kMouseNotReachable;
    MouseRecordBytes read{};
    if (link.readSettings(read.data(), read.size(), static_cast<uint16_t>(slotByte * kMouseRecordStride)) !=
        kLinkOk)
        return kMouseNotReachable;
    // The outputs are assigned only after both reads succeed, with the record's slot byte set from
    // the slot read.
    read[mouse_record::kSlot] = slotByte;
    slot = slotByte;
    record = read;
    return kMouseDone;
}

int CZelvixMouseDevice::adoptOnboardRecord() {
    int slotByte = 0;
    MouseRecordBytes record{};
    if (readOnboardRecord(slotByte, record) != kMouseDone)
        return kMouseNotReachable;
    record[9] = 0;
    mirror_ = record;
    activeSlot_ = slotByte;

    LightSetting light = profile_.readLightInfo();
    const uint8_t code = record[mouse_record::kEffect];
    // The looked-up effect is used only when it is not negative and the code is not 0xFE;
    // otherwise the profile's effect stays.
    const int effect = effectOfCode(valueList_, code);
    // A code the list does not hold keeps the current effect.
    if (effect >= 0 && code != 0xFE)
        light.selectItem = static_cast<uint8_t>(effect);
    light.light = clampLevel(record[mouse_record::kBrightness]);
    // The onboard speed runs opposite to the profile's: an onboard 1 becomes 3, and anything above
    // 4 is clamped to 4 and becomes 0.
    light.speed = static_cast<uint8_t>(4 - clampLevel(record[mouse_record::kSpeed]));
    light.multiColor = record[mouse_record::kMultiColour] ? 1 : 0;
    light.red = record[mouse_record::kRed];
    light.green = record[mouse_record::kRed + 1];
    light.blue = record[mouse_record::kRed + 2];
    lighting_.applyLightInfo(light);
    profile_.writeLightInfo(light);
    // A stage byte of kMouseStageCount or more leaves the profile's active stage as it was;
    // everything adopted is then saved.
    const int stage = record[mouse_record::kActiveStage];
    if (stage < kMouseStageCount)
        profile_.writeActiveDpiStage(stage);
    saveProfile();
    return kMouseDone;
}

// Profile.

void CZelvixMouseDevice::setProfileFilePaths() {
    const std::string folder = dataFolder();
    // Each path changes only when the data folder is known and, for the profile, the name passes
    // isSafePathComponent; otherwise the previous path stays.
    if (!folder.empty() && isSafePathComponent(profileName_))
        profile_.setProfilePath(folder + profileName_ + ".Json");
    if (!folder.empty() && !lightConfigName().empty())
        profile_.setLightConfigPath(folder + lightConfigName() + ".config");
}

int CZelvixMouseDevice::commitAndReloadProfile() {
    setProfileFilePaths();
    profile_.loadProfileFile(profile_.profilePath());
    if (!profile_.lightConfigPath().empty())
        profile_.loadLightConfig(profile_.lightConfigPath());
    keyList_ = profile_.readKeyList();
    // savedKeys_ takes a copy so a revert returns to the list as just loaded.
    savedKeys_ = keyList_;
    applyLightingFromProfile();
    stages_ = profile_.readDpiStages();
    settings_ = profile_.readMouseSystemSettings();
    profile_.readCorrections();
    return 1;
}

void CZelvixMouseDevice::loadDefaultProfile() {
    // The current path is kept and restored around loading the default file, so the object holds
    // the default content under the current profile's path before saveProfile stores it.
    const std::string path = profile_.profilePath();
    profile_.loadProfileFile(defaultProfilePath());
    profile_.setProfilePath(path);
    keyList_ = profile_.readKeyList();
    savedKeys_ = keyList_;
    applyLightingFromProfile();
    stages_ = profile_.readDpiStages();
    settings_ = profile_.readMouseSystemSettings();
    saveProfile();
    reloadShownProfile();
}

void CZelvixMouseDevice::loadNameLists() {
    macroNames_.clear();
    if (std::string folder = dataFolder(); !folder.empty()) {
        MacroStore store;
        store.setFolder(folder);
        for (const MacroEntry& entry : store.readList())
            macroNames_.push_back(entry.name);
    }
    macroNameList_.set(macroNames_);
    // The shipped names file overrides the built-in list when it holds this model's list.
    const std::vector<uint8_t> shipped = readShippedEffectCodes(defaultDataFolder(), modelIndex());
    valueList_ = shipped.empty() ? mouseLightValueList() : std::vector<int>(shipped.begin(), shipped.end());
}

void CZelvixMouseDevice::takePendingOnboardChange() {
    // exchange(-1) takes and clears the stage in one step, so each reported stage is written once
    // and one reported afterwards waits for the next call; the refresh flag is cleared either way.
    const int stage = pendingStage_.exchange(-1);
    if (stage >= 0 && stage < kMouseStageCount) {
        profile_.writeActiveDpiStage(stage);
        saveProfile();
    }
    panelRefreshPending_ = false;
}

void CZelvixMouseDevice::reloadShownProfile() {
    takePendingOnboardChange();
    loadNameLists();
    lightingPart_.panel().lightInfoChanged();
    panelRefresh().profileShown();
}

std::vector<CZelvixMouseDevice::ApplyStep> CZelvixMouseDevice::applySelectedProfile() {
    // The profile is reloaded and published before any write; then the mode record,
    // applyKeyAssignment's steps and the recoil image go out in that order, each marked done only
    // for kMouseDone.
    commitAndReloadProfile();
    repairMacroBindings();
    reloadShownProfile();
    std::vector<ApplyStep> steps;
    const int record = writeModeRecord();
    steps.push_back({"mode-record", record, record == kMouseDone});
    for (const ApplyStep& step : applyKeyAssignment())
        steps.push_back(step);
    const int recoil = writeRecoilPatterns();
    steps.push_back({"recoil", recoil, recoil == kMouseDone});
    return steps;
}

// Lighting.

int CZelvixMouseDevice::applyLightingFromProfile() {
    const LightSetting light = profile_.readLightInfo();
    lighting_.applyLightInfo(light);
    lighting_.loadProgramme(profile_.readCustomLightEffect());
    return 1;
}

void CZelvixMouseDevice::setLightInfo(const std::array<int, 4>& values) {
    const LightSetting light = withLightInfo(profile_.lightSetting(), values);
    profile_.writeLightInfo(light);
}

void CZelvixMouseDevice::setLightSetting(const LightSetting& setting) {
    LightSetting light = setting;
    // Brightness and speed are capped at 4, e.g. a speed of 6 is stored as 4; the setting is
    // written to the profile but not saved.
    light.light = clampLevel(light.light);
    light.speed = clampLevel(light.speed);
    profile_.writeLightInfo(light);
}

void CZelvixMouseDevice::feedAudioLevels(const uint8_t* levels, size_t count) {
    // At most 500 levels are passed on, widened to int32; 800 levels are cut to the first 500.
    std::vector<int32_t> values(levels, levels + std::min<size_t>(count, 500));
    lighting_.feedAudioLevels(values.data(), values.size());
}

void CZelvixMouseDevice::feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t values[3] = {red, green, blue};
    lighting_.feedExternalColour(values, 3);
}

// Sync thread.

void CZelvixMouseDevice::onSyncRequest(DeviceKindCode kind, uint32_t usage) {
    if (usage <= kUsageResync) {
        CZelvixUSBDevice::onSyncRequest(kind, usage);
        return;
    }
    // A click from a non-receiver device goes to the light thread before the link check, so it
    // plays even with the command link closed.
    if (usage == kUsageMouseClick && !isReceiverKind(kind)) {
        // The light thread plays the click; nothing here touches the LEDs.
        lighting_.requestClick();
        return;
    }
    if (!commandLink().isOpen())
        return;
    // The report is the usage's high byte, the slot its low nibble and, for report 17, the stage
    // bits 4-7: usage 0x1123 gives report 17, slot 3, stage 2. Report 16 changes only the slot.
    const uint32_t report = usage >> 8;
    if (report != 16 && report != 17)
        return;
    activeSlot_ = static_cast<int>(usage & 0x0F);
    if (report == 17) {
        const int stage = static_cast<int>((usage >> 4) & 0x0F);
        // Values of 5 and above name no stage.
        if (stage < kMouseStageCount)
            pendingStage_ = stage;
    }
    // The stage waits in pendingStage_ for takePendingOnboardChange; this thread only flags the
    // refresh and posts the slot.
    panelRefreshPending_ = true;
    // The window refreshes the panel on its own thread.
    if (MessageSink* window = messageSink())
        window->post(wm::kActiveSlot, static_cast<uintptr_t>(kindIndex()), activeSlot_.load());
}

} // namespace v38
