// The default recoil patterns shipped in DefaultData, built from one table so the shipped files and
// the code cannot drift.
#pragma once

#include "core/macros/recoil_patterns.h"

#include <json/json.h>

#include <string>

namespace v38 {

// Bullet b of the default pattern of slot.
RecoilBullet defaultRecoilBullet(int slot, int bullet);
// The default pattern document of slot ({"Events": 180 steps}); null for a slot outside 0..3.
Json::Value makeDefaultRecoilPattern(int slot);
// Writes the four default pattern files into folder. False when a file could not be written.
bool writeDefaultRecoilPatterns(const std::string& folder);

} // namespace v38
