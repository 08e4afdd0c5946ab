/*
 * Picks where a device profile is written and saves it. A profile still pointing at the shipped
 * default data is first redirected into the user's folder, named after the profile or, failing
 * that, the kind.
 */
#include "core/devices/profile_save.h"

#include "core/platform/data_folders.h"
#include "core/profiles/basic_profile_data.h"

namespace v38 {

bool saveDeviceProfile(CBasicProfiledata& profile, const std::string& userFolder,
                       const std::string& profileName, const std::string& kindName) {
    if (profile.savesIntoDefaultData()) {
        const std::string& name = isSafePathComponent(profileName) ? profileName : kindName;
        // When both names fail the component check, or there is no folder, nothing is written and
        // the default stays untouched.
        if (userFolder.empty() || !isSafePathComponent(name))
            return false;
        profile.setProfilePath(userFolder + name + ".Json");
    }
    return profile.save();
}

} // namespace v38
