/*
 * Bridges a VirtualHidBackend to the kernel's uhid interface. start opens one virtual handle per
 * collection of each interface of every plugged identity and creates one uhid device per
 * interface, each on its own descriptor. It then starts one reader thread per handle. run serves
 * the kernel's events for all devices on the calling thread: output and set-report requests go to
 * the interface's first handle, and get-report is answered from the last input seen. The readers
 * forward input reports as UHID_INPUT2, and stop must end them before the devices are destroyed.
 */
#include "tools/v38-uhid/uhid_server.h"

#include "core/platform/worker_thread.h"
#include "sim/device_layout.h"

#include <linux/uhid.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace v38::uhid {

namespace {

// Bytes in front of the union: what a write of an event of that member needs.
constexpr size_t kEventHeader = offsetof(uhid_event, u);

// One lock for every log line, whether from the run thread or the reader threads, so lines from
// different devices stay whole.
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

// Two lowercase hex digits per byte, with no separators: {0x03, 0xAB} gives "03ab".
std::string hexBytes(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

// Needs a capacity of at least 1. Copies at most capacity - 1 bytes and always writes the closing
// zero: "keyboard" into 4 bytes gives "key".
void copyText(uint8_t* target, size_t capacity, const std::string& text) {
    size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = 0;
}

// Any uhid type other than input or output, including feature, maps to Feature.
HidReportType reportTypeOf(uint8_t uhidType) {
    switch (uhidType) {
    case UHID_INPUT_REPORT:
        return HidReportType::Input;
    case UHID_OUTPUT_REPORT:
        return HidReportType::Output;
    default:
        return HidReportType::Feature;
    }
}

} // namespace

// One uhid device standing for one HID interface of an identity. handles are in collection order,
// so index c serves collection c.
struct UhidServer::Device {
    sim::Identity identity = sim::Identity::Keyboard;
    size_t interfaceIndex = 0;
    int fd = -1;
    // True when any report of any collection in the interface has a nonzero id. When false, the
    // server adds the leading 0 on the way in and strips it on the way out.
    bool numbered = false;
    std::string name;                                      // "keyboard/input1", for the log
    std::vector<std::shared_ptr<HidDeviceHandle>> handles; // one per collection
    std::mutex mutex;                                      // guards lastInput and event writes
    std::map<uint8_t, std::vector<uint8_t>> lastInput;     // by report id, id byte first

    const sim::InterfaceSpec& interface() const {
        return sim::identitySpec(identity).interfaces[interfaceIndex];
    }
    // Declared length of the report (counting the id byte), 0 when the interface has none.
    uint16_t reportLength(uint8_t id, HidReportType type) const {
        // The first collection that declares the id and type wins. On an unnumbered interface the
        // id is 0, and the length still counts that 0 byte.
        for (const sim::CollectionSpec& collection : interface().collections)
            if (uint16_t length = collection.reportLength(id, type))
                return length;
        return 0;
    }
};

UhidServer::UhidServer(std::shared_ptr<sim::VirtualHidBackend> backend, std::ostream& log, bool trace)
    : backend_(std::move(backend)), log_(log), trace_(trace) {}

// Stops even if the owner never did, so no reader thread outlives the server and no uhid device
// stays behind.
UhidServer::~UhidServer() {
    stop();
}

// The node path appears only in the error text. O_CLOEXEC keeps the descriptors out of child
// processes.
bool UhidServer::start(const std::string& uhidNode, std::string& error) {
    if (!start([&uhidNode] { return ::open(uhidNode.c_str(), O_RDWR | O_CLOEXEC); }, error)) {
        error += " (" + uhidNode + ")";
        return false;
    }
    return true;
}

bool UhidServer::start(const std::function<int()>& openNode, std::string& error) {
    for (sim::Identity identity : backend_->pluggedIdentities()) {
        const sim::IdentitySpec& product = sim::identitySpec(identity);
        for (size_t i = 0; i < product.interfaces.size(); ++i) {
            const sim::InterfaceSpec& interface = product.interfaces[i];
            auto device = std::make_unique<Device>();
            device->identity = identity;
            device->interfaceIndex = i;
            // The name uses interface.number, not the index i; the same suffix goes into phys
            // below.
            device->name =
                std::string(sim::identityName(identity)) + "/input" + std::to_string(interface.number);
            for (const sim::CollectionSpec& collection : interface.collections)
                for (const sim::ReportSpec& report : collection.reports)
                    device->numbered = device->numbered || report.id != 0;
            for (size_t c = 0; c < interface.collections.size(); ++c) {
                HidOpenError openError = HidOpenError::None;
                auto handle = backend_->open(sim::collectionPath(identity, {i, c}),
                                             HidOpenMode{true, true, false}, openError);
                // The device being built is not yet in devices_, so stop does not see it; its
                // handles are released when the unique_ptr goes out of scope.
                if (!handle) {
                    error = "cannot open the virtual " + device->name + ": " + hidOpenErrorText(openError);
                    stop();
                    return false;
                }
                device->handles.push_back(std::move(handle));
            }
            // A uhid descriptor carries a single device, so the node is opened again for every
            // interface.
            device->fd = openNode();
            if (device->fd < 0) {
                error = std::string("cannot open the uhid node: ") + std::strerror(errno);
                stop();
                return false;
            }
            uhid_event event{};
            event.type = UHID_CREATE2;
            uhid_create2_req& create = event.u.create2;
            copyText(create.name, sizeof create.name,
                     std::string("V38 virtual ") + sim::identityName(identity));
            // The hidraw backend reads the interface number from this suffix when no USB
            // interface lies above the node.
            copyText(create.phys, sizeof create.phys,
                     std::string("v38-uhid/") + sim::identityName(identity) + "/input" +
                         std::to_string(interface.number));
            create.rd_size = static_cast<uint16_t>(interface.descriptor.size());
            create.bus = BUS_USB;
            create.vendor = product.attributes.vendorId;
            create.product = product.attributes.productId;
            create.version = product.attributes.versionNumber;
            std::memcpy(create.rd_data, interface.descriptor.data(), interface.descriptor.size());
            // The device joins devices_ before the create event is sent, so stop still closes its
            // descriptor if that write fails. The reference stays valid because the Device lives
            // on the heap.
            Device& created = *device;
            devices_.push_back(std::move(device));
            if (!sendEvent(created, event)) {
                error = "cannot create the uhid device " + created.name + ": " + std::strerror(errno);
                stop();
                return false;
            }
            char ids[32];
            std::snprintf(ids, sizeof ids, " vid_%04x pid_%04x", product.attributes.vendorId,
                          product.attributes.productId);
            std::lock_guard lock(logMutex());
            log_ << "v38-uhid: " << created.name << ids << '\n';
        }
    }
    // Readers start only after every device exists. Each keeps a raw Device pointer, which stays
    // valid because stop joins the threads before it clears devices_.
    for (auto& device : devices_)
        for (size_t h = 0; h < device->handles.size(); ++h)
            readers_.emplace_back([this, d = device.get(), h] {
                nameThisThread(std::string("sim:") + sim::identityName(d->identity));
                readInputs(*d, h);
            });
    return true;
}

// fds[0] is the stop descriptor and fds[i] belongs to devices_[i - 1]. poll waits with no timeout.
int UhidServer::run(int stopFd) {
    std::vector<pollfd> fds;
    fds.push_back({stopFd, POLLIN, 0});
    for (auto& device : devices_)
        fds.push_back({device->fd, POLLIN, 0});
    for (;;) {
        int ready = ::poll(fds.data(), fds.size(), -1);
        // An interrupted poll is retried; any other poll error ends serving as a failure.
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        // The stop descriptor is checked before any device events from the same wakeup. It is
        // never read, so it stays readable.
        if (fds[0].revents)
            return 1;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL))
                return 0;
            if (!(fds[i].revents & POLLIN))
                continue;
            uhid_event event{};
            // Reads one event per readable descriptor per pass. A read shorter than the header
            // leaves no type to dispatch on, so it counts as a failure.
            ssize_t got = ::read(fds[i].fd, &event, sizeof event);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got < static_cast<ssize_t>(kEventHeader))
                return 0;
            serveEvent(*devices_[i - 1], event);
        }
    }
}

void UhidServer::serveEvent(Device& device, const uhid_event& event) {
    switch (event.type) {
    // These events only show up in the trace. names is indexed by the event type value, which
    // linux/uhid.h numbers 2 to 5 for start, stop, open and close.
    case UHID_START:
    case UHID_STOP:
    case UHID_OPEN:
    case UHID_CLOSE:
        if (trace_) {
            static const char* const names[] = {"", "", "start", "stop", "open", "close"};
            std::lock_guard lock(logMutex());
            log_ << "v38-uhid: " << device.name << ' ' << names[event.type] << '\n';
        }
        break;
    case UHID_OUTPUT: {
        const uhid_output_req& output = event.u.output;
        // The size is clamped to UHID_DATA_MAX so the copy stays inside the data array.
        // UHID_OUTPUT takes no reply, so a failed delivery goes unreported.
        size_t size = std::min<size_t>(output.size, UHID_DATA_MAX);
        if (output.rtype == UHID_OUTPUT_REPORT)
            deliverOutput(device, output.data, size);
        break;
    }
    case UHID_SET_REPORT: {
        const uhid_set_report_req& request = event.u.set_report;
        size_t size = std::min<size_t>(request.size, UHID_DATA_MAX);
        // The kernel waits for a reply carrying the request id. EIO is sent for set-reports of
        // other types and for failed deliveries.
        bool ok = request.rtype == UHID_OUTPUT_REPORT && deliverOutput(device, request.data, size);
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = request.id;
        reply.u.set_report_reply.err = ok ? 0 : EIO;
        sendEvent(device, reply);
        break;
    }
    case UHID_GET_REPORT: {
        // The models keep no feature reports; an input report reads as the last one sent (zeros
        // before any), an output report as zeros.
        const uhid_get_report_req& request = event.u.get_report;
        HidReportType type = reportTypeOf(request.rtype);
        uint16_t length = device.reportLength(request.rnum, type);
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        uhid_get_report_reply_req& answer = reply.u.get_report_reply;
        answer.id = request.id;
        // EIO when no collection declares a report of this id and type.
        if (length == 0) {
            answer.err = EIO;
        } else {
            std::vector<uint8_t> bytes(length, 0);
            bytes[0] = request.rnum;
            // The copy is made under the device mutex, in a scope that ends before sendEvent takes
            // the same non-recursive mutex.
            if (type == HidReportType::Input) {
                std::lock_guard lock(device.mutex);
                auto last = device.lastInput.find(request.rnum);
                if (last != device.lastInput.end())
                    bytes = last->second;
            }
            // Both stored and zero-filled reports begin with the id byte. An unnumbered interface
            // must not return it: a declared 9-byte report with id 0 answers with 8 bytes.
            size_t skip = device.numbered ? 0 : 1;
            answer.size = static_cast<uint16_t>(bytes.size() - skip);
            std::memcpy(answer.data, bytes.data() + skip, answer.size);
        }
        sendEvent(device, reply);
        break;
    }
    default:
        break;
    }
}

bool UhidServer::deliverOutput(Device& device, const uint8_t* data, size_t size) {
    // An empty report has no id byte, and an interface with no collections has no handle to write
    // to.
    if (size == 0 || device.handles.empty())
        return false;
    std::vector<uint8_t> report(data, data + size);
    // An interface without report ids: hidraw writes keep the 0 in front, the kernel's own reports
    // (keyboard LEDs) come without it.
    if (!device.numbered && size + 1 == device.reportLength(0, HidReportType::Output))
        report.insert(report.begin(), 0);
    if (trace_) {
        std::lock_guard lock(logMutex());
        log_ << "v38-uhid: " << device.name << " out " << hexBytes(report.data(), report.size()) << '\n';
    }
    size_t written = 0;
    // Every output of the interface goes through its first collection's handle, and 1000 is passed
    // as the timeout. Only the result counts; written is ignored.
    return device.handles.front()->write(report.data(), report.size(), written, 1000) == HidIoResult::Ok;
}

void UhidServer::readInputs(Device& device, size_t handleIndex) {
    HidDeviceHandle& handle = *device.handles[handleIndex];
    // One byte over UHID_DATA_MAX, so an unnumbered report with its leading 0 still leaves
    // UHID_DATA_MAX bytes of data.
    std::vector<uint8_t> buffer(UHID_DATA_MAX + 1);
    for (;;) {
        size_t got = 0;
        // Timeouts are retried. Any other failure, such as after the cancel that stop issues, ends
        // the thread.
        HidIoResult result = handle.read(buffer.data(), buffer.size(), got, kHidInfinite);
        if (result == HidIoResult::TimedOut)
            continue;
        if (result != HidIoResult::Ok)
            return;
        if (got == 0)
            continue;
        {
            std::lock_guard lock(device.mutex);
            // Kept with the id byte first, keyed by buffer[0] (0 on unnumbered interfaces), for
            // later get-report requests. The lock is released before sendEvent takes it again.
            device.lastInput[buffer[0]] = std::vector<uint8_t>(buffer.begin(), buffer.begin() + got);
        }
        if (trace_) {
            std::lock_guard lock(logMutex());
            log_ << "v38-uhid: " << device.name << " in " << hexBytes(buffer.data(), got) << '\n';
        }
        size_t skip = device.numbered ? 0 : 1;
        // On an unnumbered interface, a report holding only its 0 byte has no data to pass on,
        // though it is still remembered above.
        if (got <= skip)
            continue;
        uhid_event event{};
        event.type = UHID_INPUT2;
        event.u.input2.size = static_cast<uint16_t>(std::min<size_t>(got - skip, UHID_DATA_MAX));
        std::memcpy(event.u.input2.data, buffer.data() + skip, event.u.input2.size);
        sendEvent(device, event);
    }
}

bool UhidServer::sendEvent(Device& device, const uhid_event& event) {
    // The device mutex keeps replies from run and inputs from the reader threads from interleaving
    // on one descriptor. Only EINTR is retried; a partial write counts as failure.
    std::lock_guard lock(device.mutex);
    for (;;) {
        ssize_t written = ::write(device.fd, &event, sizeof event);
        if (written == static_cast<ssize_t>(sizeof event))
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
}

void UhidServer::stop() {
    // Cancelling first wakes the readers blocked in their infinite reads, so the joins below can
    // return.
    for (auto& device : devices_)
        for (auto& handle : device->handles)
            handle->cancel();
    for (std::thread& reader : readers_)
        reader.join();
    readers_.clear();
    // Sends the destroy event before closing the descriptor. A device whose descriptor never
    // opened gets neither.
    for (auto& device : devices_) {
        if (device->fd >= 0) {
            uhid_event event{};
            event.type = UHID_DESTROY;
            sendEvent(*device, event);
            ::close(device->fd);
        }
    }
    // Cleared so that a second stop, such as the destructor's after main's, does nothing.
    devices_.clear();
}

} // namespace v38::uhid
