// v38-device entry point: the program, with the virtual devices for --simulate.
#include "core/hid/hid_backend.h"
#include "gui/app/application.h"
#include "sim/simulation.h"

int main(int argc, char** argv) {
    return v38::runApplication(argc, argv, [](const std::string& list, std::string& error) {
        std::vector<v38::sim::Identity> identities = v38::sim::defaultSimulationIdentities();
        v38::sim::SimulationModels models;
        if (!list.empty() && !v38::sim::parseSimulationList(list, identities, models, error))
            return false;
        v38::setProcessHidBackend(v38::sim::makeSimulation(identities, models));
        return true;
    });
}
