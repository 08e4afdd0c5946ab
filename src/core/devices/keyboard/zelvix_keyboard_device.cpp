/*
 * Implements the keyboard device: attaching, reading and adopting the onboard mode record,
 * handling the profile file, writing the key table and macros, and reacting to sync messages. A
 * mirror of the 31-byte record, guarded by mirrorLock_, holds the bytes last read or written, so
 * each record write preserves the bytes the program does not own. The mirror is filled on attach,
 * on reselection, or by the first write. Lighting and system settings live in the profile, and
 * record writes are composed from it. Device writes run between beginSequence and endSequence and
 * report the first failure.
 */
#include "core/devices/keyboard/zelvix_keyboard_device.h"

#include "core/devices/keyboard/keyboard_effect_numbers.h"
#include "core/devices/keyboard/keyboard_key_image.h"
#include "core/lighting/default_light_names.h"
#include "core/lighting/frame_sender.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/macros/macro_bindings.h"
#include "core/macros/macro_blob.h"
#include "core/macros/macro_store.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"

#include <algorithm>
#include <cstdio>

namespace v38 {

namespace {

using keyboard_effects::isStreamedEffect;
using keyboard_effects::kLedPositions;
constexpr int kCustomColoursEffect = keyboard_effects::kCustomColours;

// The first failing result of a sequence, or 1.
int firstFailure(int sofar, int next) {
    // Keeps the earliest failure: firstFailure(kLinkOk, x) gives x, while an earlier failure is
    // kept whatever x is.
    return sofar != kLinkOk ? sofar : next;
}

std::string hexOf(const ModeRecordBytes& bytes) {
    std::string text;
    char byte[4];
    for (uint8_t b : bytes) {
        // Each byte becomes two uppercase hex digits and a space, so bytes 0x0A and 0xFF give "0A
        // FF ". The 4-byte buffer fits the three characters plus the terminator.
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    return text;
}

} // namespace

// valueList_ starts as the built-in table, and loadNameLists later replaces it with the shipped
// list when that list is usable.
CZelvixKeyboardDevice::CZelvixKeyboardDevice(DeviceSetup setup)
    : CZelvixUSBDevice(std::move(setup)),
      lighting_(kKindIndexKeyboard, static_cast<int>(kLedPositions), clock()),
      profileName_(currentProfileName()), valueList_(keyboardEffectCodes()) {
    profile_.setDefaultProfilePath(defaultProfilePath());
    profile_.setModelIndex(0);
    addAbility<KeyTableAbility>(this);
    addAbility<MacroAbility>(this);
    addAbility<ProfileAbility>(this);
    addAbility<LightingAbility>(this);
    addAbility<LightSettingAbility>(this);
    addAbility<AudioLightAbility>(this);
    addAbility<PowerAbility>(this);
    addAbility<CustomColourAbility>(this);
    addAbility<KeyboardSystemAbility>(this);
    addAbility<LightingPart>(&lightingPart_);
    // The handler captures this, so frames must stop before the object is destroyed; the
    // destructor handles that.
    lightingPart_.setFrameHandler([this](const LedFrame& frame, int count) { sendSlotFrame(frame, count); });
}

CZelvixKeyboardDevice::~CZelvixKeyboardDevice() {
    // The light thread and the sync threads call into this object: they stop before it goes.
    stopAllThreads();
}

// Attach and re-selection.

int CZelvixKeyboardDevice::attachLayout() {
    // attachResult_ holds only the layout read's result; the name-list and profile steps after it
    // do not change what attachLayout returns. The callback posts the product id and the wired
    // channel's version to the window when one is attached.
    attachResult_ = layout_.read(commandLink(), [this] {
        if (MessageSink* window = messageSink())
            window->post(wm::kProductVersion, identity().productId,
                         commandLink().wiredChannel().versionNumber());
    });
    loadNameLists();
    commitAndReloadProfile();
    return attachResult_;
}

int CZelvixKeyboardDevice::readOnboardRecord(ModeRecordBytes& record, int& slot) {
    DeviceLink& link = commandLink();
    if (!link.isOpen())
        return kLinkFailed;
    uint8_t active = 0;
    ModeRecordBytes bytes{};
    // Two reads: one byte at offset 0 gives the active slot, then the record is read at slot × 31.
    // For slot 2 the record starts at offset 62.
    int result = link.readSettings(&active, 1, 0);
    if (result == kLinkOk)
        result =
            link.readSettings(bytes.data(), bytes.size(), static_cast<uint16_t>(active * kModeRecordSize));
    if (result != kLinkOk)
        return result;
    // The outputs are assigned only on success, so after a failure the caller's record and slot
    // are unchanged.
    record = bytes;
    slot = active;
    return kLinkOk;
}

void CZelvixKeyboardDevice::onDeviceAttached() {
    attachLayout();
    adoptOnboardRecord();
    reloadShownProfile();
    lightingPart_.startLightThread();
}

void CZelvixKeyboardDevice::onDeviceReselected() {
    // exchange reads and clears the flag in one step, so a reset flagged by the sync thread is
    // acted on once.
    if (resetRequested_.exchange(false)) {
        loadDefaultProfile();
    }
    adoptOnboardRecord();
    reloadShownProfile();
}

int CZelvixKeyboardDevice::adoptOnboardRecord() {
    int slot = 0;
    ModeRecordBytes record{};
    const int result = readOnboardRecord(record, slot);
    if (result != kLinkOk) {
        // Nothing was read: the profile keeps the user's lighting and flags.
        debugOutput("键盘模式读取失败 " + std::to_string(result));
        return result;
    }
    // The slot byte is set to the slot that was read and kCleared is zeroed before the record
    // becomes the mirror, so later writes start from these values.
    record[mode_record::kSlot] = static_cast<uint8_t>(slot);
    record[mode_record::kCleared] = 0;
    {
        std::lock_guard guard(mirrorLock_);
        mirror_ = record;
    }
    mirrorRead_ = true;
    activeSlot_ = slot;

    const LightSetting before = profile_.readLightInfo();
    AdoptedRecord adopted = adoptModeRecord(record, before, system_, valueList_);
    // Lighting is reinitialised when the effect changed, and always when the effect is custom
    // colours, even if it was already selected.
    const bool reinitialise =
        adopted.light.selectItem != before.selectItem || adopted.light.selectItem == kCustomColoursEffect;
    lighting_.applyLightInfo(adopted.light, reinitialise);
    streamedEffect_ = isStreamedEffect(adopted.light.selectItem);
    system_ = adopted.system;
    // The adopted lighting and flags go into the profile and are saved, so the profile file
    // matches the keyboard.
    profile_.writeKeyboardSystemSettings(system_);
    profile_.writeLightInfo(adopted.light);
    saveProfile();
    return kLinkOk;
}

// Profile.

void CZelvixKeyboardDevice::setProfileFilePaths() {
    const std::string folder = dataFolder();
    // With an empty data folder or profile name, no path is set and any earlier paths stay in
    // place.
    if (folder.empty() || profileName_.empty())
        return;
    profile_.setProfilePath(folder + profileName_ + ".Json");
    const std::string& config = lightConfigName();
    if (!config.empty())
        profile_.setLightConfigPath(folder + config +
                                    (config.find('.') == std::string::npos ? ".config" : ""));
}

std::string CZelvixKeyboardDevice::profileName() const {
    return profileName_;
}

void CZelvixKeyboardDevice::setProfileName(const std::string& name) {
    profileName_ = name;
}

void CZelvixKeyboardDevice::saveProfile() {
    if (!profile_.profilePath().empty())
        profile_.save();
}

void CZelvixKeyboardDevice::loadDefaultProfile() {
    setProfileFilePaths();
    // keys_ and savedKeys_ are both reset, so a later revert returns to the defaults. The save
    // then writes the defaults under the current profile path.
    profile_.loadProfileFile(defaultProfilePath());
    keys_ = profile_.readKeyList();
    savedKeys_ = keys_;
    applyLightingFromProfile();
    system_ = profile_.readKeyboardSystemSettings();
    saveProfile();
    reloadShownProfile();
}

void CZelvixKeyboardDevice::loadNameLists() {
    MacroStore store;
    store.setFolder(dataFolder());
    macroNames_.clear();
    for (const MacroEntry& entry : store.readList())
        macroNames_.push_back(entry.name);
    macroNameList_.set(macroNames_);
    // The value list of this model from the shipped file; the program's own table when the file is
    // missing or its list is unusable.
    valueList_ = readShippedEffectCodes(defaultDataFolder(), std::max(modelIndex(), 0));
    if (valueList_.empty())
        valueList_ = keyboardEffectCodes();
}

int CZelvixKeyboardDevice::commitAndReloadProfile() {
    setProfileFilePaths();
    // Without a profile path nothing is reloaded from disk, and the profile object's current
    // contents are used as they are.
    if (!profile_.profilePath().empty())
        profile_.loadProfileFile(profile_.profilePath());
    keys_ = profile_.readKeyList();
    savedKeys_ = keys_;
    applyLightingFromProfile();
    system_ = profile_.readKeyboardSystemSettings();
    return kLinkOk;
}

std::vector<ProfileApplyStep> CZelvixKeyboardDevice::applySelectedProfile() {
    commitAndReloadProfile();
    repairMacroBindings();
    reloadShownProfile();
    std::vector<ProfileApplyStep> steps;
    // The steps run in order: reload, repair macro bindings, refresh panels, macros, keys, save,
    // record, colours. A failed step does not stop the later ones, except that keys depend on
    // macros.
    const int macros = writeMacros(collectUsedMacros());
    steps.push_back({"macros", macros, macros == 0});
    // writeMacros returns 0 on success. Otherwise the key table is not written and a not-ok keys
    // entry with its extra field set is reported instead.
    if (macros == 0) {
        const int keys = writeKeyTableFromProfile(0);
        steps.push_back({"keys", keys, keys == kLinkOk});
    } else {
        steps.push_back({"keys", 0, false, true});
    }
    saveProfile();
    // The record is composed from the profile's lighting, which commitAndReloadProfile just
    // loaded.
    const int record = writeModeRecord(0, 0);
    steps.push_back({"mode-record", record, record == kLinkOk});
    const int colours = loadCustomGroup();
    steps.push_back({"colours", colours, colours == kLinkOk});
    return steps;
}

void CZelvixKeyboardDevice::reloadShownProfile() {
    // The panels re-read the object; they are attached by the window.
    lightingPart_.panel().lightInfoChanged();
    panelRefresh().profileShown();
}

void CZelvixKeyboardDevice::postPanelRefresh() {
    if (MessageSink* window = messageSink())
        window->post(wm::kRefreshDevicePanel, static_cast<uintptr_t>(kindIndex()), 0);
}

int CZelvixKeyboardDevice::writeModeRecord(int slot, int byte0) {
    // Cleared first, so lastCheck_ only ever describes this call.
    lastCheck_ = {};
    DeviceLink& link = commandLink();
    if (!link.isOpen() || slot < 0 || slot > 255) {
        lastCheck_.result = kLinkFailed;
        return kLinkFailed;
    }
    // The slot is limited to 0-255 above, so the offset fits 16 bits: 255 × 31 = 7905.
    const auto offset = static_cast<uint16_t>(slot * kModeRecordSize);
    if (!mirrorRead_) {
        // Never read from this keyboard: the bytes it keeps for itself are not known yet, and zeros
        // would overwrite them.
        ModeRecordBytes read{};
        if (int result = link.readSettings(read.data(), read.size(), offset); result != kLinkOk) {
            lastCheck_.result = result;
            return result;
        }
        std::lock_guard guard(mirrorLock_);
        for (size_t byte = 0; byte < kModeRecordSize; ++byte)
            mirror_[byte] = read[byte];
        mirrorRead_ = true;
    }
    ModeRecordBytes mirror;
    {
        std::lock_guard guard(mirrorLock_);
        mirror = mirror_;
    }
    const LightSetting light = profile_.readLightInfo();
    const ModeRecordBytes record =
        composeModeRecord(mirror, light, system_, valueList_, static_cast<uint8_t>(byte0));
    // The write runs inside a begin/end sequence.
    int result = link.beginSequence();
    if (result == kLinkOk)
        result = link.writeSettings(record.data(), record.size(), offset);
    // endSequence runs when the write succeeded or the link is still open. firstFailure keeps the
    // write's error ahead of the end's.
    if (result == kLinkOk || link.isOpen())
        result = firstFailure(result, link.endSequence());
    // The composed bytes are recorded even when the write fails, so a caller can inspect what was
    // attempted.
    lastCheck_.written = record;
    if (result != kLinkOk) {
        lastCheck_.result = result;
        return result;
    }
    {
        std::lock_guard guard(mirrorLock_);
        // The mirror takes the written record before verification, so after a mismatch it holds
        // what was sent, not what came back.
        mirror_ = record;
    }
    // Write, then verify: the keyboard must give back the bytes the program owns.
    result = link.readSettings(lastCheck_.readBack.data(), kModeRecordSize, offset);
    if (result == kLinkOk) {
        lastCheck_.differing = differingGroups(record, lastCheck_.readBack);
        if (!lastCheck_.differing.empty()) {
            debugOutput("键盘模式校验不符 写入 " + hexOf(record) + " 读回 " + hexOf(lastCheck_.readBack));
            // A read-back that succeeds but differs in an owned group turns the result into
            // kVerifyMismatch, and the hex dump is logged. A failed read-back returns the read's
            // own error.
            result = kVerifyMismatch;
        }
    }
    lastCheck_.result = result;
    return result;
}

// Key table and macros.

void CZelvixKeyboardDevice::selectKey(int position) {
    // Any position outside 0 to kKeyPositionCount - 1 clears the selection to -1.
    selectedKey_ = position >= 0 && static_cast<size_t>(position) < kKeyPositionCount ? position : -1;
}

int CZelvixKeyboardDevice::macroCount() const {
    MacroStore store;
    store.setFolder(dataFolder());
    // Reads the macro list from disk on each call.
    return static_cast<int>(store.readList().size());
}

void CZelvixKeyboardDevice::repairMacroBindings() {
    loadNameLists();
    const int count = static_cast<int>(macroNames_.size());
    bool changed = false;
    for (KeyAssignmentRecord& key : keys_) {
        // A macro-bound key whose macro index is at or beyond the current macro count is reset to
        // its default. With 3 macros, index 3 or higher is reset.
        if (bindsMacro(key) && key.assigned[1] >= count) {
            key.position = key.defaultPosition;
            std::copy(std::begin(key.defaults), std::end(key.defaults), std::begin(key.assigned));
            changed = true;
        }
    }
    if (changed) {
        profile_.writeKeyList(keys_);
        saveProfile();
    }
    // The lists are read again after the repair, so callers see the state as it now stands.
    loadNameLists();
}

std::vector<int> CZelvixKeyboardDevice::collectUsedMacros() {
    return v38::collectUsedMacros(keys_, macroCount(), keyboardSlotFilter(layout_));
}

int CZelvixKeyboardDevice::checkLayout() {
    std::array<uint8_t, 34> info{};
    int result = commandLink().readDeviceInfo(info.data());
    if (result != kLinkOk)
        return result;
    // The key count is compared with the one from attach; a mismatch means the keyboard's layout
    // changed since then.
    if (!layout_.agreesWith(info.data())) {
        debugOutput("键盘按键数与连接时不同");
        return kLayoutChanged;
    }
    return kLinkOk;
}

int CZelvixKeyboardDevice::writeKeyTable(int slot, const KeyFunctionList& keys) {
    std::vector<KeyAssignmentRecord> records = keys_;
    // The records start from keys_, so fields other than the assignment are kept; the list grows
    // when the new function list is longer.
    if (records.size() < keys.size())
        records.resize(keys.size());
    for (size_t p = 0; p < keys.size(); ++p)
        std::copy(keys[p].begin(), keys[p].end(), std::begin(records[p].assigned));
    return writeKeyTable(slot, records);
}

int CZelvixKeyboardDevice::writeKeyTable(int slot, const std::vector<KeyAssignmentRecord>& keys) {
    DeviceLink& link = commandLink();
    if (!link.isOpen() || layout_.keySlotCount() == 0)
        return kLinkFailed;
    // Only slot 0 is accepted.
    if (slot != 0)
        return kLinkBadKeyTablePage;
    // The layout is checked again before each key-table write.
    int result = checkLayout();
    if (result != kLinkOk)
        return result;
    const std::vector<uint8_t> image = buildKeyTableImage(layout_, keys, macroCount());
    if (!link.setDataBlockSize(static_cast<uint16_t>(image.size())))
        return kLayoutChanged;
    result = link.beginSequence();
    if (result == kLinkOk)
        result = link.writeKeyTable(image.data(), slot);
    // endSequence runs even when beginSequence failed; the first failure is returned.
    return firstFailure(result, link.endSequence());
}

int CZelvixKeyboardDevice::writeKeyTableFromProfile(int slot) {
    // savedKeys_ moves forward only after a successful write, so revertKeyAssignments goes back to
    // the last list the keyboard accepted.
    const int result = writeKeyTable(slot, std::vector<KeyAssignmentRecord>(keys_));
    if (result == kLinkOk)
        savedKeys_ = keys_;
    return result;
}

int CZelvixKeyboardDevice::writeMacros(const std::vector<int>& macros) {
    DeviceLink& link = commandLink();
    std::array<uint8_t, 34> info = layout_.info();
    // With the link closed, the info captured at attach sizes the macro area instead of a fresh
    // read.
    if (link.isOpen()) {
        int result = link.readDeviceInfo(info.data());
        if (result != kLinkOk)
            return result < 0 ? result : kMacroNotWritten;
    }
    MacroStore store;
    store.setFolder(dataFolder());
    // With no stored macros, nothing is written and 0 means success.
    if (store.readList().empty())
        return 0;
    std::vector<std::vector<MacroEvent>> steps;
    if (store.loadMacrosForImage(macros, steps) != kMacroDone)
        return kMacroFilesUnreadable;
    std::vector<uint8_t> image;
    const size_t refused = encodeMacroBlob(
        steps, {macroCapacityFromInfoByte(info[KeyboardLayout::kInfoMacroUnits]), kKeyboardMaxMacroEvents},
        image);
    // A non-zero count of refused macros is returned, capped at the largest int, so any non-zero
    // return means the image was not written.
    if (refused != 0)
        return static_cast<int>(std::min<size_t>(refused, 0x7FFFFFFF));
    int result = link.beginSequence();
    if (result == kLinkOk)
        result = link.writeMacroImage(image.data(), image.size());
    if (link.isOpen())
        result = firstFailure(result, link.endSequence());
    // A failed sequence must not read as success: the caller would bind keys to macros the keyboard
    // does not hold.
    if (result != kLinkOk)
        return result < 0 ? result : kMacroNotWritten;
    return 0;
}

int CZelvixKeyboardDevice::setKeyAssignment(int position, const KeyFunction& function) {
    if (position < 0 || static_cast<size_t>(position) >= kKeyPositionCount)
        return kKeyRefused;
    // The list is completed first, so indexing by any checked position stays inside it.
    keys_ = completeKeyList(keys_);
    KeyAssignmentRecord& key = keys_[static_cast<size_t>(position)];
    key.assigned[0] = function.type;
    key.assigned[1] = function.p1;
    key.assigned[2] = function.p2;
    profile_.writeKeyList(keys_);
    // Returns 1 after editing the profile's key list; nothing is sent to the keyboard here.
    return 1;
}

int CZelvixKeyboardDevice::setKeyDefault(int position) {
    if (position < 0 || static_cast<size_t>(position) >= kKeyPositionCount)
        return kKeyRefused;
    keys_ = completeKeyList(keys_);
    KeyAssignmentRecord& key = keys_[static_cast<size_t>(position)];
    key.position = key.defaultPosition;
    std::copy(std::begin(key.defaults), std::end(key.defaults), std::begin(key.assigned));
    profile_.writeKeyList(keys_);
    return 1;
}

std::vector<KeyAssignmentRecord> CZelvixKeyboardDevice::keyAssignments() const {
    return completeKeyList(keys_);
}

void CZelvixKeyboardDevice::revertKeyAssignments() {
    // Restores the list last written to the keyboard, or the one last loaded from the profile.
    keys_ = savedKeys_;
    profile_.writeKeyList(keys_);
}

void CZelvixKeyboardDevice::setSystemSettings(uint32_t word0, uint32_t word1, uint32_t word2) {
    KeyboardSystemSettings s;
    // Each word packs two fields, low half first: word0 0x00020010 gives repeat 16 and delay 2.
    s.repeat = static_cast<uint16_t>(word0);
    s.repeatDelay = static_cast<uint16_t>(word0 >> 16);
    s.key6Flag = static_cast<uint16_t>(word1);
    s.pollingRate = static_cast<uint16_t>(word1 >> 16);
    s.wFlag = static_cast<uint16_t>(word2);
    s.winFlag = static_cast<uint16_t>(word2 >> 16);
    setSystemSettings(s);
}

void CZelvixKeyboardDevice::setSystemSettings(const KeyboardSystemSettings& settings) {
    system_ = settings;
    profile_.writeKeyboardSystemSettings(settings);
}

// Power.

bool CZelvixKeyboardDevice::isReceiverLinked() {
    return routeReachesDevice();
}

void CZelvixKeyboardDevice::refreshPowerState() {
    if (!commandLink().isOpen() || powerPollingPaused() || !isReceiverLinked())
        return;
    readAndShowPowerBlock();
}

// Sync thread.

void CZelvixKeyboardDevice::onSyncRequest(DeviceKindCode kind, uint32_t usage) {
    // Usage 1025 goes to the base class, 1026 marks a reset for the next reselection, and anything
    // above 1026 is treated as an onboard profile change.
    if (usage == 1025) {
        CZelvixUSBDevice::onSyncRequest(kind, usage);
    } else if (usage == 1026) {
        // The keyboard was reset: its profile goes back to defaults when it is next selected.
        resetRequested_ = true;
    } else if (usage > 1026) {
        onOnboardProfileChange(usage);
    }
}

void CZelvixKeyboardDevice::onOnboardProfileChange(uint32_t usage) {
    // Bits 8 and up give the kind; only kinds 16 and 17 are handled. For example, usage 0x1123 is
    // kind 17, slot 3, and stores 2 into mirror byte 17.
    const uint32_t kind = usage >> 8;
    if (!commandLink().isOpen() || (kind != 16 && kind != 17))
        return;
    activeSlot_ = static_cast<int>(usage & 0x0F);
    if (kind == 17) {
        std::lock_guard guard(mirrorLock_);
        mirror_[mode_record::kOnboard17] = static_cast<uint8_t>((usage >> 4) & 0x0F);
    }
    // The panels belong to the user-interface thread: it refreshes them when it takes the message.
    postPanelRefresh();
}

} // namespace v38
