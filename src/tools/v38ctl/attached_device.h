// The one attach of every kind's commands: the kind's command interface found (the cable's before
// the receiver's), the device object made on the selected profile, its route opened, then the attach
// sequence the window runs (core/operations/device_attach), adoption of the onboard record included.
// No lighting stream: v38ctl leaves the device's own lighting running.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/operations/device_attach.h"

#include <memory>
#include <ostream>
#include <string>

namespace v38::ctl {

// The attached device object, or null after one line on err beginning with prefix ("v38ctl set")
// and status set to the exit code.
// "apply" keeps the profile (Adoption::KeepProfile): it writes the profile over the onboard record.
std::unique_ptr<CZelvixUSBDevice> attachKindDevice(DeviceKindIndex kind, const std::string& prefix,
                                                   std::ostream& err, int& status,
                                                   Adoption adoption = Adoption::Adopt);

// A kind command's attached device object.
struct CommandDevice {
    std::unique_ptr<CZelvixUSBDevice> object;
};
// attachKindDevice for "v38ctl COMMAND": 0 with session.object attached, else the exit code after
// the message.
int attachCommandDevice(CommandDevice& session, DeviceKindIndex kind, const char* command, std::ostream& err);

} // namespace v38::ctl
