/*
 * Drives one mouse over its command link. On attach it reads the layout and reloads the profile.
 * On reselection it adopts the record the mouse holds onboard. From the profile it writes the mode
 * record, key table, macros and recoil patterns, and it turns sync reports into panel updates.
 * Every write is a begin, write and end sequence run through guarded, and the end is skipped only
 * when the step before it reported the mouse unreachable. The layout from readLayout (info block,
 * key slot count, default key table, DPI scale) is checked again through refreshInfoBlock before
 * key table and macro writes. The sync handler only stores the active slot and a pending stage,
 * which refreshPanel later takes on the window's side.
 */
#include "core/devices/zelvix_mouse_device.h"

#include "core/lighting/mouse_light_names.h"
#include "core/macros/macro_bindings.h"
#include "core/macros/macro_blob.h"
#include "core/macros/macro_store.h"
#include "core/macros/recoil_patterns.h"
#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/window_messages.h"
#include "core/profiles/json_file.h"

#include <algorithm>
#include <cstring>

namespace v38 {

namespace {

// Each key slot takes three bytes, so at most 170 slots fit (510 bytes).
constexpr size_t kMaxKeyTableBytes = 512;

// Brightness and speed levels run 0..4; a larger onboard byte counts as 4.
uint8_t clampLevel(uint8_t value) {
    return value > 4 ? 4 : value;
}

} // namespace

CZelvixMouseDevice::CZelvixMouseDevice(DeviceSetup setup)
    : CZelvixUSBDevice(std::move(setup)), lighting_(kKindIndexMouse, kMouseLedCount, clock()),
      valueList_(mouseLightValueList()) {
    profile_.setDefaultProfilePath(defaultProfilePath());
    // Both paths start at the shipped default. setProfileFilePaths moves the working path into the
    // user's folder once a profile name is known.
    profile_.setProfilePath(defaultProfilePath());
    // Sets ring[0] of the engine state to 1 before any light thread runs.
    lighting_.withEngine([](LightingEngine& engine, EffectSet&, LightLoop&) {
        engine.state().ring[0] = 1;
        return 0;
    });
}

CZelvixMouseDevice::~CZelvixMouseDevice() {
    stopAllThreads();
    lighting_.stopLightThread();
}

// Reachability.

bool CZelvixMouseDevice::reachable() {
    // On a receiver route an open link is not enough and ReceiverQuery must also succeed; a cable
    // route needs only the open link.
    return commandLink().isOpen() && (!onReceiverRoute() || commandLink().ReceiverQuery());
}

bool CZelvixMouseDevice::isReceiverLinked() {
    return commandLink().isOpen() && (!onReceiverRoute() || commandLink().ReceiverQuery());
}

void CZelvixMouseDevice::refreshPowerState() {
    PowerPanel* panel = powerPanel();
    // Returns quietly when there is no panel, the link is closed, polling is paused or the mouse
    // cannot be reached, so the last shown block stays on screen.
    if (!panel || !commandLink().isOpen() || powerPollingPaused() || !reachable())
        return;
    uint8_t block[kPowerBlockSize] = {};
    if (commandLink().readShortBlock(block, sizeof block, 0) != kLinkOk)
        return;
    // Byte 3 is overwritten with the route, so the panel's wireless logo follows the route: 1 on
    // the receiver route and 0 on cable.
    block[3] = onReceiverRoute() ? 1 : 0;
    panel->showPowerBlock(block, sizeof block);
    // Byte 4 goes to the window as its own message; interpretPowerBlock does not read it.
    if (MessageSink* window = messageSink())
        window->post(wm::kPowerByte, block[4], 0);
}

// Attach and re-selection.

int CZelvixMouseDevice::readLayout() {
    // Cleared first so that a failure at any step leaves no partial layout, and infoRead stays
    // false until every read has succeeded.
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
    // Byte 5 of the info block is the key slot count. Example: 12 slots need 36 bytes, while 171
    // would need 513 and are refused as a changed layout; setDataBlockSize must also accept the
    // size.
    const int n = layout_.info[5];
    if (n * 3 > static_cast<int>(kMaxKeyTableBytes) || !link.setDataBlockSize(static_cast<uint16_t>(n * 3))) {
        layout_.clear();
        return kMouseLayoutChanged;
    }
    // The table is read into a buffer of the full cap, and only the first n * 3 bytes are kept as
    // defaults.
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
    // buildKeySlotMap fills keySlots, which maps a key list position to its slot. writeKeyTable
    // and the macro collection rely on it.
    layout_.buildKeySlotMap();
    // The layout counts as read even without a valid DPI scale; setStageDpi then refuses with
    // kMouseNoDpiRange.
    layout_.dpi = DpiScale::fromInfoBlock(layout_.info.data(), layout_.info.size());
    if (!layout_.dpi.valid())
        debugOutput("mouse: the information block has no DPI step; DPI writes are refused");
    return kMouseDone;
}

void CZelvixMouseDevice::onDeviceAttached() {
    // Each step's result is ignored, so attach goes on with an empty layout when the mouse cannot
    // be read. The light thread starts last, after commitAndReloadProfile has applied the
    // profile's lighting.
    readLayout();
    commitAndReloadProfile();
    refreshPanel();
    startLightThread();
}

void CZelvixMouseDevice::onDeviceReselected() {
    // On reselection the mouse's onboard record overrides the profile before the panel is
    // refreshed.
    adoptOnboardRecord();
    refreshPanel();
}

int CZelvixMouseDevice::readOnboardRecord(int& slot, MouseRecordBytes& record) {
    DeviceLink& link = commandLink();
    if (!link.isOpen() || !reachable())
        return kMouseNotReachable;
    uint8_t slotByte = 0;
    // Offset 0 holds the current slot byte, and the record for slot s starts at s *
    // kMouseRecordStride, so slot 2 is read from twice the stride.
    if (link.readSettings(&slotByte, 1, 0) != kLinkOk)
        return kMouseNotReachable;
    MouseRecordBytes read{};
    if (link.readSettings(read.data(), read.size(), static_cast<uint16_t>(slotByte * kMouseRecordStride)) !=
        kLinkOk)
        return kMouseNotReachable;
    // The record's slot field is set to the slot actually read, and the out parameters change only
    // on success.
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
    // effectOfCode maps the onboard effect code back to an index in valueList_, or a negative
    // value when the list lacks it.
    const int effect = effectOfCode(valueList_, code);
    // A code the list does not hold keeps the current effect.
    if (effect >= 0 && code != 0xFE)
        light.selectItem = static_cast<uint8_t>(effect);
    light.light = clampLevel(record[mouse_record::kBrightness]);
    // Speed is stored inverted onboard: byte 0 becomes speed 4, byte 4 becomes 0, and 9 clamps to
    // 4 first and so gives 0.
    light.speed = static_cast<uint8_t>(4 - clampLevel(record[mouse_record::kSpeed]));
    light.multiColor = record[mouse_record::kMultiColour] ? 1 : 0;
    // The colour is the three bytes starting at kRed.
    light.red = record[mouse_record::kRed];
    light.green = record[mouse_record::kRed + 1];
    light.blue = record[mouse_record::kRed + 2];
    // The running lighting takes the setting first, then the profile stores it and is saved once,
    // together with the stage.
    lighting_.applyLightInfo(light);
    profile_.writeLightInfo(light);
    const int stage = record[mouse_record::kActiveStage];
    // A stage byte outside the stage count leaves the profile's active stage unchanged.
    if (stage < kMouseStageCount)
        profile_.writeActiveDpiStage(stage);
    profile_.save();
    return kMouseDone;
}

// Profile.

void CZelvixMouseDevice::setProfileFilePaths() {
    const std::string folder = dataFolder();
    // Each path changes only when both the folder and the name are known; otherwise the earlier
    // path stays, such as the default one set in the constructor.
    if (!folder.empty() && !currentProfileName().empty())
        profile_.setProfilePath(folder + currentProfileName() + ".Json");
    if (!folder.empty() && !lightConfigName().empty())
        profile_.setLightConfigPath(folder + lightConfigName() + ".config");
}

int CZelvixMouseDevice::commitAndReloadProfile() {
    setProfileFilePaths();
    // Reloads from the path just chosen, then refreshes the cached key list, lighting, stages and
    // settings. readCorrections loads the corrections into the profile, where writeModeRecord
    // reads them.
    profile_.loadProfileFile(profile_.profilePath());
    if (!profile_.lightConfigPath().empty())
        profile_.loadLightConfig(profile_.lightConfigPath());
    keyList_ = profile_.readKeyList();
    applyLightingFromProfile();
    stages_ = profile_.readDpiStages();
    settings_ = profile_.readMouseSystemSettings();
    profile_.readCorrections();
    // Always 1; the load results are not checked here.
    return 1;
}

void CZelvixMouseDevice::loadDefaultProfile() {
    // Reads the default's contents but keeps the current path, so saveProfile writes the defaults
    // into the user's profile file rather than the shipped one.
    const std::string path = profile_.profilePath();
    profile_.loadProfileFile(defaultProfilePath());
    profile_.setProfilePath(path);
    keyList_ = profile_.readKeyList();
    applyLightingFromProfile();
    stages_ = profile_.readDpiStages();
    settings_ = profile_.readMouseSystemSettings();
    saveProfile();
    refreshPanel();
}

void CZelvixMouseDevice::loadNameLists() {
    macroNames_.clear();
    // Macro names come from the store in the data folder; without a folder the list stays empty.
    if (std::string folder = dataFolder(); !folder.empty()) {
        MacroStore store;
        store.setFolder(folder);
        for (const MacroEntry& entry : store.readList())
            macroNames_.push_back(entry.name);
    }
    // The shipped names file overrides the built-in list when it holds this model's list.
    valueList_ = mouseLightValueList();
    Json::Value names;
    if (loadJsonFile(defaultDataFolder() + "default_light.json", names) == JsonFileStatus::Parsed &&
        names.isObject()) {
        const Json::Value& models = names["DefaultLightName"];
        // modelIndex picks this model's array inside DefaultLightName. Non-integer entries are
        // skipped, each value is masked to one byte (258 becomes 2), and at most 64 values are
        // taken.
        const Json::Value::ArrayIndex model = static_cast<Json::Value::ArrayIndex>(modelIndex());
        if (models.isArray() && model < models.size() && models[model].isArray()) {
            std::vector<int> values;
            for (const Json::Value& entry : models[model])
                if (entry.isObject() && entry["value"].isInt() && values.size() < 64)
                    values.push_back(entry["value"].asInt() & 0xFF);
            // An empty list keeps the built-in one.
            if (!values.empty())
                valueList_ = values;
        }
    }
}

void CZelvixMouseDevice::takePendingOnboardChange() {
    // exchange takes the pending stage and resets it to -1 in one step, so a stage the sync
    // handler stores after this read stays for the next refresh.
    const int stage = pendingStage_.exchange(-1);
    if (stage >= 0 && stage < kMouseStageCount) {
        profile_.writeActiveDpiStage(stage);
        profile_.save();
    }
    panelRefreshPending_ = false;
}

void CZelvixMouseDevice::refreshPanel() {
    takePendingOnboardChange();
    loadNameLists();
}

void CZelvixMouseDevice::setScreenSize(int width, int height) {
    // Held to 16 bits, the width of the record's screen fields.
    screenWidth_ = std::clamp(width, 0, 0xFFFF);
    screenHeight_ = std::clamp(height, 0, 0xFFFF);
}

int CZelvixMouseDevice::writeModeRecord(int slot, int byte0, int byte59, int screenWidth, int screenHeight) {
    // Cleared first, so a failed write leaves no differences from an earlier one.
    lastDifferences_.clear();
    // Slots outside 0..255 are refused before anything is built.
    if (slot < 0 || slot > 255)
        return kLinkRefused;
    MouseRecordSource source;
    // byte0 and byte59 come from the caller; every other field comes from the profile and the
    // cached stages and settings.
    source.slotByte = static_cast<uint8_t>(byte0);
    source.light = profile_.lightSetting();
    source.effectCode = codeOfEffect(valueList_, source.light.selectItem);
    source.pollingRate = static_cast<uint8_t>(settings_.reportStage);
    source.activeStage = profile_.activeDpiStage();
    source.stages = stages_;
    source.byte59 = static_cast<uint8_t>(byte59);
    source.screenWidth = static_cast<uint16_t>(std::clamp(screenWidth, 0, 0xFFFF));
    source.screenHeight = static_cast<uint16_t>(std::clamp(screenHeight, 0, 0xFFFF));
    source.corrections = profile_.corrections();
    const MouseRecordBytes record = buildMouseRecord(source);
    // lastWritten_ keeps the record even when the write that follows fails.
    lastWritten_ = record;

    DeviceLink& link = commandLink();
    const uint16_t offset = static_cast<uint16_t>(slot * kMouseRecordStride);
    int result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeSettings(record.data(), kMouseRecordWriteSize, offset); });
    // The sequence is closed whatever the write did, once it was opened.
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    // A write error is reported before an end error, and both must be kLinkOk before the record is
    // read back.
    if (result != kLinkOk)
        return result;
    if (end != kLinkOk)
        return end;

    // Read back and compare what the program owns.
    result = guarded([&] { return link.readSettings(lastReadBack_.data(), kMouseRecordSize, offset); });
    if (result != kLinkOk)
        return result;
    // Any group whose bytes differ turns success into kMouseRecordDiffers, and the group names are
    // logged.
    lastDifferences_ = differingGroups(record.data(), lastReadBack_.data());
    if (!lastDifferences_.empty()) {
        std::string line = "mouse: the record read back differs in";
        for (const std::string& group : lastDifferences_)
            line += " " + group + ";";
        debugOutput(line);
        return kMouseRecordDiffers;
    }
    return kMouseDone;
}

std::vector<CZelvixMouseDevice::ApplyStep> CZelvixMouseDevice::applyKeyAssignment() {
    std::vector<ApplyStep> steps;
    // Macros go first because the key table binds keys to the macros the mouse holds. When the
    // macro write fails, a failed key-table step is added and the table is not written.
    const int macros = writeMacros(collectUsedMacros());
    steps.push_back({"macros", macros, macros == 0});
    if (macros != 0) {
        steps.push_back({"key-table", 0, false, true});
        return steps;
    }
    const int keys = writeKeyTableFromProfile(0);
    steps.push_back({"key-table", keys, keys == kMouseDone});
    // The profile is saved once the table write was attempted, whatever its result.
    saveProfile();
    return steps;
}

std::vector<CZelvixMouseDevice::ApplyStep> CZelvixMouseDevice::applySelectedProfile() {
    // The profile is reloaded, bindings to vanished macros are reset and the names refreshed
    // before any write. Then the record, keys and recoil each run and report in turn, whatever the
    // previous step returned.
    commitAndReloadProfile();
    repairMacroBindings();
    refreshPanel();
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
    LightSetting light = profile_.lightSetting();
    // values holds effect item, brightness, speed and fx. Brightness and speed are held to 0..4
    // and the others to one byte, so a speed of 9 is stored as 4. Only the profile changes here,
    // and lighting_ is not touched.
    light.selectItem = static_cast<uint8_t>(std::clamp(values[0], 0, 255));
    light.light = static_cast<uint8_t>(std::clamp(values[1], 0, 4));
    light.speed = static_cast<uint8_t>(std::clamp(values[2], 0, 4));
    light.fx = static_cast<uint8_t>(std::clamp(values[3], 0, 255));
    profile_.writeLightInfo(light);
}

void CZelvixMouseDevice::setLightSetting(const LightSetting& setting) {
    LightSetting light = setting;
    light.light = clampLevel(light.light);
    light.speed = clampLevel(light.speed);
    profile_.writeLightInfo(light);
}

void CZelvixMouseDevice::feedAudioLevels(const uint8_t* levels, size_t count) {
    // At most 500 levels are passed on, each byte widened to int32.
    std::vector<int32_t> values(levels, levels + std::min<size_t>(count, 500));
    lighting_.feedAudioLevels(values.data(), values.size());
}

void CZelvixMouseDevice::feedExternalColour(uint8_t red, uint8_t green, uint8_t blue) {
    const uint8_t values[3] = {red, green, blue};
    lighting_.feedExternalColour(values, 3);
}

// Key table and macros.

void CZelvixMouseDevice::selectKey(int position) {
    // An out-of-range position leaves the selection as it was.
    if (position >= 0 && static_cast<size_t>(position) < keyList_.size())
        selectedKey_ = position;
}

int CZelvixMouseDevice::macroCount() const {
    const std::string folder = dataFolder();
    if (folder.empty())
        return 0;
    MacroStore store;
    store.setFolder(folder);
    return static_cast<int>(store.readList().size());
}

std::vector<int> CZelvixMouseDevice::collectUsedMacros() {
    // A key position counts only when the layout gives it a slot, so keys the mouse lacks bind no
    // macro.
    const auto hasSlot = [this](size_t p) { return layout_.keySlots.count(static_cast<int>(p)) != 0; };
    return v38::collectUsedMacros(keyList_, macroCount(), hasSlot);
}

void CZelvixMouseDevice::repairMacroBindings() {
    loadNameLists();
    const int count = static_cast<int>(macroNames_.size());
    bool changed = false;
    for (KeyAssignmentRecord& key : keyList_) {
        // A key bound to a macro number at or past the store's count falls back to its default
        // function and position; with 3 macros, a binding whose second byte is 3 is reset.
        if (bindsMacro(key) && key.assigned[1] >= count) {
            std::memcpy(key.assigned, key.defaults, 3);
            key.position = key.defaultPosition;
            changed = true;
        }
    }
    // The profile is written and saved only when a binding was reset.
    if (changed) {
        profile_.writeKeyList(keyList_);
        profile_.save();
    }
}

int CZelvixMouseDevice::refreshInfoBlock() {
    // Read into a local copy first, so a changed layout leaves layout_.info as it was.
    std::array<uint8_t, 34> info{};
    const int result = commandLink().readDeviceInfo(info.data());
    if (result != kLinkOk)
        return result;
    // The key slot count must be the one the maps were built from.
    if (!layout_.infoRead || info[5] != layout_.keySlotCount ||
        info[5] * 3 > static_cast<int>(kMaxKeyTableBytes))
        return kMouseLayoutChanged;
    layout_.info = info;
    return kLinkOk;
}

int CZelvixMouseDevice::writeKeyTable(int slot, const KeyFunctionList& keys) {
    DeviceLink& link = commandLink();
    if (!link.isOpen() || !reachable())
        return kMouseNotReachable;
    if (!layout_.infoRead)
        return kMouseNoLayout;
    int result = refreshInfoBlock();
    if (result != kLinkOk)
        return result;
    // Keys the list does not reach keep their defaults.
    std::vector<uint8_t> image = layout_.defaultKeyTable;
    // Each position with a slot copies its three bytes into that slot, so position p in slot s
    // fills bytes 3s to 3s + 2.
    for (const auto& [position, keySlot] : layout_.keySlots) {
        if (static_cast<size_t>(position) >= keys.size())
            continue;
        std::memcpy(image.data() + 3 * static_cast<size_t>(keySlot),
                    keys[static_cast<size_t>(position)].data(), 3);
    }
    result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeKeyTable(image.data(), slot); });
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    if (result != kLinkOk)
        return result;
    // A write error wins over an end error, and full success becomes kMouseDone.
    return end == kLinkOk ? kMouseDone : end;
}

int CZelvixMouseDevice::writeKeyTableFromProfile(int slot) {
    const auto hasSlot = [this](size_t p) { return layout_.keySlots.count(static_cast<int>(p)) != 0; };
    // The table is built from a copy whose macro bindings are renumbered for the macros the mouse
    // will hold.
    const std::vector<KeyAssignmentRecord> renumbered =
        renumberMacroBindings(keyList_, macroCount(), hasSlot);
    KeyFunctionList functions;
    for (const KeyAssignmentRecord& key : renumbered)
        functions.push_back({key.assigned[0], key.assigned[1], key.assigned[2]});
    return writeKeyTable(slot, functions);
}

int CZelvixMouseDevice::writeMacros(const std::vector<int>& macros) {
    DeviceLink& link = commandLink();
    // With the link closed the checks are skipped and the image is still built, so encoding
    // problems show without a mouse; the write itself then returns kLinkWriteFailed.
    if (link.isOpen()) {
        if (!reachable())
            return kLinkUnreachable;
        if (int result = refreshInfoBlock(); result != kLinkOk)
            return result;
    }
    const std::string folder = dataFolder();
    // 0 means there is nothing to write, which applyKeyAssignment treats as success.
    if (folder.empty() || macros.empty())
        return 0;
    MacroStore store;
    store.setFolder(folder);
    if (store.readList().empty())
        return 0;
    std::vector<std::vector<MacroEvent>> steps;
    if (store.loadMacrosForImage(macros, steps) != kMacroDone)
        return kLinkWriteFailed; // the image could not be built
    // A nonzero refused count from encodeMacroBlob is returned as a positive result, capped to the
    // int range, and counts as failure.
    std::vector<uint8_t> image;
    // The mouse plays macros of any length that fit its memory.
    if (size_t refused = encodeMacroBlob(steps, {layout_.macroCapacity(), 0}, image); refused != 0)
        return static_cast<int>(std::min<size_t>(refused, 0x7FFFFFFF));
    if (!link.isOpen())
        return kLinkWriteFailed;
    int result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeMacroImage(image.data(), image.size()); });
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    // An end failure replaces a successful write's result.
    if (result == kLinkOk)
        result = end;
    if (result == kLinkOk)
        return 0;
    // Never 0: the caller must not bind keys to macros the mouse does not hold.
    return result == kMouseNotReachable ? kLinkUnreachable : (result > 0 ? -1 : result);
}

// Recoil patterns.

int CZelvixMouseDevice::writeRecoilPatterns() {
    DeviceLink& link = commandLink();
    if (!link.isOpen() || !reachable())
        return kMouseNotReachable;
    if (int result = link.readDeviceInfo(layout_.info.data()); result != kLinkOk)
        return result;
    RecoilPatterns patterns;
    patterns.setFolders(dataFolder(), defaultDataFolder());
    patterns.initPatterns();
    std::vector<uint8_t> image;
    // Patterns are gathered from the user folder and the shipped folder, and an image over
    // kMaxMacroBlobSize is refused before the link is touched.
    if (patterns.encodeImage(image) != kRecoilDone || image.size() > kMaxMacroBlobSize)
        return kMouseImageTooLarge;
    int result = guarded([&] { return link.beginSequence(); });
    if (result == kLinkOk)
        result = guarded([&] { return link.writeRecoilImage(image.data(), image.size()); });
    const int end =
        result == kMouseNotReachable ? kMouseNotReachable : guarded([&] { return link.endSequence(); });
    if (result != kLinkOk)
        return result;
    return end == kLinkOk ? kMouseDone : end;
}

// DPI stages and settings.

int CZelvixMouseDevice::selectStage(int stage) {
    // The stage must be below kMouseStageCount; only the profile is updated.
    if (stage < 0 || stage >= kMouseStageCount)
        return kMouseBadStage;
    profile_.writeActiveDpiStage(stage);
    return kMouseDone;
}

void CZelvixMouseDevice::setStages(const std::vector<DpiStage>& stages) {
    stages_ = stages;
    // A list longer than kMaxDpiStages is cut, and a shorter one is kept as given, which is why
    // the stage setters check its size before indexing.
    if (stages_.size() > kMaxDpiStages)
        stages_.resize(kMaxDpiStages);
    profile_.writeDpiStages(stages_);
}

int CZelvixMouseDevice::setStageDpi(int stage, int dpi) {
    if (stage < 0 || stage >= kMouseStageCount || static_cast<size_t>(stage) >= stages_.size())
        return kMouseBadStage;
    if (!layout_.dpi.valid())
        return kMouseNoDpiRange;
    // stepOfDpi turns the DPI into the mouse's step, and the same step is written to both axes.
    const int step = layout_.dpi.stepOfDpi(dpi);
    std::vector<DpiStage> stages = stages_;
    stages[static_cast<size_t>(stage)].dpiX = static_cast<uint16_t>(step);
    stages[static_cast<size_t>(stage)].dpiY = static_cast<uint16_t>(step);
    setStages(stages);
    return kMouseDone;
}

int CZelvixMouseDevice::setStageEnabled(int stage, bool on) {
    if (stage < 0 || stage >= kMouseStageCount || static_cast<size_t>(stage) >= stages_.size())
        return kMouseBadStage;
    std::vector<DpiStage> stages = stages_;
    if (!on) {
        // The last enabled stage cannot be switched off, nor the active one.
        int enabled = 0;
        for (size_t s = 0; s < stages.size() && s < static_cast<size_t>(kMouseStageCount); ++s)
            enabled += stages[s].active ? 1 : 0;
        // Example: with stages 0 and 2 enabled and stage 2 active, switching off 2 is refused
        // while switching off 0 is allowed.
        if ((enabled <= 1 && stages[static_cast<size_t>(stage)].active) || stage == activeStage())
            return kMouseBadStage;
    }
    stages[static_cast<size_t>(stage)].active = on ? 1 : 0;
    setStages(stages);
    return kMouseDone;
}

int CZelvixMouseDevice::setStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue) {
    if (stage < 0 || stage >= kMouseStageCount || static_cast<size_t>(stage) >= stages_.size())
        return kMouseBadStage;
    std::vector<DpiStage> stages = stages_;
    stages[static_cast<size_t>(stage)].red = red;
    stages[static_cast<size_t>(stage)].green = green;
    stages[static_cast<size_t>(stage)].blue = blue;
    setStages(stages);
    return kMouseDone;
}

void CZelvixMouseDevice::setMouseSettings(const MouseSystemSettings& settings) {
    settings_ = settings;
    profile_.writeMouseSystemSettings(settings_);
}

int CZelvixMouseDevice::setPollingRate(int index) {
    // The index is stored as reportStage, which writeModeRecord sends as the polling rate byte.
    if (index < 0 || index >= kMousePollingRates)
        return kLinkRefused;
    MouseSystemSettings settings = settings_;
    settings.reportStage = static_cast<uint16_t>(index);
    setMouseSettings(settings);
    return kMouseDone;
}

// Sync thread.

void CZelvixMouseDevice::onSyncRequest(DeviceKindCode kind, uint32_t usage) {
    // Usages up to kUsageResync are handled by the base device.
    if (usage <= kUsageResync) {
        CZelvixUSBDevice::onSyncRequest(kind, usage);
        return;
    }
    // A click from a receiver kind is not played here and goes on to the report checks below.
    if (usage == kUsageMouseClick && !isReceiverKind(kind)) {
        // The light thread plays the click; nothing here touches the LEDs.
        lighting_.requestClick();
        return;
    }
    if (!commandLink().isOpen())
        return;
    // The bits above the low byte name the report. The low nibble is the active slot, and for
    // report 17 the next nibble is the stage: usage 0x1123 gives report 17, slot 3 and stage 2.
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
    // Nothing here writes the profile. The flag and the pending stage wait for
    // takePendingOnboardChange, run from refreshPanel.
    panelRefreshPending_ = true;
    // The window refreshes the panel on its own thread.
    if (MessageSink* window = messageSink())
        window->post(wm::kActiveSlot, static_cast<uintptr_t>(kindIndex()), activeSlot_.load());
}

} // namespace v38
