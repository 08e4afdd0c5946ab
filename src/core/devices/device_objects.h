// The device object of each kind: the family's own class where it exists, the generic device object
// otherwise. The window, v38ctl and the tests make their device objects here.
#pragma once

#include "core/devices/device_setup.h"
#include "core/devices/zelvix_usb_device.h"

#include <memory>

namespace v38 {

std::unique_ptr<CZelvixUSBDevice> makeDeviceObject(DeviceSetup setup);

} // namespace v38
