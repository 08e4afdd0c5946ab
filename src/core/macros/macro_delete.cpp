/*
 * Connects the macro store to the kind's profile files. profilePaths lists the file of each
 * profile in the kind's profile list. profilesBindMacro searches those files for a key bound to a
 * macro index. deleteMacroRepairingProfiles hands the store a callback that repairs those files
 * for the deleted index. The paths are gathered before the store runs, so the callback works on
 * the profile list as it stood at the call.
 */
#include "core/macros/macro_delete.h"

#include "core/macros/macro_bindings.h"
#include "core/macros/macro_profile_repair.h"
#include "core/macros/macro_store.h"
#include "core/profiles/basic_profile_data.h"
#include "core/profiles/profile_list.h"

#include <vector>

namespace v38 {

namespace {

std::vector<std::string> profilePaths(const std::string& folder, DeviceKindCode kind,
                                      const std::string& defaultProfilePath) {
    ProfileList profiles;
    profiles.setDeviceKind(kind);
    profiles.setFolders(folder, defaultProfilePath);
    std::vector<std::string> paths;
    for (int i = 0; i < profiles.profileCount(); ++i)
        if (std::string path = profiles.profileFilePath(i); !path.empty())
            paths.push_back(path);
    return paths;
}

} // namespace

bool profilesBindMacro(const std::string& folder, DeviceKindCode kind, const std::string& defaultProfilePath,
                       int index) {
    for (const std::string& path : profilePaths(folder, kind, defaultProfilePath)) {
        CBasicProfiledata profile;
        profile.setDefaultProfilePath(defaultProfilePath);
        // A profile that fails to load counts as binding nothing.
        if (profile.loadScratchFile(path).isNull())
            continue;
        for (const KeyAssignmentRecord& key : profile.readScratchKeyList())
            if (bindsMacro(key) && key.assigned[1] == index)
                return true;
    }
    return false;
}

int deleteMacroRepairingProfiles(const std::string& folder, DeviceKindCode kind,
                                 const std::string& defaultProfilePath, int index, int& repaired) {
    repaired = 0;
    const std::vector<std::string> paths = profilePaths(folder, kind, defaultProfilePath);
    MacroStore store;
    store.setFolder(folder);
    // The store passes the index it deletes to the callback, which returns the repair's success;
    // repaired is filled by reference inside the callback.
    return store.deleteMacro(index, [&](int deleted) {
        return repairMacroBindingsInProfiles(paths, defaultProfilePath, deleted, repaired);
    });
}

} // namespace v38
