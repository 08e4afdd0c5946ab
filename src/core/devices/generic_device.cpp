/*
 * Backs a device with no family class. The receiver check defers to the base route test, and the
 * power refresh reads the short power block into the battery panel.
 */
#include "core/devices/generic_device.h"

namespace v38 {

GenericDevice::GenericDevice(DeviceSetup setup) : CZelvixUSBDevice(std::move(setup)) {
    addAbility<PowerAbility>(this);
}

GenericDevice::~GenericDevice() {
    stopAllThreads();
}

bool GenericDevice::isReceiverLinked() {
    return routeReachesDevice();
}

void GenericDevice::refreshPowerState() {
    PowerPanel* panel = powerPanel();
    if (!panel || !commandLink().isOpen())
        return;
    uint8_t block[kPowerBlockSize] = {};
    // A failed read leaves the panel showing what it had.
    if (commandLink().readShortBlock(block, sizeof block, 0) == kLinkOk)
        panel->showPowerBlock(block, sizeof block);
}

} // namespace v38
