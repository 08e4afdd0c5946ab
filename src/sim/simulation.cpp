#include "sim/simulation.h"

#include "sim/mouse_firmware.h"

#include <cstdlib>

namespace v38::sim {

std::vector<Identity> defaultSimulationIdentities() {
    return {Identity::Keyboard, Identity::MouseReceiver, Identity::MousePad, Identity::Headset};
}

std::shared_ptr<VirtualHidBackend> makeSimulation(const std::vector<Identity>& identities) {
    auto backend = std::make_shared<VirtualHidBackend>();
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
