// v38-device entry point: the program, with the virtual devices for --simulate.
#include "core/audio/process_audio_conf_lib.h"
#include "core/audio/virtual_audio_conf_lib.h"
#include "core/hid/hid_backend.h"
#include "gui/app/application.h"
#include "sim/sim_audio_state.h"
#include "sim/sim_state_store.h"
#include "sim/simulation.h"

#include <chrono>
#include <iostream>

int main(int argc, char** argv) {
    // The installer builds the virtual HID and audio backends from the request; each failure
    // returns false with error prefixed by the option it concerns.
    return v38::runApplication(
        argc, argv,
        [](const v38::SimulationRequest& request, v38::SimulationKeeper& keeper, std::string& error) {
            // An empty --simulate list keeps the default identities and empty models, so
            // parseSimulationList runs only for a non-empty list.
            std::vector<v38::sim::Identity> identities = v38::sim::defaultSimulationIdentities();
            v38::sim::SimulationModels models;
            if (!request.list.empty() &&
                !v38::sim::parseSimulationList(request.list, identities, models, error)) {
                error = "--simulate: " + error;
                return false;
            }
            std::shared_ptr<v38::sim::VirtualHidBackend> backend =
                v38::sim::makeSimulation(identities, models);
            // Set on every run; the default of 0 gives reports no added delay.
            backend->setLatency(std::chrono::microseconds(request.latencyMicroseconds));
            if (!request.stateFolder.empty()) {
                // Problems met later go to stderr through the callback; a failure to open comes
                // back in error.
                std::shared_ptr<v38::sim::SimStateStore> state = v38::sim::SimStateStore::open(
                    request.stateFolder,
                    [](const std::string& message) {
                        std::cerr << "v38-device: --sim-state: " << message << '\n';
                    },
                    error);
                if (!state) {
                    error = "--sim-state " + error;
                    return false;
                }
                state->attach(*backend);
                // Held in keeper so the program releases the store, which saves the memory, after
                // the window's workers stop.
                keeper = state;
            }
            // The virtual headset's audio layer, kept beside the devices' memory.
            auto audio = std::make_shared<v38::VirtualAudioConfLib>();
            if (!request.stateFolder.empty() &&
                !v38::sim::keepAudioState(request.stateFolder, audio, error)) {
                error = "--sim-state " + error;
                return false;
            }
            // Both backends are installed only after every step succeeded.
            v38::setProcessAudioConfLib(audio);
            v38::setProcessHidBackend(backend);
            return true;
        });
}
