// The names the program gives its device threads: a role and the device's kind, within the kernel's
// 15 characters ("job:keyboard", "light:mousepad", "send:mouse", "input:headset").
#pragma once

#include "core/devices/device_kinds.h"

#include <string>
#include <string_view>

namespace v38 {

// "keyboard", "mouse", "mousepad", "headset"; "device" for anything else.
std::string_view threadKindWord(DeviceKindIndex kindIndex);
std::string deviceThreadName(std::string_view role, DeviceKindIndex kindIndex);

} // namespace v38
