// UhidServer: presents virtual devices to the kernel through /dev/uhid, one uhid device per HID
// interface, so the kernel makes real hidraw nodes for them. Reports the host writes reach the
// virtual bus (and so the firmware models); what the bus sends back goes to the kernel as input.
#pragma once

#include "sim/identity.h"
#include "sim/virtual_hid_backend.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

struct uhid_event;

namespace v38::uhid {

class UhidServer {
public:
    // log receives one line per device made and, with trace, per report moved.
    UhidServer(std::shared_ptr<sim::VirtualHidBackend> backend, std::ostream& log, bool trace);
    ~UhidServer();
    UhidServer(const UhidServer&) = delete;
    UhidServer& operator=(const UhidServer&) = delete;

    // Creates the uhid devices of every plugged identity, each on a descriptor of its own from
    // openNode (-1 with errno set on failure; /dev/uhid opened read-write in the program, one end
    // of a packet socket pair in tests). On failure nothing stays created and error says why.
    bool start(const std::function<int()>& openNode, std::string& error);
    bool start(const std::string& uhidNode, std::string& error);
    // Serves the kernel's requests until stopFd becomes readable (a signalfd, an eventfd) or a
    // uhid device fails. Returns 1 after a stop, 0 after a failure.
    int run(int stopFd);
    // Destroys the uhid devices (the kernel removes their nodes) and ends the reader threads.
    void stop();

    size_t deviceCount() const { return devices_.size(); }

private:
    struct Device;

    void serveEvent(Device& device, const uhid_event& event);
    // A report from the host (output, or set-report of an output report): bytes start with the
    // report id, also for interfaces that do not number their reports.
    bool deliverOutput(Device& device, const uint8_t* data, size_t size);
    void readInputs(Device& device, size_t handleIndex);
    bool sendEvent(Device& device, const uhid_event& event);

    std::shared_ptr<sim::VirtualHidBackend> backend_;
    std::ostream& log_;
    bool trace_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<std::thread> readers_;
};

} // namespace v38::uhid
