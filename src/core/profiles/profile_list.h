// ProfileList: the named profiles of one device kind. It owns "ProfileList.ini" (a JSON file,
// despite its name) and the profile files identifier + ".Json" in the device data folder. The list
// file on disk is authoritative: every operation re-reads it, changes it and rewrites it whole under
// the folder's lock (other processes share the folder), so the profile panel only mirrors what this
// store says. A change of several files is ordered so that a failure leaves the state before it.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/platform/folder_lock.h"
#include "core/platform/timestamp_id.h"

#include <sys/types.h>

#include <json/json.h>

#include <chrono>
#include <string>
#include <vector>

namespace v38 {

struct ProfileListEntry {
    std::string name; // "profilename"
    std::string uuid; // "profileUUID", the profile file's name without ".Json"
    bool operator==(const ProfileListEntry&) const = default;
};

struct ProfileListSnapshot {
    std::vector<ProfileListEntry> entries;
    int storedSelection = -1; // "profileselect", always an index of entries (or -1 when empty)
};

// Results of the list operations. Rename keeps its own three values: 0 name taken, 1 done, 2 blank.
enum ProfileResult : int {
    kProfileDone = 1,
    kProfileRefused = 0,      // add with 50 profiles, delete of the last one, a full list, a name taken
    kProfileBlankName = 2,    // rename to a blank name
    kProfileWriteFailed = -1, // a file could not be written; the list is as it was
    kProfileNoSelection = -2, // the selected profile is no longer in the list
    kProfileBadFile = -3,     // import or export source, or the default profile, is not a profile document
    kProfileBadIndex = -4,    // select with an index outside the list
    kProfileInvalidName = -5, // rename to a name with control characters or too long
    kProfileBusy = -6,        // another process kept the folder locked; nothing was changed
    kProfileUnreadable = -7,  // a file that exists cannot be read; nothing was changed
    kProfilePartlyDone = -8,  // a multi-file change failed half-way and could not be undone
};

class ProfileList {
public:
    // The add button stops here; copies and imports may go beyond it up to kMaxProfiles.
    static constexpr int kAddLimit = 50;
    // No list is read or grown beyond this.
    static constexpr int kMaxProfiles = 1000;
    // Longest profile name in bytes.
    static constexpr size_t kMaxNameLength = 255;
    static constexpr const char* kListFileName = "ProfileList.ini";
    // Temporary files of a killed writer older than this are removed when the list is loaded.
    static constexpr std::chrono::seconds kStaleTemporaryAge{60};

    // The device kind code (keyboard 1, mouse 2, mouse pad 3, headset 7).
    void setDeviceKind(DeviceKindCode kind) { kind_ = kind; }
    DeviceKindCode deviceKind() const { return kind_; }
    // The device data folder and the model's default profile file.
    void setFolders(const std::string& dataFolder, const std::string& defaultProfilePath);
    const std::string& dataFolder() const { return folder_; }
    // Source of the time that new identifiers are made from; the system clock when unset.
    void setClock(WallClock clock) { clock_ = std::move(clock); }
    // How long an operation waits for another process to release the folder.
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    // What went wrong in the last operation that failed, as one sentence for the user; "" after
    // a success or a plain refusal.
    const std::string& lastError() const { return lastError_; }

    // Reads the list and selects its stored selection. A missing, empty or unusable list is rebuilt
    // from the profile files in the folder (an unparsable one is moved aside first); with no profile
    // files at all, "profile1" is made from the default profile. What a killed process left is
    // cleaned up first: its temporary files go, profile files missing from the list are added to it
    // (or moved aside when they are not profiles).
    int loadProfileList();

    // True when the list file changed since this object last read or wrote it: another process
    // (or another ProfileList) changed the list, and what is shown of it is out of date.
    bool listChangedElsewhere() const;
    // Takes in such a change: when the current profile is no longer listed, the stored selection
    // becomes current (the device must load it). True when the list had changed.
    bool refreshIfChanged();

    // Stores index as the selection and makes its profile the current one.
    int selectProfile(int index);
    // The same for the profile with that identifier, wherever the list holds it now (a window's
    // row may be out of date); kProfileBadIndex when the list no longer holds it.
    int selectProfileById(const std::string& uuid);
    // A new profile from the defaults, named with the lowest free "profile%d", appended at the end;
    // the stored selection names it while the current profile stays. Refused at kAddLimit.
    int addProfile();
    // Deletes the current profile and its file and makes the profile before it (or the first) the
    // current one, which the device must then load. The last profile is never deleted.
    int deleteProfile();
    // Appends a copy of the current profile named "%s copy" (repeated while taken).
    int copyProfile();
    // Renames the current profile: 2 for a blank name, 0 when another profile has the name (letter
    // case ignored), 1 when done, or another ProfileResult.
    int renameProfile(const std::string& name);
    // Appends the profile document at path, named by its file title ("(%d)" added while taken).
    int importProfile(const std::string& path);
    // Writes the current profile's document to path as it is.
    int exportProfile(const std::string& path);
    // Replaces the current profile's settings by the defaults, keeping its name and identifier; the
    // headset keeps its custom equaliser curves.
    int resetProfile();

    // The list as the file holds it now.
    ProfileListSnapshot readList() const;
    int profileCount() const;
    // Data folder + "profileUUID" of entry index + ".Json", or "" when there is no such entry.
    std::string profileFilePath(int index) const;
    // Index of the current profile in the list as the file holds it now, -1 when it is not there.
    int selectedIndex() const;
    const std::string& currentProfileId() const { return currentId_; }
    // The current profile's file, "" before a profile is selected.
    std::string currentProfilePath() const;
    std::string listFilePath() const { return folder_ + kListFileName; }

private:
    struct ListDocument {
        Json::Value document; // the parsed file, so members this store does not know survive
        std::vector<ProfileListEntry> entries;
        int selection = 0;
        bool usable = false;
        bool setAside = false;   // the file exists, was read, and cannot be used
        bool unreadable = false; // the file exists but cannot be read: it must not be replaced
        bool dropped = false;    // entries were left out; the file is kept as ".bad" before a rewrite
    };
    // Identity of the list file's current version (a rewrite renames a new file over it).
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        long long modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    FileStamp listStamp() const;
    // Starts an operation: clears the last error and takes the folder's lock.
    int beginChange(FolderLock& lock);
    ListDocument readListDocument() const;
    // The list as the file holds it, rebuilt first when the file cannot be used.
    ListDocument currentList(int& result);
    ListDocument rebuildList(const ListDocument& broken, int& result);
    bool writeList(ListDocument& list);
    // A new entry named name whose file holds document (its two name members set here), added to
    // the list and written: the file first, then the list; nothing is left behind on failure.
    int addEntryWithDocument(ListDocument& list, const std::string& name, Json::Value& document);
    std::string pathOf(const std::string& uuid) const { return folder_ + uuid + ".Json"; }
    // A new identifier whose profile file is created empty here, exclusively, so no other process
    // can take it; "" (with lastError_ set) when none could be made.
    std::string reserveIdentifier(const std::vector<ProfileListEntry>& entries);
    // Adds profile files the list does not name (left by a killed process) and moves aside those
    // that are not profiles. True when the list changed.
    bool adoptOrphanedFiles(ListDocument& list);
    void uniqueName(const std::vector<ProfileListEntry>& entries, std::string& name) const;
    // The default profile document with the two name members set; false when there is none.
    bool writeProfileFromDefaults(const ProfileListEntry& entry);
    bool writeProfile(const std::string& uuid, const Json::Value& document);
    int indexOfCurrent(const std::vector<ProfileListEntry>& entries) const;

    DeviceKindCode kind_ = kKindNone;
    std::string folder_;
    std::string defaultProfilePath_;
    std::string currentId_;
    WallClock clock_;
    std::chrono::milliseconds lockWait_ = FolderLock::kDefaultWait;
    std::string lastError_;
    mutable FileStamp seenStamp_;
};

} // namespace v38
