/*
 * Builds ready-made virtual backends and parses --simulate lists. parseSimulationList splits the
 * text at commas and trims spaces. It checks any ":model" suffix against a small table keyed by
 * the product's cable identity, then rejoins the bare names and hands them to parseIdentityList.
 * The outputs change only when everything parses. makeSimulation sets the keyboard model, plugs
 * each identity and switches receivers' wireless on. It can also pick the mouse sensor from an
 * environment variable.
 */
#include "sim/simulation.h"

#include "sim/mouse_firmware.h"

#include <cstdlib>
#include <optional>

namespace v38::sim {

std::vector<Identity> defaultSimulationIdentities() {
    return {Identity::Keyboard, Identity::MouseReceiver, Identity::MousePad, Identity::Headset};
}

namespace {

struct ModelName {
    Identity product; // the cable identity of the product
    std::string_view name;
    KeyboardModel keyboard;
};

// Only keyboard models are listed, so a model suffix on any other product fails.
constexpr ModelName kModelNames[] = {
    {Identity::Keyboard, "full", KeyboardModel::FullSize},
    {Identity::Keyboard, "87", KeyboardModel::Tenkeyless},
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

bool parseSimulationList(std::string_view text, std::vector<Identity>& identities, SimulationModels& models,
                         std::string& error) {
    std::string names;
    SimulationModels chosen = models;
    size_t start = 0;
    // Using <= lets a trailing comma produce a final empty item: for "keyboard," start reaches 9,
    // the text size, and substr gives "".
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        size_t colon = item.find(':');
        std::string_view name = trimmed(item.substr(0, colon));
        if (colon != std::string_view::npos) {
            std::string_view model = trimmed(item.substr(colon + 1));
            std::optional<Identity> identity = identityFromName(name);
            bool found = false;
            for (const ModelName& m : kModelNames) {
                // cableIdentityOf lets a receiver name match its product's rows. An unknown name
                // with a model fails here with the model error, before parseIdentityList can judge
                // the name.
                if (identity && cableIdentityOf(*identity) == m.product && m.name == model) {
                    chosen.keyboard = m.keyboard;
                    found = true;
                }
            }
            if (!found) {
                error = "unknown model \"" + std::string(model) + "\" of \"" + std::string(name) +
                        "\" (keyboard models: full, 87)";
                return false;
            }
        }
        // Empty items keep their commas, so ",mouse" and "keyboard,,mouse" reach parseIdentityList
        // unchanged apart from trimming and model suffixes, and it decides about the empty names.
        if (!names.empty() || start > 0)
            names += ',';
        names += name;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    std::vector<Identity> parsed;
    if (!parseIdentityList(names, parsed, error))
        return false;
    identities = std::move(parsed);
    models = chosen;
    return true;
}

std::shared_ptr<VirtualHidBackend> makeSimulation(const std::vector<Identity>& identities,
                                                  const SimulationModels& models) {
    auto backend = std::make_shared<VirtualHidBackend>();
    backend->useKeyboardModel(models.keyboard);
    for (Identity identity : identities) {
        backend->plug(identity);
        if (isReceiver(identity))
            backend->setWirelessOn(identity, true);
    }
    // V38_SIM_MOUSE_SENSOR picks the virtual mouse's sensor: "13093" (default) or "linear".
    if (const char* name = std::getenv("V38_SIM_MOUSE_SENSOR"))
        if (std::optional<MouseSensor> sensor = mouseSensorFromName(name))
            if (auto mouse = std::dynamic_pointer_cast<MouseFirmware>(backend->firmware(Identity::Mouse)))
                mouse->selectSensor(*sensor);
    return backend;
}

} // namespace v38::sim
