// The lists the light thread plays, read from their JSON forms: a lighting programme (".light" file,
// "LEDEffectList") and a per-LED area list ("LightList" of a device entry; a whole profile file is
// also taken, its first device's list used). Lengths are bounded as the profile readers bound them.
#pragma once

#include "core/profiles/profile_records.h"

#include <json/json.h>

#include <vector>

namespace v38 {

std::vector<LightEffectStep> lightProgrammeFromJson(const Json::Value& document);
std::vector<LightSetting> areaListFromJson(const Json::Value& document);

} // namespace v38
