// Plug, unplug and set-up events of hidraw nodes, from the kernel through libudev. udev's own events
// are taken when its daemon runs: they come after the rules gave the node its permissions. Without
// the daemon the kernel's events are taken, and each is reported once more a second later, when a
// node's permissions have had time to be set; as those events may not reach a sandboxed process, a
// change is then also reported every three seconds.
#pragma once

#include "core/hid/hid_change_watch.h"

#include <memory>

namespace v38 {

// Null when no event source can be opened (no netlink socket in this sandbox, for example).
std::unique_ptr<HidChangeWatch> openUdevHidrawWatch();

} // namespace v38
