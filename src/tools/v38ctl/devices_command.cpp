/*
 * Implements "v38ctl devices". Session wires a HID backend, a message queue, a timer queue, a
 * device list and a capture thread, and the list makes its device objects without software
 * lighting. A one-off listing scans once, waits for the device sessions to go idle and prints one
 * line per kind with an attached command interface. With --watch, the capture thread runs while
 * this thread pumps the queue and fires timers until SIGINT or SIGTERM, and WatchPrinter turns the
 * list's observer callbacks into lines.
 */
#include "tools/v38ctl/devices_command.h"

#include "core/devices/capture_thread.h"
#include "core/devices/device_list.h"
#include "core/devices/device_objects.h"
#include "core/hid/hid_channel.h"
#include "core/platform/message_queue.h"
#include "core/platform/timer_queue.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <map>

namespace v38::ctl {

namespace {

// The only state the signal handler touches. A lock-free atomic, guaranteed by the static_assert,
// can be stored from inside a handler.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) {
    interrupted.store(true);
}

// Installs the handlers for the life of the object and restores the previous ones.
class InterruptHandlers {
public:
    InterruptHandlers() {
        // Reset so that an earlier interrupt within the same process does not end a new watch at
        // once.
        interrupted = false;
        struct sigaction action = {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        // The previous handlers are saved so the destructor can put them back.
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~InterruptHandlers() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }

private:
    struct sigaction oldInt_ = {};
    struct sigaction oldTerm_ = {};
};

const char* routeName(DeviceKindCode kind) {
    return isReceiverKind(kind) ? "receiver" : "cable";
}

const char* kindName(DeviceKindCode kind) {
    DeviceKindIndex index = kindIndexOfKindCode(kind);
    return index != kKindIndexNone ? deviceKind(index).name : "unknown";
}

std::string firmwareOf(const std::string& path) {
    HidChannel channel;
    // A failed open or an empty path prints "?" as the firmware.
    if (path.empty() || !channel.open(path, false, false, true, false))
        return "?";
    char text[16];
    // The high byte is printed in hex and the low byte as two hex digits: 0x0112 gives "1.12" and
    // 0x0A05 gives "a.05".
    std::snprintf(text, sizeof text, "%x.%02x", channel.versionNumber() >> 8, channel.versionNumber() & 0xFF);
    return text;
}

// Prints one line per event of the watched list.
class WatchPrinter : public DeviceListObserver {
public:
    WatchPrinter(DeviceList& list, std::ostream& out) : list_(list), out_(out) {}

    void interfaceArrived(int row) override {
        // The path is recorded on arrival so that the removal line can print it later. A removal
        // with no earlier arrival prints an empty path.
        paths_[row] = list_.interfaces().path(static_cast<size_t>(row));
        line("arrived", row);
    }
    void interfaceRemoved(int row) override { line("removed", row); }
    // Nothing is printed for an entry without a device object. The path shown is the channel of
    // the route switched to, with " failed" when it did not open.
    void routeSwitched(int entry, bool toReceiver, bool opened) override {
        CZelvixUSBDevice* device = list_.entry(static_cast<size_t>(entry)).device;
        if (!device)
            return;
        DeviceLink& link = device->commandLink();
        out_ << "switched " << list_.entry(static_cast<size_t>(entry)).name << ' '
             << (toReceiver ? "receiver" : "cable") << ' '
             << (toReceiver ? link.receiverChannel() : link.wiredChannel()).path()
             << (opened ? "" : " failed") << std::endl;
    }
    void entryChanged(int entry) override {
        const DeviceEntry& changed = list_.entry(static_cast<size_t>(entry));
        // A map entry seen for the first time starts false. An entry first seen visible prints
        // "shown", while one first seen hidden prints nothing.
        bool& shown = shown_[entry];
        if (changed.visible != shown)
            out_ << (changed.visible ? "shown " : "hidden ") << changed.name << std::endl;
        shown = changed.visible;
    }

private:
    void line(const char* what, int row) {
        const SupportedInterface& r = SupportedInterfaceTable()[static_cast<size_t>(row)];
        // Any role other than the command role is printed as "secondary".
        out_ << what << ' ' << kindName(r.kind) << ' ' << routeName(r.kind) << ' '
             << (r.role == kRoleCommand ? "command" : "secondary") << ' ' << paths_[row] << std::endl;
    }

    DeviceList& list_;
    std::ostream& out_;
    std::map<int, std::string> paths_;
    std::map<int, bool> shown_;
};

struct Session {
    // The handler lambdas use list, which is only created later in the constructor body, so no
    // message or timer may be delivered before that.
    explicit Session(Clock& clock)
        : backend(processHidBackend()), window([this](const Message& message) {
              list->handleMessage(message.message, message.wParam, message.lParam);
              return intptr_t{0};
          }),
          timers(clock, [this](const void* owner, int id) { list->timerFired(owner, id); }) {
        DeviceListContext context;
        context.backend = backend;
        context.window = &window;
        context.timers = &timers;
        context.clock = &clock;
        // Watching only: no lighting stream.
        context.factory = [](DeviceSetup setup) {
            std::unique_ptr<CZelvixUSBDevice> device = makeDeviceObject(std::move(setup));
            device->setSoftwareLightingControl(false);
            return device;
        };
        list = std::make_unique<DeviceList>(std::move(context));
        // Created after the list because it takes the list's interface set.
        capture = std::make_unique<CaptureThread>(list->interfaces(), window, backend);
    }
    ~Session() {
        // Release a capture thread waiting in send() before joining it; the devices then stop theirs.
        window.shutdown();
        // The explicit order is queue shutdown, then capture thread, then list, rather than
        // leaving it to member destruction order.
        capture.reset();
        list.reset();
    }

    std::shared_ptr<HidBackend> backend;
    MessageQueue window;
    TimerQueue timers;
    std::unique_ptr<DeviceList> list;
    std::unique_ptr<CaptureThread> capture;
};

// One line per device kind with a command interface present.
void listDevices(DeviceList& list, std::ostream& out) {
    // Entry indices are sorted by kind so the output follows kind order. std::sort is not stable,
    // so entries of the same kind may come out in any order.
    std::vector<int> order(list.entryCount());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(),
              [&list](int a, int b) { return list.entry(a).kindIndex < list.entry(b).kindIndex; });
    for (int index : order) {
        const DeviceEntry& entry = list.entry(static_cast<size_t>(index));
        CZelvixUSBDevice* device = entry.device;
        if (!device)
            continue;
        // The command rows of both routes of this kind.
        int cableRow = -1, receiverRow = -1;
        const auto& table = SupportedInterfaceTable();
        for (size_t row = 0; row < table.size(); ++row) {
            // Only attached command rows of this entry's kind count; if several rows of one route
            // match, the last one wins.
            if (table[row].role != kRoleCommand || kindIndexOfKindCode(table[row].kind) != entry.kindIndex ||
                !list.interfaces().isAttached(row))
                continue;
            (isReceiverKind(table[row].kind) ? receiverRow : cableRow) = static_cast<int>(row);
        }
        if (cableRow < 0 && receiverRow < 0)
            continue;
        bool open = device->commandLink().isOpen();
        // With the link open, the device's own route is used. With it closed, the cable is
        // preferred when attached, else the receiver: a mouse with only its receiver row attached
        // shows route=receiver.
        bool receiver = open ? device->onReceiverRoute() : cableRow < 0;
        std::string path = list.interfaces().path(static_cast<size_t>(receiver ? receiverRow : cableRow));
        out << entry.name << " route=" << (receiver ? "receiver" : "cable")
            << " firmware=" << firmwareOf(path) << " path=" << path << (open ? "" : " link=closed") << '\n';
    }
}

} // namespace

int runDevices(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool watch = false;
    for (const std::string& arg : args) {
        if (arg == "--watch") {
            watch = true;
        } else {
            err << "v38ctl: devices takes only --watch\n";
            return 2;
        }
    }
    {
        // The probe only checks that enumeration works and is released before the session starts.
        // A failure exits 1.
        HidChannel probe;
        if (!probe.enumerate()) {
            err << "v38ctl: cannot list the HID interfaces\n";
            return 1;
        }
    }

    if (!watch) {
        Session session(systemClock());
        // A single pass: no capture thread is started, one scan step runs on this thread, and its
        // messages are pumped here.
        session.list->createInitialDevices();
        // This thread owns the window queue, so the capture logic's messages are handled at once.
        session.capture->scanStep();
        session.window.pump();
        // The links open on the devices' sessions: the list is read once they are done.
        session.list->waitSessionsIdle();
        session.window.pump();
        listDevices(*session.list, out);
        // Finding nothing is still exit 0; only a warning line goes to err.
        if (session.list->interfaces().attachedRows().empty())
            err << "v38ctl: no supported device found\n";
        return 0;
    }

    // Declared before the session, so the handlers stay installed until after the session is torn
    // down.
    InterruptHandlers handlers;
    Clock& clock = systemClock();
    Session session(clock);
    WatchPrinter printer(*session.list, out);
    // The observer is set before the first devices are created, so events from them and from the
    // first scans reach the printer.
    session.list->setObserver(&printer);
    session.list->createInitialDevices();
    session.capture->start();
    while (!interrupted.load()) {
        // The loop wakes at least every 100 ms to check the interrupt flag.
        auto wait = std::chrono::milliseconds(100);
        if (std::optional<Clock::TimePoint> due = session.timers.nextDue())
            // Rounded up: a wait cut to 0 would spin until the timer is due.
            wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(*due - clock.now()),
                              std::chrono::milliseconds(0), wait);
        session.window.pump(wait);
        session.timers.fireDue();
    }
    // The printer is destroyed before the session, so the observer is cleared first. Otherwise
    // callbacks during session teardown would reach a destroyed printer.
    session.list->setObserver(nullptr);
    return 0;
}

} // namespace v38::ctl
