// v38-device entry point: the program, with the virtual devices for --simulate.
#include "core/hid/hid_backend.h"
#include "gui/app/application.h"
#include "sim/simulation.h"

int main(int argc, char** argv) {
    return v38::runApplication(argc, argv, [](const std::string& list, std::string& error) {
        std::vector<v38::sim::Identity> identities = v38::sim::defaultSimulationIdentities();
        if (!list.empty()) {
            identities.clear();
            if (!v38::sim::parseIdentityList(list, identities, error))
                return false;
        }
        v38::setProcessHidBackend(v38::sim::makeSimulation(identities));
        return true;
    });
}
