/*
 * Replaces the process's HID backend and audio layer with simulated ones built from the
 * command-line options. Identities come from the defaults or the --simulate list; then each
 * --fault rule is added and the latency is set. With --sim-state, device and audio state are tied
 * to that folder. Any failure returns false with error prefixed by its option, and the audio layer
 * and backend are installed for the process only after every step succeeds.
 */
#include "tools/v38ctl/ctl_options.h"

#include "core/audio/process_audio_conf_lib.h"
#include "core/audio/virtual_audio_conf_lib.h"
#include "sim/fault_rule.h"
#include "sim/sim_audio_state.h"
#include "sim/sim_state_store.h"
#include "sim/simulation.h"

#include <chrono>

namespace v38::ctl {

bool installSimulation(const CtlOptions& options, std::unique_ptr<sim::SimStateStore>& state,
                       std::ostream& err, std::string& error) {
    std::vector<sim::Identity> identities = sim::defaultSimulationIdentities();
    sim::SimulationModels models;
    if (!options.simulateList.empty() &&
        !sim::parseSimulationList(options.simulateList, identities, models, error)) {
        error = "--simulate: " + error;
        return false;
    }
    std::shared_ptr<sim::VirtualHidBackend> backend = sim::makeSimulation(identities, models);
    for (const std::string& ruleText : options.faults) {
        sim::FaultRule rule;
        if (!sim::parseFaultSpec(ruleText, rule, error)) {
            error = "--fault " + ruleText + ": " + error;
            return false;
        }
        backend->addFault(rule);
    }
    backend->setLatency(std::chrono::microseconds(options.latencyMicroseconds));
    if (!options.simStateFolder.empty()) {
        state = sim::SimStateStore::open(
            options.simStateFolder,
            [&err](const std::string& message) { err << "v38ctl: --sim-state: " << message << '\n'; }, error);
        if (!state) {
            error = "--sim-state " + error;
            return false;
        }
        state->attach(*backend);
    }
    // The virtual headset's audio layer, kept beside the devices' memory.
    auto audio = std::make_shared<VirtualAudioConfLib>();
    if (!options.simStateFolder.empty() && !sim::keepAudioState(options.simStateFolder, audio, error)) {
        error = "--sim-state " + error;
        return false;
    }
    setProcessAudioConfLib(audio);
    setProcessHidBackend(backend);
    return true;
}

} // namespace v38::ctl
