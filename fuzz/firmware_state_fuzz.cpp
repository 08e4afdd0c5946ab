// Feeds arbitrary bytes to the virtual devices' state file decoder (--sim-state). A file it takes
// must encode back to the same bytes, and restoring it into any model is refused or taken whole.
#include "sim/firmware_state.h"
#include "sim/headset_firmware.h"
#include "sim/keyboard_firmware.h"
#include "sim/mouse_firmware.h"
#include "sim/mouse_pad_firmware.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    v38::sim::FirmwareSnapshot snapshot;
    std::string error;
    if (!v38::sim::decodeFirmwareState(text, snapshot, error))
        return 0;
    if (v38::sim::encodeFirmwareState(snapshot) != text)
        std::abort();
    v38::sim::KeyboardFirmware keyboard;
    v38::sim::MouseFirmware mouse;
    v38::sim::MousePadFirmware pad;
    v38::sim::HeadsetFirmware headset;
    for (v38::sim::FirmwareModel* model :
         {static_cast<v38::sim::FirmwareModel*>(&keyboard), static_cast<v38::sim::FirmwareModel*>(&mouse),
          static_cast<v38::sim::FirmwareModel*>(&pad), static_cast<v38::sim::FirmwareModel*>(&headset)}) {
        if (model->restore(snapshot, error) && model->snapshot().regions != snapshot.regions)
            std::abort();
    }
    return 0;
}
