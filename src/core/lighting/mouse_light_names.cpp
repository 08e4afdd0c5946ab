/*
 * Supplies the mouse's fixed effect table, built once on first call and returned by reference. The
 * value list is derived from it in table order, and the area name list is empty.
 */
#include "core/lighting/mouse_light_names.h"

namespace v38 {

const std::vector<DefaultLightName>& mouseDefaultLightNames() {
    // The mouse's firmware numbers its effects from 0x21; off is 0x20.
    static const std::vector<DefaultLightName> names = {
        {"Mouse_Light_Wave", true, 0x21},      {"Mouse_Light_Spectrum", true, 0x22},
        {"Mouse_Light_Breathing", true, 0x23}, {"Mouse_Light_Static", true, 0x24},
        {"Mouse_Light_Flash", true, 0x25},     {"Mouse_Light_Running", true, 0x26},
        {"Mouse_Light_Click", true, 0x27},     {"Mouse_Light_Breathing4", true, 0x28},
        {"Mouse_Light_Flash4", true, 0x29},    {"Mouse_Light_Off", true, 0x20},
    };
    return names;
}

std::vector<int> mouseLightValueList() {
    // The list keeps table order, so index i holds the code of program effect i; index 9 gives
    // off's 0x20.
    std::vector<int> values;
    for (const DefaultLightName& name : mouseDefaultLightNames())
        values.push_back(name.code);
    return values;
}

const std::vector<const char*>& mouseAreaLightNames() {
    static const std::vector<const char*> names;
    return names;
}

} // namespace v38
