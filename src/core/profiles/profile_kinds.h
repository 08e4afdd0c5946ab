// The device kinds that keep profiles: their kind codes and names (which name the data subfolder and
// the default profile) and which feature tabs of the device page each kind hides or shows.
#pragma once

#include "core/devices/device_kinds.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace v38 {

// Profiles are kept per cable kind: the receiver kinds share their cable kind's profiles.
constexpr DeviceKindCode kProfileKindKeyboard = kKindKeyboardCable;
constexpr DeviceKindCode kProfileKindMouse = kKindMouseCable;
constexpr DeviceKindCode kProfileKindMousePad = kKindMousePad;
constexpr DeviceKindCode kProfileKindHeadset = kKindHeadset;

// "keyboard", "mouse", "MousePad", "HD"; the receiver codes 9 and 6 name the keyboard and the mouse.
// Empty for any other code.
std::string_view kindNameForCode(DeviceKindCode kind);
// The cable kind code of a kind name, compared without regard to case; kKindNone when unknown.
DeviceKindCode kindCodeForName(std::string_view name);

// The feature tabs of a device page, numbered 1 to 8 in this order by selectTab.
inline constexpr std::array<std::string_view, 8> kFeatureTabs = {
    "cursor_Op_tab", "macro_Op_tab",      "system_Op_tab", "key_Op_tab",
    "deng_Op_tab",   "6533_voice_Op_tab", "magic_Op_tab",  "Virtual7.1_Op_tab",
};

enum class TabVisibility : uint8_t {
    Keep, // as the layout has it
    Hide,
    Show,
};

// What the page of device kind `kind` does with each tab of kFeatureTabs, applied when its profile
// list is loaded. Kinds without a row keep every tab as it is.
std::array<TabVisibility, kFeatureTabs.size()> featureTabVisibility(int kind);

} // namespace v38
