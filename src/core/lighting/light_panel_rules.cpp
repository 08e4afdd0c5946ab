/*
 * Answers the lighting panel's questions from one constant table. Each row ties a device family to
 * a set of effect numbers, held as a 64-bit mask, along with the panel groups and direction texts
 * those effects use. lightFamilyOf first reduces a device kind to its family, and lightPanelLayout
 * then copies the first row of that family whose mask holds the effect's bit. The effect combo's
 * entries and counts come from the keyboard and mouse name tables, and from a local nine-entry
 * list for mouse pads and headsets.
 */
#include "core/lighting/light_panel_rules.h"

#include "core/lighting/keyboard_light_names.h"
#include "core/lighting/mouse_light_names.h"

#include <array>
#include <initializer_list>

namespace v38 {

namespace {

// Builds a row's effect mask with bit n set for each listed effect n, so bits({1, 2}) is 0b110,
// that is 6, and a repeated number changes nothing. Numbers must be 0-63: kRows is built at
// compile time, and a shift of 64 or more is not a constant expression.
constexpr uint64_t bits(std::initializer_list<int> effects) {
    uint64_t set = 0;
    for (int effect : effects)
        set |= uint64_t{1} << effect;
    return set;
}

// One- and three-letter aliases keep each kRows entry on one line under its column heading.
constexpr bool on = true, off = false;
constexpr GroupState On = GroupState::On, Off = GroupState::Off, Hidden = GroupState::Hidden;
constexpr LightFamily K = LightFamily::Keyboard, M = LightFamily::Mouse, P = LightFamily::PadOrHeadset;
using S = ShownGroup;
using T = DirectionTexts;

// clang-format off
constexpr std::array kRows = {
    //                 effects                                  multi colour light speed   fx   area  sync  shown           texts
    LightPanelRow{K, bits({1, 2}),                              on,  on,  on,  On,     on,  on,  off, S::None,        T::RightLeft},
    LightPanelRow{K, bits({3, 24}),                             on,  on,  on,  On,     on,  on,  off, S::None,        T::Clockwise},
    LightPanelRow{K, bits({4}),                                 off, off, on,  On,     off, off, on,  S::None,        T::RightLeft},
    LightPanelRow{K, bits({5, 23}),                             on,  on,  on,  On,     off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{K, bits({6}),                                 on,  on,  on,  Off,    off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{K, bits({7, 8, 9, 10, 13, 14, 15, 22, 25}),   on,  on,  on,  On,     off, on,  off, S::None,        T::RightLeft},
    LightPanelRow{K, bits({11, 26}),                            off, off, on,  On,     off, off, off, S::None,        T::RightLeft},
    LightPanelRow{K, bits({12}),                                off, off, on,  On,     on,  off, off, S::None,        T::DownUp},
    LightPanelRow{K, bits({16}),                                on,  on,  on,  Off,    off, on,  off, S::None,        T::RightLeft},
    LightPanelRow{K, bits({17}),                                off, off, on,  Hidden, off, off, off, S::SideLight,   T::RightLeft},
    LightPanelRow{K, bits({18}),                                off, off, on,  Off,    on,  off, off, S::None,        T::OutsideInside},
    LightPanelRow{K, bits({19}),                                off, on,  on,  Hidden, off, on,  off, S::CustomSet,   T::RightLeft},
    LightPanelRow{K, bits({21}),                                on,  on,  on,  On,     on,  on,  off, S::None,        T::UpDown},
    LightPanelRow{K, bits({27}),                                off, off, on,  On,     off, on,  off, S::None,        T::RightLeft},
    LightPanelRow{K, bits({28}),                                off, off, off, Off,    off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{K, bits({29}),                                on,  on,  on,  Hidden, on,  on,  off, S::MusicMode,   T::RightLeft},
    LightPanelRow{K, bits({30}),                                off, off, on,  Off,    off, off, off, S::None,        T::RightLeft},

    LightPanelRow{M, bits({0, 5}),                              on,  on,  on,  On,     on,  on,  off, S::None,        T::RightLeft},
    LightPanelRow{M, bits({1}),                                 off, off, on,  On,     off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{M, bits({2, 4, 6}),                           on,  on,  on,  On,     off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{M, bits({3}),                                 off, on,  on,  Off,    off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{M, bits({7, 8}),                              off, off, on,  On,     off, on,  off, S::None,        T::RightLeft},
    LightPanelRow{M, bits({9}),                                 off, off, off, Off,    off, on,  on,  S::None,        T::RightLeft},

    LightPanelRow{P, bits({0}),                                 on,  on,  on,  On,     on,  on,  off, S::None,        T::RightLeft},
    LightPanelRow{P, bits({1}),                                 off, off, on,  On,     off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{P, bits({2, 4}),                              on,  on,  on,  On,     off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{P, bits({3}),                                 off, on,  on,  Off,    off, on,  on,  S::None,        T::RightLeft},
    LightPanelRow{P, bits({8}),                                 off, off, off, Off,    off, on,  on,  S::None,        T::RightLeft},
};
// clang-format on

// The mouse pad's and the headset's effects 0-8 (5 is the lighting programme, not offered).
constexpr std::array<LightEffectEntry, 9> kPadEffects = {{
    {"Pad_Light_Name_0", true},
    {"Pad_Light_Name_1", true},
    {"Pad_Light_Name_2", true},
    {"Pad_Light_Name_3", true},
    {"Pad_Light_Name_4", true},
    {"Pad_Light_Name_5", false},
    {"Pad_Light_Name_6", true},
    {"Pad_Light_Name_7", true},
    {"Pad_Light_Name_8", true},
}};

} // namespace

std::span<const LightPanelRow> lightPanelRows() {
    return kRows;
}

// Only the keyboard and mouse kinds have families of their own. Every other kind index, including
// one no case names, follows the mouse pad and headset rules.
LightFamily lightFamilyOf(DeviceKindIndex kind) {
    switch (kind) {
    case kKindIndexKeyboard:
        return LightFamily::Keyboard;
    case kKindIndexMouse:
        return LightFamily::Mouse;
    default:
        return LightFamily::PadOrHeadset;
    }
}

// The pad and headset count is the local list's size, 9, which includes the hidden effect 5. A
// value outside the enum also reaches the return after the switch.
int lightEffectCount(LightFamily family) {
    switch (family) {
    case LightFamily::Keyboard:
        return static_cast<int>(kKeyboardEffectCount);
    case LightFamily::Mouse:
        return static_cast<int>(mouseDefaultLightNames().size());
    case LightFamily::PadOrHeadset:
        break;
    }
    return static_cast<int>(kPadEffects.size());
}

LightPanelLayout lightPanelLayout(DeviceKindIndex kind, int effect) {
    LightPanelLayout layout;
    const LightFamily family = lightFamilyOf(kind);
    // An effect outside 0-63 cannot be in a 64-bit mask, and shifting by it would be undefined, so
    // it gets the default layout.
    if (effect < 0 || effect >= 64)
        return layout;
    // The first row of the family whose mask holds the effect wins. For example, mouse effect 4
    // matches the row for 2, 4 and 6: multicolour, colour and brightness on, speed On, direction
    // off, sync offered. Keyboard effects 0 and 20 match no row and keep the defaults.
    for (const LightPanelRow& row : kRows) {
        if (row.family != family || !(row.effects >> effect & 1))
            continue;
        layout.multicolour = row.multicolour;
        layout.colour = row.colour;
        layout.brightness = row.brightness;
        layout.speed = row.speed;
        layout.direction = row.direction;
        layout.colourArea = row.colourArea;
        layout.sync = row.sync;
        layout.shown = row.shown;
        layout.texts = row.texts;
        // Only the MusicMode row, keyboard effect 29, opens the music colour page.
        layout.colourPage = row.shown == ShownGroup::MusicMode ? 1 : 0;
        break;
    }
    return layout;
}

// The first id labels the option for direction 1 and the second the one for direction 0, so UpDown
// is DownUp swapped. RightLeft and any value outside the enum get the right-to-left pair.
DirectionTextIds directionTextIds(DirectionTexts texts) {
    switch (texts) {
    case DirectionTexts::Clockwise:
        return {"light_set_clockwise_text", "light_set_anticlockwise_text"};
    case DirectionTexts::DownUp:
        return {"light_set_down_to_up_text", "light_set_up_to_down_text"};
    case DirectionTexts::UpDown:
        return {"light_set_up_to_down_text", "light_set_down_to_up_text"};
    case DirectionTexts::OutsideInside:
        return {"light_set_outside_to_inside_text", "light_set_inside_to_outside_text"};
    case DirectionTexts::RightLeft:
        break;
    }
    return {"light_set_right_to_left_text", "light_set_left_to_right_text"};
}

// Hidden effects keep their entries, so an entry's index in the vector is its effect number, the
// same number lightPanelLayout takes.
std::vector<LightEffectEntry> lightEffectEntries(DeviceKindIndex kind) {
    std::vector<LightEffectEntry> entries;
    switch (lightFamilyOf(kind)) {
    case LightFamily::Keyboard:
        for (const LightNameRow& row : kKeyboardLightNames)
            entries.push_back({row.textId, row.visible});
        break;
    case LightFamily::Mouse:
        for (const DefaultLightName& name : mouseDefaultLightNames())
            entries.push_back({name.textId, name.visible});
        break;
    case LightFamily::PadOrHeadset:
        // The local list already holds LightEffectEntry values, so it is copied whole.
        entries.assign(kPadEffects.begin(), kPadEffects.end());
        break;
    }
    return entries;
}

} // namespace v38
