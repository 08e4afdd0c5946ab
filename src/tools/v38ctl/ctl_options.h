// Options every v38ctl command shares, and the backend they select.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace v38::sim {
class SimStateStore;
}

namespace v38::ctl {

struct CtlOptions {
    bool simulate = false;
    std::string simulateList; // empty: the default set of virtual devices
    std::vector<std::string> faults;
    int latencyMicroseconds = 0;
    std::string simStateFolder; // empty: the virtual devices forget what was written
    bool trace = false;
};

// Makes the process use the virtual devices the options name. With a state folder, state is the store
// that loaded the devices' memory and keeps it (problems with its files go to err). False with a
// message on bad input or a folder that cannot hold the state.
bool installSimulation(const CtlOptions& options, std::unique_ptr<sim::SimStateStore>& state,
                       std::ostream& err, std::string& error);

} // namespace v38::ctl
