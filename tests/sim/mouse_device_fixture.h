// Test fixture: a mouse device object on the virtual mouse (cable or receiver), with its own data home
// and the shipped DefaultData.
#pragma once

#include "core/devices/mouse/zelvix_mouse_device.h"
#include "core/platform/data_folders.h"
#include "core/platform/temp_folder.h"
#include "sim/device_layout.h"
#include "sim/mouse_firmware.h"
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <memory>

namespace v38::sim {

class MouseDeviceTest : public ::testing::Test {
protected:
    std::shared_ptr<VirtualHidBackend> backend = makeSimulation({Identity::Mouse, Identity::MouseReceiver});
    test::TempFolder home;

    MouseFirmware& firmware() { return static_cast<MouseFirmware&>(*backend->firmware(Identity::Mouse)); }

    // A mouse object whose link is open on identity; resourceDir holds DefaultData.
    std::unique_ptr<CZelvixMouseDevice> makeMouse(Identity identity = Identity::Mouse,
                                                  const std::string& resourceDir = V38_SOURCE_DIR "/") {
        DeviceSetup setup = deviceSetupOf(kKindIndexMouse, SupportedInterfaceTable()[kRowMouse]);
        setup.backend = backend;
        setup.folders = {home.path() + "data", resourceDir};
        setup.currentProfileName = "profile1";
        auto mouse = std::make_unique<CZelvixMouseDevice>(std::move(setup));
        const bool receiver = isReceiver(identity);
        EXPECT_TRUE(mouse->commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable,
                                                   commandPath(identity), receiver ? 2 : 1));
        return mouse;
    }

    // Reads the layout and the profile as the first attach does, without the light thread.
    std::unique_ptr<CZelvixMouseDevice> attachedMouse(Identity identity = Identity::Mouse) {
        auto mouse = makeMouse(identity);
        EXPECT_EQ(mouse->readLayout(), kMouseDone);
        mouse->commitAndReloadProfile();
        mouse->loadNameLists();
        return mouse;
    }

    std::vector<uint8_t> record(size_t slot, size_t length = MouseFirmware::kModeRecordStride) {
        return firmware().memory(MemoryRegion::Settings, slot * MouseFirmware::kModeRecordStride, length);
    }

    size_t requestsOf(uint8_t code) {
        size_t count = 0;
        for (const WireRecord& r : backend->wireLog().snapshot())
            if (r.direction == WireDirection::HostToDevice && r.bytes.size() == 64 && r.bytes[0] == 4 &&
                r.bytes[3] == code)
                ++count;
        return count;
    }
};

} // namespace v38::sim
