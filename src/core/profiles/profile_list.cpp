/*
 * Keeps a device kind's profile list file and the profile files it names, all in one data folder.
 * Every operation that changes them takes the folder lock through beginChange and reads the list
 * with currentList, which rebuilds an unusable list from the profile files themselves. It then
 * makes its change and writes the profile files before the list, so the list never names a file
 * that was not written. readListDocument records a file stamp that writeList refreshes, which lets
 * refreshIfChanged notice edits made by other processes. currentId_ holds the selected identifier
 * between calls.
 */
#include "core/profiles/profile_list.h"

#include "core/platform/data_folders.h"
#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "core/platform/text_utils.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"
#include "core/profiles/profile_kinds.h"
#include "core/profiles/profile_names.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace v38 {

namespace {

// Each entry is written with a link flag of 0 and an empty link name, under the keys the stored
// files use; only the name and the identifier come from the entry.
Json::Value entryValue(const ProfileListEntry& e) {
    Json::Value v(Json::objectValue);
    v["profilename"] = e.name;
    v["profileUUID"] = e.uuid;
    v["profileislink"] = 0;
    v["profilelinkmame"] = "";
    return v;
}

} // namespace

// A trailing '/' is added so that folder_ + file gives a path inside the folder. An empty folder
// stays empty, and beginChange refuses to work with it.
void ProfileList::setFolders(const std::string& dataFolder, const std::string& defaultProfilePath) {
    folder_ = dataFolder;
    if (!folder_.empty() && folder_.back() != '/')
        folder_.push_back('/');
    defaultProfilePath_ = defaultProfilePath;
}

// With no folder or no list file, the result is a default stamp. A file that appears or disappears
// therefore compares unequal to the stamp of an existing file. The modification time is counted in
// nanoseconds: 5 s and 250 ns give 5000000250.
ProfileList::FileStamp ProfileList::listStamp() const {
    FileStamp stamp;
    struct stat st {};
    if (folder_.empty() || ::stat(listFilePath().c_str(), &st) != 0)
        return stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

bool ProfileList::listChangedElsewhere() const {
    return listStamp() != seenStamp_;
}

// When the stamp differs, the list is reread, which also stores the new stamp. If currentId_ is no
// longer listed, the stored selection becomes current. The result is true for any change, even
// when the reread list is unusable and currentId_ stays as it was.
bool ProfileList::refreshIfChanged() {
    if (!listChangedElsewhere())
        return false;
    ListDocument list = readListDocument();
    if (list.usable && indexOfCurrent(list.entries) < 0)
        currentId_ = list.entries[static_cast<size_t>(list.selection)].uuid;
    return true;
}

int ProfileList::beginChange(FolderLock& lock) {
    // lastError_ is cleared so that any message left after the call belongs to this operation. The
    // lock waits up to lockWait_.
    lastError_.clear();
    // Without a folder the list would land in the working directory.
    if (folder_.empty()) {
        lastError_ = "no data folder";
        return kProfileWriteFailed;
    }
    if (!lock.lock(folder_, lockWait_)) {
        lastError_ = lock.error() + "; nothing was changed";
        return kProfileBusy;
    }
    return kProfileDone;
}

// seenStamp_ is assigned in a const method, so it must be a mutable member. setAside marks a file
// that exists but holds no usable list. A parsed null root, such as a file holding only "null", is
// not set aside.
ProfileList::ListDocument ProfileList::readListDocument() const {
    ListDocument list;
    if (folder_.empty())
        return list;
    // The stamp is taken first: a change that lands while reading then shows as a change.
    seenStamp_ = listStamp();
    JsonFileStatus status = loadJsonFile(listFilePath(), list.document);
    list.unreadable = status == JsonFileStatus::Unreadable;
    list.setAside =
        status == JsonFileStatus::Unparsable || status == JsonFileStatus::TooLarge ||
        status == JsonFileStatus::Empty ||
        (status == JsonFileStatus::Parsed && !list.document.isObject() && !list.document.isNull());
    const Json::Value& items = jsonMember(list.document, "profilelist");
    // Unusable entries are filtered out first and the cap applies to what is left, so entries that
    // could never be used do not push usable ones out.
    size_t count = jsonArraySize(items);
    for (size_t i = 0; i < count; ++i) {
        const Json::Value& item = jsonElement(items, i);
        // The stored name passes through displayName before it is compared or shown.
        ProfileListEntry e{displayName(jsonText(jsonMember(item, "profilename"))),
                           jsonText(jsonMember(item, "profileUUID"))};
        // An identifier becomes a file name: an entry whose identifier could lead outside the folder,
        // or that shares another entry's file, is left out.
        if (!isSafePathComponent(e.uuid) || list.entries.size() >= static_cast<size_t>(kMaxProfiles) ||
            std::any_of(list.entries.begin(), list.entries.end(),
                        [&](auto& o) { return o.uuid == e.uuid; })) {
            list.dropped = true;
            continue;
        }
        list.entries.push_back(std::move(e));
    }
    // The stored selection is kept only when it indexes an entry that was kept; otherwise it
    // becomes 0. For example, a selection of 5 with 3 kept entries reads as 0.
    int64_t selection = jsonInt(jsonMember(list.document, "profileselect"));
    list.selection = selection >= 0 && selection < static_cast<int64_t>(list.entries.size())
                         ? static_cast<int>(selection)
                         : 0;
    // A missing file, or one with an empty "profilelist", is unusable but not set aside, so
    // rebuildList keeps that document's other members.
    list.usable = !list.entries.empty();
    // A list whose every entry had to be left out is kept for the user before it is rebuilt.
    if (!list.usable && count > 0)
        list.setAside = true;
    return list;
}

// Only "profilelist" and "profileselect" are replaced, so other members of the document survive
// the rewrite. If the .bad copy cannot be written, nothing is written, false is returned and
// dropped stays set. If the old file cannot be read, no copy is made. The stamp is refreshed after
// the write, whether it succeeded or failed, so this process's own write does not look like an
// outside change.
bool ProfileList::writeList(ListDocument& list) {
    // What is left out of a list is never lost: the file as it was is kept as ".bad" first.
    if (list.dropped) {
        std::string bytes;
        if (readFileCapped(listFilePath(), kMaxJsonFileSize, bytes) == FileReadStatus::Ok &&
            !writeFileAtomically(listFilePath() + ".bad", bytes, &lastError_))
            return false;
        list.dropped = false;
    }
    if (!list.document.isObject())
        list.document = Json::Value(Json::objectValue);
    Json::Value items(Json::arrayValue);
    for (const ProfileListEntry& e : list.entries)
        items.append(entryValue(e));
    list.document["profilelist"] = items;
    list.document["profileselect"] = list.entries.empty() ? 0 : list.selection;
    bool ok = writeJsonFile(listFilePath(), list.document, &lastError_);
    seenStamp_ = listStamp();
    return ok;
}

// Asks makeUniqueTimestampId for an identifier and answers, for each candidate, whether it is
// taken. A listed identifier counts as taken without touching the disk. Otherwise the profile file
// is created exclusively, which tests the name and claims it in one step, and leaves an empty file
// behind. A failed creation sets failed, which stops further tries and gives an empty result with
// lastError_ from createFileExclusively. An empty result without that failure means no candidate
// was free.
std::string ProfileList::reserveIdentifier(const std::vector<ProfileListEntry>& entries) {
    bool failed = false;
    std::string id = makeUniqueTimestampId(
        [&](const std::string& candidate) {
            if (failed)
                return false;
            if (std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.uuid == candidate; }))
                return true;
            switch (createFileExclusively(pathOf(candidate), &lastError_)) {
            case ExclusiveCreate::Created:
                return false;
            case ExclusiveCreate::Exists:
                return true;
            case ExclusiveCreate::Failed:
                break;
            }
            failed = true;
            return false;
        },
        clock_);
    if (failed)
        return {};
    if (id.empty())
        lastError_ = "no free profile identifier in " + folder_;
    return id;
}

bool ProfileList::writeProfile(const std::string& uuid, const Json::Value& document) {
    return writeJsonFile(pathOf(uuid), document, &lastError_);
}

// Starts from the default profile when it parses as an object, and from an empty object otherwise.
// The entry's name and identifier are then stamped in, so even a broken defaults file gives a
// profile whose file names itself.
bool ProfileList::writeProfileFromDefaults(const ProfileListEntry& entry) {
    Json::Value document = loadJsonFile(defaultProfilePath_);
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    document["profilename"] = entry.name;
    document["profileUUID"] = entry.uuid;
    return writeProfile(entry.uuid, document);
}

// Adds (1), (2), and so on to the name, which cutUtf8 first limits to kMaxNameLength - 12 to leave
// room for the suffix. If "Game" and "Game(1)" are both taken, the result is "Game(2)".
void ProfileList::uniqueName(const std::vector<ProfileListEntry>& entries, std::string& name) const {
    std::string shown = name;
    for (int n = 1; nameTaken(entries, name); ++n)
        name = cutUtf8(shown, kMaxNameLength - 12) + "(" + std::to_string(n) + ")";
}

namespace {

// The profile files in folder: names ending in ".json" in any letter case, not hidden, sorted.
std::vector<std::string> profileFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error while walking the folder ends the walk quietly and keeps the names found so far.
    // Hidden names and entries that are not regular files are skipped.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.empty() || file[0] == '.' || !endsWithJson(file) || !it->is_regular_file(ec))
            continue;
        names.push_back(file);
    }
    // Sorting makes rebuilding and adoption add the files in the same order on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// The name a profile document gives itself, when it is a profile stored under its own identifier.
bool profileDocumentName(const Json::Value& document, const std::string& file, std::string& name) {
    // Accepts a document only when its "profilename" is a string and its "profileUUID" passes
    // isSafePathComponent and equals the file name without its five-character extension. For
    // example, "abc.JSON" holding identifier "abc" matches. file.size() - 5 depends on
    // profileFileNames having kept only names that end in a .json form.
    const Json::Value& stored = jsonMember(document, "profilename");
    std::string uuid = jsonText(jsonMember(document, "profileUUID"));
    if (!stored.isString() || !isSafePathComponent(uuid) || file != uuid + file.substr(file.size() - 5))
        return false;
    name = displayName(jsonText(stored));
    return true;
}

} // namespace

// A list that was set aside is moved to a .bad name and replaced by a fresh object. A list that
// was only missing, or had an empty "profilelist", keeps its other members. Profiles are taken
// from the folder in sorted order, up to kMaxProfiles, and each name is made unique. If none is
// found, a single "profile1" is created from the defaults, and its reserved file is removed if
// that fails. The rebuilt list selects entry 0 and is written at once; any failure gives an empty,
// unusable list with result kProfileWriteFailed.
ProfileList::ListDocument ProfileList::rebuildList(const ListDocument& broken, int& result) {
    result = kProfileDone;
    if (broken.setAside && setFileAside(listFilePath()))
        debugOutput("unusable profile list moved aside: " + listFilePath());
    ListDocument list;
    list.document = broken.setAside ? Json::Value(Json::objectValue) : broken.document;
    // Every profile file names itself, so a lost list can be rebuilt without orphaning profiles.
    for (const std::string& file : profileFileNames(folder_)) {
        if (list.entries.size() >= static_cast<size_t>(kMaxProfiles))
            break;
        std::string name;
        if (!profileDocumentName(loadJsonFile(folder_ + file), file, name))
            continue;
        uniqueName(list.entries, name);
        list.entries.push_back({name, file.substr(0, file.size() - 5)});
    }
    if (list.entries.empty()) {
        ProfileListEntry first{"profile1", reserveIdentifier({})};
        if (first.uuid.empty() || !writeProfileFromDefaults(first)) {
            if (!first.uuid.empty())
                removeFile(pathOf(first.uuid));
            result = kProfileWriteFailed;
            return {};
        }
        list.entries.push_back(first);
    }
    list.selection = 0;
    list.usable = true;
    if (!writeList(list)) {
        result = kProfileWriteFailed;
        return {};
    }
    return list;
}

// Only files ending in exactly ".Json" are considered here; rebuildList accepts any letter case. A
// zero-byte file is removed as a leftover reservation. A file that names itself is added while the
// list has room below kMaxProfiles. Anything else, including a valid profile once the list is
// full, is moved aside.
bool ProfileList::adoptOrphanedFiles(ListDocument& list) {
    bool changed = false;
    for (const std::string& file : profileFileNames(folder_)) {
        // Only names the list itself would give are taken over.
        std::string stem = file.substr(0, file.size() - 5);
        if (file.compare(stem.size(), 5, ".Json") != 0 ||
            std::any_of(list.entries.begin(), list.entries.end(), [&](auto& e) { return e.uuid == stem; }))
            continue;
        std::string path = folder_ + file;
        Json::Value document;
        JsonFileStatus status = loadJsonFile(path, document);
        std::string name;
        if (status == JsonFileStatus::Unreadable)
            continue; // never touched: it cannot be read, so nothing is known about it
        std::error_code ec;
        // Empty also covers a file whose first byte is NUL. Only a file of zero bytes counts as a
        // reservation; the others go on to the checks below.
        if (status == JsonFileStatus::Empty && std::filesystem::file_size(path, ec) == 0 && !ec) {
            // An identifier reserved by a process that died before writing its profile.
            removeFile(path);
        } else if (profileDocumentName(document, file, name) &&
                   list.entries.size() < static_cast<size_t>(kMaxProfiles)) {
            uniqueName(list.entries, name);
            list.entries.push_back({name, stem});
            changed = true;
            debugOutput("profile file added to the list: " + path);
        } else if (setFileAside(path)) {
            debugOutput("file that is not a listed profile moved aside: " + path);
        }
    }
    return changed;
}

// An unusable list that can still be read is rebuilt, and the rebuild can itself fail with
// kProfileWriteFailed. Either failure returns an unusable list.
ProfileList::ListDocument ProfileList::currentList(int& result) {
    result = kProfileDone;
    ListDocument list = readListDocument();
    // A list that cannot be read is neither rebuilt nor replaced: it may be fine for its owner.
    if (list.unreadable) {
        result = kProfileUnreadable;
        lastError_ = "cannot read " + listFilePath() + ": " + unreadableReason(listFilePath()) +
                     "; nothing was changed";
        return {};
    }
    if (!list.usable)
        list = rebuildList(list, result);
    return list;
}

// Gives -1 when currentId_ is empty or no longer listed; callers treat that as no selection.
int ProfileList::indexOfCurrent(const std::vector<ProfileListEntry>& entries) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].uuid == currentId_)
            return static_cast<int>(i);
    return -1;
}

int ProfileList::loadProfileList() {
    FolderLock lock;
    if (int begun = beginChange(lock); begun != kProfileDone)
        return begun;
    // Stale temporary files are removed while the lock is held, before the list is read.
    removeStaleTemporaryFiles(folder_, kStaleTemporaryAge);
    int result = kProfileDone;
    ListDocument list = currentList(result);
    if (!list.usable)
        return result;
    if (adoptOrphanedFiles(list) && !writeList(list))
        return kProfileWriteFailed;
    // Adoption only appends entries, so the stored selection still indexes the same entry. It is
    // the stored selection, not the earlier currentId_, that becomes current.
    currentId_ = list.entries[static_cast<size_t>(list.selection)].uuid;
    return result;
}

int ProfileList::selectProfile(int index) {
    FolderLock lock;
    int result = beginChange(lock);
    // If beginChange failed, the default ListDocument is unusable, so its result code is returned
    // below. Otherwise currentList's code is returned whenever the list is unusable. The other
    // changing operations follow the same pattern.
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    // index refers to the list as reread under the lock, which may differ from a snapshot taken
    // before the call.
    if (index < 0 || index >= static_cast<int>(list.entries.size()))
        return kProfileBadIndex;
    list.selection = index;
    if (!writeList(list))
        return kProfileWriteFailed;
    currentId_ = list.entries[static_cast<size_t>(index)].uuid;
    return kProfileDone;
}

int ProfileList::selectProfileById(const std::string& uuid) {
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    // The search is by identifier, so the choice stands even if another process reordered the
    // list. An empty identifier, or one that is not listed, gives kProfileBadIndex.
    auto found =
        std::find_if(list.entries.begin(), list.entries.end(), [&](auto& e) { return e.uuid == uuid; });
    if (uuid.empty() || found == list.entries.end())
        return kProfileBadIndex;
    list.selection = static_cast<int>(found - list.entries.begin());
    if (!writeList(list))
        return kProfileWriteFailed;
    currentId_ = uuid;
    return kProfileDone;
}

int ProfileList::addProfile() {
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    // New profiles are refused once the list holds kAddLimit entries. The first free name among
    // profile1, profile2, ... is used: with profile1 and profile3 listed, the new profile is
    // profile2.
    if (list.entries.size() >= static_cast<size_t>(kAddLimit))
        return kProfileRefused;
    std::string name = "profile1";
    for (int n = 2; nameTaken(list.entries, name); ++n)
        name = "profile" + std::to_string(n);
    ProfileListEntry entry{name, reserveIdentifier(list.entries)};
    if (entry.uuid.empty())
        return kProfileWriteFailed;
    // The profile file first, then the list: a failure in between leaves no entry without a file.
    if (!writeProfileFromDefaults(entry)) {
        removeFile(pathOf(entry.uuid));
        return kProfileWriteFailed;
    }
    list.entries.push_back(entry);
    // The new entry becomes the stored selection, but currentId_ is left as it was.
    list.selection = static_cast<int>(list.entries.size()) - 1;
    if (!writeList(list)) {
        removeFile(pathOf(entry.uuid));
        return kProfileWriteFailed;
    }
    return kProfileDone;
}

// Used by copy and import. The document gets the new name and identifier, so a copy never keeps
// its source's identifier. The stored selection is not changed, and it still indexes the same
// entry because the new one is appended.
int ProfileList::addEntryWithDocument(ListDocument& list, const std::string& name, Json::Value& document) {
    ProfileListEntry entry{name, reserveIdentifier(list.entries)};
    if (entry.uuid.empty())
        return kProfileWriteFailed;
    document["profilename"] = entry.name;
    document["profileUUID"] = entry.uuid;
    // The profile file first, then the list: a failure in between leaves no entry without a file.
    if (!writeProfile(entry.uuid, document)) {
        removeFile(pathOf(entry.uuid));
        return kProfileWriteFailed;
    }
    list.entries.push_back(entry);
    if (!writeList(list)) {
        removeFile(pathOf(entry.uuid));
        return kProfileWriteFailed;
    }
    return kProfileDone;
}

int ProfileList::deleteProfile() {
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    int s = indexOfCurrent(list.entries);
    if (s < 0)
        return kProfileNoSelection;
    // Deleting is refused when it would leave the list empty.
    if (list.entries.size() < 2)
        return kProfileRefused;
    ProfileListEntry removed = list.entries[static_cast<size_t>(s)];
    list.entries.erase(list.entries.begin() + s);
    // The entry before the deleted one becomes selected, or the first entry when the first was
    // deleted: deleting index 2 of 4 selects index 1.
    list.selection = s > 0 ? s - 1 : 0;
    // The list goes first: a failed write must not leave the list naming a deleted file.
    if (!writeList(list))
        return kProfileWriteFailed;
    currentId_ = list.entries[static_cast<size_t>(list.selection)].uuid;
    // The file is removed only after the list has been written. A failed removal leaves a file
    // that the list no longer names, and it is only logged.
    if (!removeFile(pathOf(removed.uuid)))
        debugOutput("deleted profile's file stays: " + pathOf(removed.uuid));
    return kProfileDone;
}

int ProfileList::copyProfile() {
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    int s = indexOfCurrent(list.entries);
    if (s < 0)
        return kProfileNoSelection;
    if (list.entries.size() >= static_cast<size_t>(kMaxProfiles))
        return kProfileRefused;
    const ProfileListEntry source = list.entries[static_cast<size_t>(s)];
    // " copy" is appended until the name is free, so "A" with "A copy" already listed gives "A
    // copy copy". A name that grows past kMaxNameLength bytes gives kProfileInvalidName.
    std::string name = source.name + " copy";
    while (nameTaken(list.entries, name) && name.size() <= kMaxNameLength)
        name += " copy";
    if (name.size() > kMaxNameLength)
        return kProfileInvalidName;
    // A source that cannot be read or is not a profile gives no copy; a missing one gives a copy
    // that the defaults complete when it is loaded.
    Json::Value document;
    switch (loadJsonFile(pathOf(source.uuid), document)) {
    case JsonFileStatus::Parsed:
        if (document.isObject())
            break;
        // A parsed root that is not an object is reported like unparsable text.
        [[fallthrough]];
    case JsonFileStatus::Empty:
    case JsonFileStatus::TooLarge:
    case JsonFileStatus::Unparsable:
        lastError_ = pathOf(source.uuid) + " is not a profile document; nothing was changed";
        return kProfileBadFile;
    case JsonFileStatus::Unreadable:
        lastError_ = "cannot read " + pathOf(source.uuid) + ": " + unreadableReason(pathOf(source.uuid)) +
                     "; nothing was changed";
        return kProfileUnreadable;
    case JsonFileStatus::Missing:
        document = Json::Value(Json::objectValue);
        break;
    }
    return addEntryWithDocument(list, name, document);
}

int ProfileList::renameProfile(const std::string& name) {
    lastError_.clear();
    // The name is checked before the lock is taken, so a blank or unacceptable name changes
    // nothing.
    if (isBlank(name))
        return kProfileBlankName;
    if (!acceptableName(name))
        return kProfileInvalidName;
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    int s = indexOfCurrent(list.entries);
    if (s < 0)
        return kProfileNoSelection;
    if (nameTaken(list.entries, name, s))
        return kProfileRefused;
    ProfileListEntry& entry = list.entries[static_cast<size_t>(s)];
    std::string path = pathOf(entry.uuid);
    // The profile file first (kept as it was, to undo), then the list.
    std::string previous;
    // The previous bytes are read before loadJsonDocumentForRewrite runs, because that call may
    // move an unusable file aside. restorable also requires that the file held an object. An undo
    // therefore puts back only a real profile, and otherwise removes the newly written file.
    bool hadFile = readFileCapped(path, kMaxJsonFileSize, previous) == FileReadStatus::Ok;
    Json::Value document;
    if (!loadJsonDocumentForRewrite(path, document, &lastError_)) {
        lastError_ += "; nothing was changed";
        return kProfileUnreadable;
    }
    bool restorable = hadFile && document.isObject();
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    document["profilename"] = name;
    document["profileUUID"] = entry.uuid;
    if (!writeProfile(entry.uuid, document))
        return kProfileWriteFailed;
    std::string oldName = entry.name;
    entry.name = name;
    // If the list write fails, the profile file is restored or removed. kProfilePartlyDone is
    // returned only when that undo also fails, and the message then gives both names.
    if (writeList(list))
        return kProfileDone;
    std::string listError = lastError_;
    bool undone = restorable ? writeFileAtomically(path, previous) : removeFile(path);
    if (undone)
        return kProfileWriteFailed;
    lastError_ = listError + "; the profile file already names the profile \"" + name +
                 "\" while the list still names it \"" + oldName + "\"";
    return kProfilePartlyDone;
}

int ProfileList::importProfile(const std::string& path) {
    // The source is checked before the lock is taken. It must be an object with non-null
    // "profilename" and "profileUUID", although addEntryWithDocument replaces both.
    Json::Value document = loadJsonFile(path);
    if (!document.isObject() || jsonMember(document, "profilename").isNull() ||
        jsonMember(document, "profileUUID").isNull())
        return kProfileBadFile;
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    if (list.entries.size() >= static_cast<size_t>(kMaxProfiles))
        return kProfileRefused;
    // The list name comes from the file title, not from the stored name. It is cut to
    // kMaxNameLength - 40 and becomes "profile" when blank.
    std::string base = cutUtf8(displayName(fileTitle(path)), kMaxNameLength - 40);
    if (isBlank(base))
        base = "profile";
    std::string name = base;
    // Each suffix is appended to the previous candidate, and the name starts again from base only
    // when the next suffix would make it too long. With "Mouse" and "Mouse(1)" both taken, the
    // result is "Mouse(1)(2)".
    for (int n = 1; nameTaken(list.entries, name); ++n) {
        std::string suffix = "(" + std::to_string(n) + ")";
        if (name.size() + suffix.size() > kMaxNameLength)
            name = base;
        name += suffix;
    }
    const int added = addEntryWithDocument(list, name, document);
    if (added != kProfileDone)
        return added;
    // Left behind by older copies that wrote a profile with an empty identifier.
    removeFile(folder_ + ".Json");
    return kProfileDone;
}

int ProfileList::exportProfile(const std::string& path) {
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    int s = indexOfCurrent(list.entries);
    if (s < 0)
        return kProfileNoSelection;
    std::string source = pathOf(list.entries[static_cast<size_t>(s)].uuid);
    Json::Value document;
    // The source is read while the lock is held. A missing, empty or unparsable profile gives
    // kProfileBadFile; an unreadable one gives kProfileUnreadable.
    JsonFileStatus status = loadJsonFile(source, document);
    if (status == JsonFileStatus::Unreadable) {
        lastError_ = "cannot read " + source + ": " + unreadableReason(source);
        return kProfileUnreadable;
    }
    if (!document.isObject())
        return kProfileBadFile;
    // The lock guards the data folder only; a pipe at path may wait for its reader.
    lock.unlock();
    return writeJsonToUserFile(path, document, &lastError_) ? kProfileDone : kProfileWriteFailed;
}

int ProfileList::resetProfile() {
    FolderLock lock;
    int result = beginChange(lock);
    ListDocument list = result == kProfileDone ? currentList(result) : ListDocument();
    if (!list.usable)
        return result;
    int s = indexOfCurrent(list.entries);
    if (s < 0)
        return kProfileNoSelection;
    const ProfileListEntry& entry = list.entries[static_cast<size_t>(s)];
    // The defaults must parse as an object; otherwise the result is kProfileBadFile and nothing is
    // written.
    Json::Value document = loadJsonFile(defaultProfilePath_);
    if (!document.isObject())
        return kProfileBadFile;
    document["profilename"] = entry.name;
    document["profileUUID"] = entry.uuid;
    Json::Value current;
    // The current file goes through loadJsonDocumentForRewrite, so an unusable one is moved aside
    // before it is replaced, and an unreadable one stops the reset.
    if (!loadJsonDocumentForRewrite(pathOf(entry.uuid), current, &lastError_)) {
        lastError_ += "; nothing was changed";
        return kProfileUnreadable;
    }
    // For the headset kind, the custom equaliser names and curves are copied from the first
    // "Device" element of the old file into the new document, so a reset keeps the user's curves.
    if (kind_ == kProfileKindHeadset) {
        const Json::Value& had = jsonElement(jsonMember(current, "Device"), 0);
        Json::Value& device = jsonArrayElement(jsonObjectMember(document, "Device"), 0);
        for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"})
            if (!jsonMember(had, key).isNull())
                jsonObjectMember(device, key) = jsonMember(had, key);
    }
    return writeProfile(entry.uuid, document) ? kProfileDone : kProfileWriteFailed;
}

// Reads without the lock and without rebuilding anything; an unusable list gives no entries and a
// storedSelection of -1. The read still updates the seen stamp.
ProfileListSnapshot ProfileList::readList() const {
    ListDocument list = readListDocument();
    ProfileListSnapshot snapshot;
    snapshot.entries = std::move(list.entries);
    snapshot.storedSelection = snapshot.entries.empty() ? -1 : list.selection;
    return snapshot;
}

// This and the next two methods reread the list file on every call, so they see other processes'
// changes at the cost of one read each.
int ProfileList::profileCount() const {
    return static_cast<int>(readListDocument().entries.size());
}

std::string ProfileList::profileFilePath(int index) const {
    ListDocument list = readListDocument();
    if (index < 0 || index >= static_cast<int>(list.entries.size()))
        return {};
    return pathOf(list.entries[static_cast<size_t>(index)].uuid);
}

int ProfileList::selectedIndex() const {
    return indexOfCurrent(readListDocument().entries);
}

// Built from the cached identifier alone, with no file read; empty until an operation has set
// currentId_.
std::string ProfileList::currentProfilePath() const {
    return currentId_.empty() ? std::string() : pathOf(currentId_);
}

} // namespace v38
