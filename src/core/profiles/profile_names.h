// The names of the profile list's entries (what a name may be, how one is shown, whether it is taken)
// and of its profile files.
#pragma once

#include "core/profiles/profile_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace v38 {

// Whether another entry than except already has the name (compared without regard to case).
bool nameTaken(const std::vector<ProfileListEntry>& entries, const std::string& name, int except = -1);
// Cuts text to at most max bytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string text, size_t max);
// A name fit to show in a list: valid UTF-8, control characters turned into spaces, bounded.
std::string displayName(std::string_view raw);
// A name kept as given: bounded, valid UTF-8 and shown as it is.
bool acceptableName(const std::string& name);
// A profile file's name: it ends in ".json" in either letter case.
bool endsWithJson(const std::string& name);

} // namespace v38
