// The mouse's part of "default_light.json": its lighting effects as language text ids, whether the
// lighting panel offers each, and the firmware's code for each program effect number (the value list
// the mode record's byte 1 is written from and read back through), plus its area lighting names.
#pragma once

#include <cstdint>
#include <vector>

namespace v38 {

struct DefaultLightName {
    const char* textId; // "LightName": a language text id
    bool visible;       // "visible"
    uint8_t code;       // "value": the firmware's effect code
};

// Effects 0-9 in program order: wave, spectrum, breathing, static, flash, running light, click flash,
// breathing in four colours, flash in four colours, off.
const std::vector<DefaultLightName>& mouseDefaultLightNames();
// The value list: code of each program effect.
std::vector<int> mouseLightValueList();
// "AreaLightName": the mouse has no area effects; the list stays empty.
const std::vector<const char*>& mouseAreaLightNames();

} // namespace v38
