/*
 * Rewrites the key bindings of each profile after a macro deletion as one all-or-nothing step. The
 * original bytes of every profile it rewrites are kept in memory, and a failed save writes all of
 * them back before returning false.
 */
#include "core/macros/macro_profile_repair.h"

#include "core/macros/macro_bindings.h"
#include "core/platform/file_io.h"
#include "core/profiles/basic_profile_data.h"
#include "core/profiles/json_file.h"

#include <utility>

namespace v38 {

bool repairMacroBindingsInProfiles(const std::vector<std::string>& paths,
                                   const std::string& defaultProfilePath, int deletedMacro, int& changed) {
    changed = 0;
    std::vector<std::pair<std::string, std::string>> written; // path, bytes before
    auto rollBack = [&written] {
        for (const auto& [path, bytes] : written)
            writeFileAtomically(path, bytes);
    };
    for (const std::string& path : paths) {
        std::string before;
        if (readFileCapped(path, kMaxJsonFileSize, before) != FileReadStatus::Ok)
            continue; // a profile that cannot be read holds no bindings to repair
        CBasicProfiledata profile;
        profile.setDefaultProfilePath(defaultProfilePath);
        if (profile.loadScratchFile(path).isNull())
            continue;
        std::vector<KeyAssignmentRecord> keys = profile.readScratchKeyList();
        // Profiles with no binding to change are neither saved nor counted.
        if (!repairBindingsAfterDelete(keys, deletedMacro))
            continue;
        profile.writeScratchKeyList(keys);
        // Recorded before the save, so the profile whose save fails is restored too.
        written.emplace_back(path, std::move(before));
        if (!profile.saveScratchTo(path)) {
            rollBack();
            changed = 0;
            return false;
        }
        ++changed;
    }
    return true;
}

} // namespace v38
