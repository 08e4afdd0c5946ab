// The lighting panel's rules: for each device family and lighting effect, which groups of the panel
// are enabled, hidden or shown, which texts the direction options carry and whether the synchronised
// lighting button is offered. Also the effect names each family's panel lists.
#pragma once

#include "core/devices/device_kinds.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace v38 {

enum class LightFamily : uint8_t { Keyboard, Mouse, PadOrHeadset };
// A group the panel can enable, disable or hide.
enum class GroupState : uint8_t { Off, On, Hidden };
// The group a row shows beside the effect combo (the others stay hidden).
enum class ShownGroup : uint8_t { None, CustomSet, SideLight, MusicMode };
// The texts of the two direction options ("deng_FXL_check" then "deng_FXR_check").
enum class DirectionTexts : uint8_t { RightLeft, Clockwise, DownUp, UpDown, OutsideInside };

// One row: the effects it covers as a bit set (bit n = effect n).
struct LightPanelRow {
    LightFamily family;
    uint64_t effects;
    bool multicolour; // "deng_7color_check"
    bool colour;      // "deng_color_layout" and "colorpallet_layout"
    bool brightness;  // "deng_light_layout"
    GroupState speed; // "deng_speed_layout"
    bool direction;   // "deng_fx_layout"
    bool colourArea;  // "light_color_layout"
    bool sync;        // "deng_same_mode" offered (with several devices visible)
    ShownGroup shown;
    DirectionTexts texts;
};

// What the panel does for one kind and effect.
struct LightPanelLayout {
    bool multicolour = false;
    bool colour = false;
    bool brightness = false;
    GroupState speed = GroupState::Off;
    bool direction = false;
    bool colourArea = true;
    bool sync = false;
    ShownGroup shown = ShownGroup::None;
    DirectionTexts texts = DirectionTexts::RightLeft;
    int colourPage = 0; // "light_color_tablayout": 0 lighting colours, 1 music colours
    bool operator==(const LightPanelLayout&) const = default;
};

struct DirectionTextIds {
    std::string_view first;  // "deng_FXL_check" (direction 1)
    std::string_view second; // "deng_FXR_check" (direction 0)
};

std::span<const LightPanelRow> lightPanelRows();
// The family whose rules a kind follows.
LightFamily lightFamilyOf(DeviceKindIndex kind);
// The number of effect numbers the family's panel lists.
int lightEffectCount(LightFamily family);
// The layout for the kind and effect; an effect no row names gets everything off but the colour area.
LightPanelLayout lightPanelLayout(DeviceKindIndex kind, int effect);
DirectionTextIds directionTextIds(DirectionTexts texts);

// One entry of the effect combo: its language text id and whether it is offered.
struct LightEffectEntry {
    std::string_view textId;
    bool visible;
};
// The kind's effects in effect-number order (hidden ones keep their place).
std::vector<LightEffectEntry> lightEffectEntries(DeviceKindIndex kind);

} // namespace v38
