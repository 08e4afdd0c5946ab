// Saving a device's profile. A device that has not chosen a profile yet reads the program's default
// profile, which is shipped read-only; what the person changes then goes to a profile file of their
// own in the device's data folder instead.
#pragma once

#include <string>

namespace v38 {

class CBasicProfiledata;

// Saves the profile. A profile whose path is the default data is first moved to userFolder +
// profileName + ".Json" (the kind's name when profileName is not a plain file name). False when
// nothing was written (no user folder, or the write failed).
bool saveDeviceProfile(CBasicProfiledata& profile, const std::string& userFolder,
                       const std::string& profileName, const std::string& kindName);

} // namespace v38
