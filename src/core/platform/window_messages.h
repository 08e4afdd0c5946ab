// The main window's message numbers, one list for the core (which posts and sends them through a
// MessageSink) and the window (which handles them). The numbers are those every copy of the program
// uses; the platform's own messages (close, timer, ...) are in gui/ui/window_message.h.
#pragma once

#include <cstdint>

namespace v38::wm {

constexpr uint32_t kTray = 1025;
constexpr uint32_t kKeyboardHook = 1054;
constexpr uint32_t kMenuCommand = 1145;
constexpr uint32_t kDpiNotice = 1224;
constexpr uint32_t kShowProgress = 3072;
constexpr uint32_t kLanguage = 3089;
// Sent by the capture thread; wParam is the row of the working interface table.
constexpr uint32_t kDeviceArrived = 3090;
constexpr uint32_t kDeviceRemoved = 3091;
constexpr uint32_t kOpenSettings = 3093;
constexpr uint32_t kClearUpdateMark = 3094;
// Messages of the device families: the active slot, the power byte, and the product and version on
// first attach. The window takes no action on them.
constexpr uint32_t kActiveSlot = 3328;
constexpr uint32_t kPowerByte = 3329;
constexpr uint32_t kFamilyReserved = 3330;
constexpr uint32_t kProductVersion = 3332;
// Entry visibility: wParam the kind index, lParam 1 show, 0 hide.
constexpr uint32_t kEntryVisibility = 3331;
// Posted by a device's worker thread to have one of its entry's timers started (threads may not touch
// the window's timers): wParam the kind index of the entry, lParam timer id << 16 | delay in ms. The
// number is this program's own, clear of the family messages.
constexpr uint32_t kStartEntryTimer = 3344;
// Posted by the capture thread when the supported interfaces it sees but may not open changed;
// wParam is how many there are now (InterfaceTable::deniedRows has them).
constexpr uint32_t kDevicesInaccessible = 3345;
// Posted by a device's worker thread when what its panels show changed (an onboard profile switch):
// the window has the device refresh its panels on the user-interface thread. wParam the kind index.
constexpr uint32_t kRefreshDevicePanel = 3346;
// Posted by a device session's worker when notices wait for the window (results of attach, resync,
// polls and route switches); the device list runs them on the window's thread. No parameters.
constexpr uint32_t kDeviceNotices = 3347;
// Stand-in number of the registered instance message, for windows that do not register their own.
constexpr uint32_t kAppInstanceDefault = 0xC000;

} // namespace v38::wm
