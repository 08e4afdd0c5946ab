// Ready-made simulations for --simulate and tests: a virtual backend with a set of identities plugged.
#pragma once

#include "sim/identity.h"
#include "sim/keyboard_firmware.h"
#include "sim/virtual_hid_backend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace v38::sim {

// Which virtual models the simulated products are. A product's cable and receiver identities are one
// device, so the model is chosen once per product.
struct SimulationModels {
    KeyboardModel keyboard = KeyboardModel::FullSize;
    // (the mouse's sensor choice joins here)
};

// A --simulate list: identity names, each optionally followed by ":" and a model of its product
// ("keyboard:87", "keyboard-receiver:full"). Keyboard models: "full" (full-size board) and "87" (the
// 87-key board). On failure nothing is changed and error says why.
bool parseSimulationList(std::string_view text, std::vector<Identity>& identities, SimulationModels& models,
                         std::string& error);

// Keyboard on cable, mouse through its receiver (wireless device on), mouse pad, headset.
std::vector<Identity> defaultSimulationIdentities();

// A backend with the identities plugged, receivers' wireless devices switched on.
std::shared_ptr<VirtualHidBackend> makeSimulation(const std::vector<Identity>& identities,
                                                  const SimulationModels& models = {});

} // namespace v38::sim
