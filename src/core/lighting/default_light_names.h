// "default_light.json" of the DefaultData folder: for every keyboard and mouse model (by the model
// index the device list gives the device object) the effect names with their "visible" flags and the
// "value" list of firmware effect codes ("DefaultLightName"), and the area effects' names
// ("AreaLightName"). Generated from the families' tables, so the file and the code cannot drift.
#pragma once

#include <json/json.h>

#include <string>

namespace v38 {

constexpr const char* kDefaultLightFileName = "default_light.json";

Json::Value makeDefaultLightNames();
// Writes the file into folder; false when it could not be written.
bool writeDefaultLightNames(const std::string& folder);

} // namespace v38
