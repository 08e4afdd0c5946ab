// The ids of a device list entry's timers, for the list that runs them and the device objects that
// ask for them (through the window's kStartEntryTimer message).
#pragma once

namespace v38::entry_timer {

constexpr int kLightFrame = 1000;
constexpr int kAttach = 1001;
constexpr int kResync = 1002;
constexpr int kPower = 1005;
constexpr int kReceiver = 1007;

} // namespace v38::entry_timer
