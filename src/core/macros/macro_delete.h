// Deleting a macro of a keyboard or mouse data folder with the repair of every profile's key
// bindings (the deleted macro's keys take their defaults, later macros move down one index).
#pragma once

#include "core/devices/device_kinds.h"

#include <string>

namespace v38 {

// Whether a profile of the kind's profile list binds a key to macro index.
bool profilesBindMacro(const std::string& folder, DeviceKindCode kind, const std::string& defaultProfilePath,
                       int index);

// Repairs the bindings in every profile of the kind's profile list, then removes the macro from
// "macro.config" and its file. A MacroResult; repaired counts the profiles rewritten.
int deleteMacroRepairingProfiles(const std::string& folder, DeviceKindCode kind,
                                 const std::string& defaultProfilePath, int index, int& repaired);

} // namespace v38
