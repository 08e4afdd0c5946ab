// "default_light.json" of the DefaultData folder: for every keyboard and mouse model (by the model
// index the device list gives the device object) the effect names with their "visible" flags and the
// "value" list of firmware effect codes ("DefaultLightName"), and the area effects' names
// ("AreaLightName"). Generated from the families' tables, so the file and the code cannot drift.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace v38 {

constexpr const char* kDefaultLightFileName = "default_light.json";

Json::Value makeDefaultLightNames();
// Writes the file into folder; false when it could not be written.
bool writeDefaultLightNames(const std::string& folder);
// The "value" list of a model from the file in folder; empty when the file, the model's list or any
// of its codes is missing or unusable (a partial list would shift every effect after a bad entry).
std::vector<uint8_t> readShippedEffectCodes(const std::string& folder, int modelIndex);

} // namespace v38
