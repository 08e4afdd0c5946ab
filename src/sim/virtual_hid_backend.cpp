/*
 * Forwards each operation to one VirtualBus, which holds all device state, so the backend itself
 * keeps only the bus and a change notifier. The backend adds two things on top of the bus: it
 * tells change watchers after a successful plug or unplug and after any access change, and it
 * builds the consumer report for a keyboard profile switch. All other members return the bus's
 * answer unchanged.
 */
#include "sim/virtual_hid_backend.h"

#include "sim/virtual_bus.h"

namespace v38::sim {

VirtualHidBackend::VirtualHidBackend() : bus_(VirtualBus::create()), changes_(HidChangeNotifier::create()) {}

// Calls the bus directly rather than this class's unplug, so watchers get no notification during
// destruction; identities that are not plugged just return false.
VirtualHidBackend::~VirtualHidBackend() {
    // Handles may outlive the backend; unplugging releases anything still blocked on them.
    for (Identity identity : kAllIdentities)
        bus_->unplug(identity);
}

bool VirtualHidBackend::listPaths(std::vector<std::string>& paths) {
    return bus_->listPaths(paths);
}

std::shared_ptr<HidDeviceHandle> VirtualHidBackend::open(const std::string& path, const HidOpenMode& mode,
                                                         HidOpenError& error) {
    return bus_->open(path, mode, error);
}

std::unique_ptr<HidChangeWatch> VirtualHidBackend::watchChanges() {
    return changes_->watch();
}

// Watchers hear only about real state changes: a repeated plug returns false from the bus and
// notifies nobody.
bool VirtualHidBackend::plug(Identity identity) {
    if (!bus_->plug(identity))
        return false;
    changes_->notify();
    return true;
}
bool VirtualHidBackend::unplug(Identity identity) {
    if (!bus_->unplug(identity))
        return false;
    changes_->notify();
    return true;
}
// Unlike plug and unplug, this notifies even when the denied flag did not change, because the bus
// call reports no result.
void VirtualHidBackend::setAccessDenied(Identity identity, bool denied) {
    bus_->setAccessDenied(identity, denied);
    changes_->notify();
}
bool VirtualHidBackend::isPlugged(Identity identity) const {
    return bus_->isPlugged(identity);
}
std::vector<Identity> VirtualHidBackend::pluggedIdentities() const {
    return bus_->pluggedIdentities();
}

bool VirtualHidBackend::setWirelessOn(Identity receiver, bool on) {
    return bus_->setWirelessOn(receiver, on);
}
bool VirtualHidBackend::wirelessOn(Identity receiver) const {
    return bus_->wirelessOn(receiver);
}

bool VirtualHidBackend::useKeyboardModel(KeyboardModel model) {
    return bus_->useKeyboardModel(model);
}

// The firmware must be a KeyboardFirmware and the identity plugged before switchProfile runs, so
// an unplugged keyboard keeps its slot. The report is id 3 followed by the usage, low byte first:
// usage 0x01B5 gives {3, 0xB5, 0x01}. The result is that of inputReport, so it is false when the
// consumer collection has no 3-byte input report with id 3, even though the profile has already
// changed.
bool VirtualHidBackend::switchKeyboardProfile(Identity identity, uint8_t slot) {
    auto keyboard = std::dynamic_pointer_cast<KeyboardFirmware>(bus_->firmware(identity));
    if (!keyboard || !bus_->isPlugged(identity))
        return false;
    const uint16_t usage = keyboard->switchProfile(slot);
    const uint8_t report[3] = {3, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)};
    return bus_->inputReport(identity, report, sizeof report);
}

bool VirtualHidBackend::inputReport(Identity identity, const std::vector<uint8_t>& report) {
    return bus_->inputReport(identity, report.data(), report.size());
}

void VirtualHidBackend::addFault(const FaultRule& rule) {
    bus_->addFault(rule);
}
void VirtualHidBackend::clearFaults() {
    bus_->clearFaults();
}
std::vector<FaultRule> VirtualHidBackend::faults() const {
    return bus_->faults();
}

void VirtualHidBackend::setLatency(std::chrono::microseconds latency) {
    bus_->setLatency(latency);
}
std::chrono::microseconds VirtualHidBackend::latency() const {
    return bus_->latency();
}

WireLog& VirtualHidBackend::wireLog() {
    return bus_->wireLog();
}

std::shared_ptr<FirmwareModel> VirtualHidBackend::firmware(Identity identity) const {
    return bus_->firmware(identity);
}

} // namespace v38::sim
