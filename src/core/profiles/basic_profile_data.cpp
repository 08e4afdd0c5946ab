/*
 * Holds one device's JSON entry from a profile file's "Device" array at deviceIndex_. It converts
 * named groups of that entry to and from typed records through field tables. loadEntry pulls the
 * entry out of a file and completes missing parts from the default profile's matching element. It
 * writes the repaired file back only when something was added. save(), saveScratchTo() and
 * saveDeviceEntry() lock the folder, re-read the file, replace only the device's element and write
 * the whole document. The default profile's folder is refused for writing. The read* methods cache
 * their result in members, and the write* methods change only the in-memory entry until a save.
 */
#include "core/profiles/basic_profile_data.h"

#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "core/platform/folder_lock.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"
#include "core/profiles/profile_fields.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace v38 {

namespace profile_json {

// Takes the array by non-const reference because it repairs it in place. Indexing past the end
// grows the array, so a three-band array comes back with kEqBandCount elements. Each added or
// malformed band becomes {"value": 0}.
EqBands readBands(Json::Value& bands) {
    EqBands values{};
    jsonMakeArray(bands);
    for (size_t b = 0; b < kEqBandCount; ++b) {
        Json::Value& band = bands[static_cast<Json::ArrayIndex>(b)];
        if (band.isObject() && band.isMember("value")) {
            values[b] = static_cast<int32_t>(jsonInt(jsonMember(band, "value")));
        } else {
            band = Json::Value(Json::objectValue);
            band["value"] = 0;
        }
    }
    return values;
}

void writeBands(Json::Value& bands, const EqBands& values) {
    jsonMakeArray(bands);
    // Only "value" is set on each band, so other members a band object already carries are kept.
    for (size_t b = 0; b < kEqBandCount; ++b)
        jsonObjectMember(bands[static_cast<Json::ArrayIndex>(b)], "value") = values[b];
}

} // namespace profile_json

namespace {

// Fills what the profile lacks from the default profile: the whole entry, groups that are absent or
// null, and key list entries beyond the profile's (a key list taken from another model).
bool completeFromDefaults(Json::Value& entry, const Json::Value& defaults) {
    // Without an object to copy from, the entry is left alone and reported unchanged.
    if (!defaults.isObject())
        return false;
    if (!entry.isObject()) {
        entry = defaults;
        return true;
    }
    bool changed = false;
    for (const std::string& name : defaults.getMemberNames()) {
        const Json::Value& have = jsonMember(entry, name.c_str());
        // Only absent or null members are filled. A present member of the wrong type is kept as it
        // is.
        if (have.isNull()) {
            entry[name] = defaults[name];
            changed = true;
        }
    }
    const Json::Value& defaultKeys = jsonMember(defaults, "KeyList");
    if (!defaultKeys.isArray() || !jsonMember(entry, "KeyList").isArray())
        return changed;
    Json::Value& keys = entry["KeyList"];
    // Example: an entry with 100 keys and defaults with 110 gets keys 100 to 109 copied, unless
    // kMaxKeyListEntries is lower, which stops the copy there. A longer entry list is never
    // trimmed.
    if (keys.size() < defaultKeys.size()) {
        for (Json::ArrayIndex i = keys.size(); i < defaultKeys.size() && i < kMaxKeyListEntries; ++i)
            keys[i] = defaultKeys[i];
        changed = true;
    }
    return changed;
}

std::vector<KeyAssignmentRecord> readKeys(const Json::Value& entry) {
    std::vector<KeyAssignmentRecord> keys;
    const Json::Value& list = jsonMember(entry, "KeyList");
    size_t count = std::min(jsonArraySize(list), kMaxKeyListEntries);
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Json::Value& item = jsonElement(list, i);
        // Each assignment is read as a 24-bit value split high byte first. For example, 0x010203
        // gives {1, 2, 3}. Bits above 24 are dropped by the casts.
        auto a = static_cast<uint32_t>(jsonInt(jsonMember(item, "Assignment")));
        auto d = static_cast<uint32_t>(jsonInt(jsonMember(item, "DefaultAssignment")));
        KeyAssignmentRecord r;
        // Both positions are the list index, so a record's position always matches where it sits
        // in "KeyList".
        r.position = static_cast<uint16_t>(i);
        r.assigned[0] = static_cast<uint8_t>(a >> 16);
        r.assigned[1] = static_cast<uint8_t>(a >> 8);
        r.assigned[2] = static_cast<uint8_t>(a);
        r.defaultPosition = static_cast<uint16_t>(i);
        r.defaults[0] = static_cast<uint8_t>(d >> 16);
        r.defaults[1] = static_cast<uint8_t>(d >> 8);
        r.defaults[2] = static_cast<uint8_t>(d);
        keys.push_back(r);
    }
    return keys;
}

void writeKeys(Json::Value& entry, const std::vector<KeyAssignmentRecord>& keys) {
    // Entries past keys.size() are left untouched, and "DefaultAssignment" is never rewritten.
    Json::Value& list = jsonMakeArray(jsonObjectMember(entry, "KeyList"));
    size_t count = std::min(keys.size(), kMaxKeyListEntries);
    for (size_t i = 0; i < count; ++i)
        jsonObjectMember(list[static_cast<Json::ArrayIndex>(i)], "Assignment") = keys[i].assignment();
}

} // namespace

CBasicProfiledata::CBasicProfiledata(int modelIndex) : modelIndex_(modelIndex) {}

CBasicProfiledata::~CBasicProfiledata() = default;

bool CBasicProfiledata::save() {
    // Writing a null entry would wipe the profile's settings.
    if (deviceEntry_.isNull())
        return false;
    // Passes a copy, so the write path never touches the live entry.
    return saveDeviceEntry(Json::Value(deviceEntry_), profilePath_);
}

bool CBasicProfiledata::isDefaultDataPath(const std::string& path) const {
    if (path.empty() || defaultProfilePath_.empty())
        return false;
    std::error_code error;
    // Compared resolved, so "DefaultData/../DefaultData/x" or a link is caught as well.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    // Both calls share one error_code. The check below happens only after both have run.
    const std::filesystem::path defaults = std::filesystem::weakly_canonical(defaultProfilePath_, error);
    if (error)
        return false;
    // The default profile itself, or any file beside it in the shipped "DefaultData" folder.
    return target == defaults || (target.parent_path() == defaults.parent_path() &&
                                  defaults.parent_path().filename() == "DefaultData");
}

bool CBasicProfiledata::saveDeviceEntry(const Json::Value& value, const std::string& path) {
    if (path.empty())
        return false;
    if (isDefaultDataPath(path)) {
        debugOutput("profile not saved: " + path + " is in the program's read-only default data");
        return false;
    }
    // Other processes change the same folder; a profile file that cannot be read is never replaced.
    FolderLock lock;
    // The lock stays in scope through the re-read and the write. Changes another process made to
    // other device elements are therefore merged rather than overwritten.
    Json::Value document;
    if (!lock.lock(folderOf(path))) {
        debugOutput(lock.error());
        return false;
    }
    // On false the file exists but could not be loaded for rewriting, so it is left as it is.
    if (!loadJsonDocumentForRewrite(path, document))
        return false;
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    // Only this device's element is replaced. Other elements and top-level members of the re-read
    // document survive.
    jsonArrayElement(jsonObjectMember(document, "Device"), static_cast<size_t>(deviceIndex_)) = value;
    return writeDocument(document, path);
}

bool CBasicProfiledata::saveScratchTo(const std::string& path) {
    if (scratch_.isNull())
        return false;
    return saveDeviceEntry(Json::Value(scratch_), path);
}

bool CBasicProfiledata::writeDocument(const Json::Value& document, const std::string& path) {
    // Checked here as well because loadEntry and subclasses call writeDocument directly, without
    // going through saveDeviceEntry.
    if (isDefaultDataPath(path)) {
        debugOutput("profile not saved: " + path + " is in the program's read-only default data");
        return false;
    }
    return !path.empty() && writeJsonFile(path, document);
}

void CBasicProfiledata::setProfilePath(const std::string& path) {
    if (!path.empty())
        profilePath_ = path;
}

void CBasicProfiledata::setDefaultProfilePath(const std::string& path) {
    if (!path.empty())
        defaultProfilePath_ = path;
}

void CBasicProfiledata::setLightConfigPath(const std::string& path) {
    lightConfigPath_ = path;
}

void CBasicProfiledata::setDeviceIndex(int index) {
    // A negative or too-large index is ignored and the previous index stays in effect.
    if (index >= 0 && static_cast<size_t>(index) <= kMaxDeviceIndex)
        deviceIndex_ = index;
}

void CBasicProfiledata::setModelIndex(int index) {
    modelIndex_ = index;
}

Json::Value CBasicProfiledata::loadEntry(const std::string& path) {
    Json::Value document;
    JsonFileStatus status = loadJsonFile(path, document);
    // Taken out of the document rather than copied; it goes back in only if the file is rewritten.
    Json::Value entry;
    // An object element is swapped out instead of copied. Anything else, such as a null for a
    // missing element, is copied.
    if (jsonElement(jsonMember(document, "Device"), static_cast<size_t>(deviceIndex_)).isObject())
        entry.swap(document["Device"][static_cast<Json::ArrayIndex>(deviceIndex_)]);
    else
        entry = jsonElement(jsonMember(document, "Device"), static_cast<size_t>(deviceIndex_));
    // The default profile itself is only ever read.
    if (path.empty() || path == defaultProfilePath_)
        return entry;
    Json::Value defaults = jsonElement(jsonMember(loadJsonFile(defaultProfilePath_), "Device"),
                                       static_cast<size_t>(deviceIndex_));
    // If nothing was added, the file is not rewritten, even when it was missing or damaged.
    if (!completeFromDefaults(entry, defaults))
        return entry;
    if (status == JsonFileStatus::Unparsable || status == JsonFileStatus::TooLarge ||
        (status == JsonFileStatus::Parsed && !document.isObject())) {
        // A damaged file is moved aside before being replaced, so its contents are not lost. The
        // rewrite then starts from an empty object.
        setFileAside(path);
        document = Json::Value();
    }
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    // Puts the completed entry back at the device's index. The rest of a parsed document is kept.
    jsonArrayElement(jsonObjectMember(document, "Device"), static_cast<size_t>(deviceIndex_)) = entry;
    // Written with writeDocument directly, without the folder lock that saveDeviceEntry takes.
    writeDocument(document, path);
    return entry;
}

const Json::Value& CBasicProfiledata::defaultEntry() {
    // Path, device index, size and modification time: a changed or re-installed default is read again.
    struct stat st {};
    std::string stamp = defaultProfilePath_ + '\n' + std::to_string(deviceIndex_);
    // If stat fails, the stamp holds only the path and index. A file that appears later then
    // changes the stamp and is read.
    if (::stat(defaultProfilePath_.c_str(), &st) == 0)
        stamp += '\n' + std::to_string(st.st_size) + '\n' + std::to_string(st.st_mtim.tv_sec) + '.' +
                 std::to_string(st.st_mtim.tv_nsec);
    if (stamp != defaultEntryStamp_) {
        // A missing file or element leaves defaultEntry_ null until the stamp changes.
        defaultEntry_ = jsonElement(jsonMember(loadJsonFile(defaultProfilePath_), "Device"),
                                    static_cast<size_t>(deviceIndex_));
        defaultEntryStamp_ = stamp;
    }
    return defaultEntry_;
}

Json::Value CBasicProfiledata::loadProfileFile(const std::string& path) {
    deviceEntry_ = loadEntry(path);
    return deviceEntry_;
}

Json::Value CBasicProfiledata::loadScratchFile(const std::string& path) {
    scratch_ = loadEntry(path);
    return scratch_;
}

Json::Value CBasicProfiledata::loadLightConfig(const std::string& path) {
    lightConfig_ = loadJsonFile(path);
    return lightConfig_;
}

const Json::Value& CBasicProfiledata::group(const char* key) const {
    return jsonMember(deviceEntry_, key);
}

Json::Value& CBasicProfiledata::groupForWriting(const char* key) {
    return jsonObjectMember(deviceEntry_, key);
}

LightSetting CBasicProfiledata::readLightInfo() {
    // A missing group resets the lighting; a missing "AudioLightInfo" keeps the last one read.
    const Json::Value& g = group("LightInfo");
    // lightFallback_ is value-initialised and const, so every reset gives the same record.
    // readCustomLightEffect later uses light_.selectItem from this.
    light_ = g.isObject() ? readFields(kLightInfoFields, g) : lightFallback_;
    return light_;
}

void CBasicProfiledata::writeLightInfo(const LightSetting& s) {
    light_ = s;
    writeFields(kLightInfoFields, s, groupForWriting("LightInfo"));
}

AudioLightSetting CBasicProfiledata::readAudioLightInfo() {
    const Json::Value& g = group("AudioLightInfo");
    // A missing group keeps the last record read or written.
    if (g.isObject())
        audioLight_ = readFields(kAudioLightFields, g);
    return audioLight_;
}

void CBasicProfiledata::writeAudioLightInfo(const AudioLightSetting& s) {
    audioLight_ = s;
    writeFields(kAudioLightFields, s, groupForWriting("AudioLightInfo"));
}

std::vector<LightSetting> CBasicProfiledata::readLightList() {
    lightList_.clear();
    const Json::Value& list = group("LightList");
    size_t count = std::min(jsonArraySize(list), kMaxLightListEntries);
    lightList_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Json::Value& item = jsonElement(list, i);
        LightSetting s;
        // A non-object item still takes a slot, as a default record whose present stays at its
        // default. Indexes therefore keep matching the JSON list.
        if (item.isObject()) {
            readFields(kLightListFields, item, s);
            s.present = 1;
        }
        lightList_.push_back(s);
    }
    return lightList_;
}

std::vector<LightEffectStep> CBasicProfiledata::readCustomLightEffect() {
    effectSteps_.clear();
    // Needs loadLightConfig first. It also depends on readLightInfo or writeLightInfo for
    // light_.selectItem. A negative model index yields no steps.
    if (lightConfig_.isNull() || modelIndex_ < 0)
        return effectSteps_;
    const Json::Value& effects =
        jsonElement(jsonMember(lightConfig_, "LightInfo"), static_cast<size_t>(modelIndex_));
    std::string guid = jsonText(jsonMember(jsonElement(effects, light_.selectItem), "Guid"));
    // The identifier becomes a file name: nothing from the file may lead outside the device folder.
    if (!isSafePathComponent(guid))
        return effectSteps_;
    // The effect file lies in the light configuration's folder and is named after the checked
    // identifier with ".light" appended. A missing file gives an empty list.
    Json::Value effect = loadJsonFile(folderOf(lightConfigPath_) + guid + ".light");
    const Json::Value& list = jsonMember(effect, "LEDEffectList");
    size_t count = std::min(jsonArraySize(list), kMaxEffectSteps);
    effectSteps_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        effectSteps_.push_back(readFields(kEffectStepFields, jsonElement(list, i)));
    return effectSteps_;
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::readKeyList() {
    // The cached records are replaced on each read, so edits made only in keyList_ are lost unless
    // writeKeyList was called.
    keyList_ = readKeys(deviceEntry_);
    return keyList_;
}

void CBasicProfiledata::writeKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    keyList_ = keys;
    writeKeys(deviceEntry_, keys);
}

std::vector<KeyAssignmentRecord> CBasicProfiledata::readScratchKeyList() {
    scratchKeyList_ = readKeys(scratch_);
    return scratchKeyList_;
}

void CBasicProfiledata::writeScratchKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    scratchKeyList_ = keys;
    writeKeys(scratch_, keys);
}

} // namespace v38
