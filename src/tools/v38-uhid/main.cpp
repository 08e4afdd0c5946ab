// v38-uhid: presents virtual devices to the kernel as uhid devices, so that v38-device and v38ctl
// (without --simulate) find them as real hidraw nodes. Runs until SIGINT or SIGTERM.
#include "sim/sim_state_store.h"
#include "sim/simulation.h"
#include "tools/v38-uhid/uhid_server.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kHelp = R"(Usage: v38-uhid [OPTIONS] [LIST]

Presents virtual devices to the kernel through /dev/uhid, one uhid device per HID interface with the
device's vendor and product ids and report descriptor, so the kernel makes hidraw nodes for them.
v38-device and v38ctl then reach them as they reach real devices. Runs until interrupted (SIGINT or
SIGTERM), then removes the devices.

LIST is the device list of v38ctl --simulate (default: keyboard, mouse-receiver, mousepad, headset),
for example "keyboard:87,mouse".

Options:
  --sim-state DIR   keep the devices' memory in the folder DIR, as v38ctl --sim-state does
  --uhid PATH       the uhid node (default /dev/uhid)
  --trace           write every report moved to stderr
  -h, --help        show this help

Needs read and write access to /dev/uhid (root, usually). Exit status: 0 after a stop by signal,
1 when the devices could not be made or a uhid device failed, 2 the command line was wrong.
)";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string list;
    std::string stateFolder;
    std::string node = "/dev/uhid";
    bool trace = false;
    // Options may come in any order. Only one positional LIST is accepted, so a second positional
    // argument, or any unknown word starting with '-', ends with status 2.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << kHelp;
            return 0;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--sim-state" || arg == "--uhid") {
            // The next argument is taken as the value whatever it looks like; only a missing or
            // empty value is refused.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::cerr << "v38-uhid: " << arg << " needs a value\n";
                return 2;
            }
            (arg == "--uhid" ? node : stateFolder) = args[++i];
        } else if (arg.rfind("-", 0) == 0 || !list.empty()) {
            std::cerr << "v38-uhid: unexpected argument: " << arg << " (see v38-uhid --help)\n";
            return 2;
        } else {
            list = arg;
        }
    }

    // Starts from the default identities and models. With a LIST, parseSimulationList works on
    // both, and a parse error is treated as a command-line error, status 2.
    std::vector<v38::sim::Identity> identities = v38::sim::defaultSimulationIdentities();
    v38::sim::SimulationModels models;
    std::string error;
    if (!list.empty() && !v38::sim::parseSimulationList(list, identities, models, error)) {
        std::cerr << "v38-uhid: " << error << '\n';
        return 2;
    }
    std::shared_ptr<v38::sim::VirtualHidBackend> backend = v38::sim::makeSimulation(identities, models);
    std::unique_ptr<v38::sim::SimStateStore> state;
    // The state store is attached to the backend before the server starts, so it is in place
    // before any uhid device is created or any report reaches the firmware.
    if (!stateFolder.empty()) {
        state = v38::sim::SimStateStore::open(
            stateFolder,
            [](const std::string& message) { std::cerr << "v38-uhid: --sim-state: " << message << '\n'; },
            error);
        // A state folder that cannot be opened gets status 2, the command-line status, not 1.
        if (!state) {
            std::cerr << "v38-uhid: --sim-state " << error << '\n';
            return 2;
        }
        state->attach(*backend);
    }

    // Signals arrive through a descriptor the server polls; blocked before any thread starts so
    // that none of them takes one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    // signalfd yields a descriptor that becomes readable once SIGINT or SIGTERM is pending. This
    // depends on the block above: otherwise the default action of the signals would end the
    // process before the server saw them.
    int stopFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (stopFd < 0) {
        std::cerr << "v38-uhid: cannot watch for signals\n";
        return 1;
    }

    v38::uhid::UhidServer server(backend, std::cerr, trace);
    // A failed start has already undone its own work, so only the signal descriptor is left to
    // close here.
    if (!server.start(node, error)) {
        std::cerr << "v38-uhid: " << error << '\n';
        close(stopFd);
        return 1;
    }
    std::cerr << "v38-uhid: ready, " << server.deviceCount() << " uhid devices\n";
    // run returns 1 only after a stop signal. Its 0, from a poll error or a failed uhid device,
    // becomes exit status 1.
    int served = server.run(stopFd);
    // Removes the uhid devices before the process exits. The server's destructor calls stop again,
    // and that second call finds nothing left.
    server.stop();
    close(stopFd);
    if (served != 1) {
        std::cerr << "v38-uhid: a uhid device failed\n";
        return 1;
    }
    std::cerr << "v38-uhid: stopped\n";
    return 0;
}
