// DeviceSetup: everything a device object is built with, in one record given to its constructor: the
// backend and clock it runs on, the window it reports to, the identity it was found on, its entry and
// battery panel, its folders, and the kind's counts and files from the kind table.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/devices/device_paths.h"
#include "core/devices/supported_interface.h"

#include <memory>
#include <string>

namespace v38 {

class AudioConfLib;
class Clock;
class HidBackend;
class MessageSink;
class PowerPanel;
struct DeviceEntry;

struct DeviceSetup {
    std::shared_ptr<HidBackend> backend; // empty: the process backend
    Clock* clock = nullptr;              // null: the system clock
    std::shared_ptr<AudioConfLib> audio; // the headset's audio layer; empty: the process's
    MessageSink* window = nullptr;
    // The device list's numbering of the object; the headset's object is not numbered (-1).
    DeviceKindIndex kindIndex = kKindIndexNone;
    // The interface the object was made with (the cable's for a device reached through its receiver).
    SupportedInterface identity;
    DeviceEntry* entry = nullptr;     // the entry and the device reference each other
    PowerPanel* powerPanel = nullptr; // shows its battery group when the kind has a receiver variant
    DeviceFolders folders;
    std::string currentProfileName;
    // From the kind table.
    std::string kindName;
    std::string panelLayoutPath;
    std::string lightConfigName;
    int keyCount = 0;
    int lightCount = 0;
    int modelIndex = 0;
    bool hasReceiverVariant = false;
    bool streamsPictureFrames = true;
};

// The set-up of a kind's device object with the kind table's values filled in.
DeviceSetup deviceSetupOf(DeviceKindIndex kind, const SupportedInterface& identity);

} // namespace v38
