// The repair of every profile of a device kind after one of its macros is deleted: bindings of the
// deleted macro take their keys' defaults, bindings of later macros move down one index.
#pragma once

#include <string>
#include <vector>

namespace v38 {

// Repairs each profile file in paths (through the scratch document, so the current profile object
// is untouched). Either every changed profile is written or, when a write fails, those already
// written are put back and false is returned. changed counts the profiles rewritten.
bool repairMacroBindingsInProfiles(const std::vector<std::string>& paths,
                                   const std::string& defaultProfilePath, int deletedMacro, int& changed);

} // namespace v38
