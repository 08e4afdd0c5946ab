// GenericDevice: the device object of a kind whose family has no object of its own yet, and the one
// the command-line watch uses. It answers whether the receiver reaches the device (which decides
// whether a receiver-only device is shown) and reads the power block for the battery panel.
#pragma once

#include "core/devices/zelvix_usb_device.h"

namespace v38 {

class GenericDevice : public CZelvixUSBDevice, public PowerAbility {
public:
    explicit GenericDevice(DeviceSetup setup);
    ~GenericDevice() override;

    // Open, and on the receiver route answered by the receiver (command 170).
    bool isReceiverLinked() override;
    // Reads the 6-byte power block into the battery panel while the link is open.
    void refreshPowerState() override;
};

} // namespace v38
