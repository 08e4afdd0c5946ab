/*
 * Checks that a device builds its per-kind data folder under the first folder and creates it on
 * disk. It also checks that the default data folder and default profile path come from the second
 * folder. Kind names that are empty, dot entries or contain either slash give empty paths.
 */
#include "core/devices/device_paths.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/platform/data_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace v38 {
namespace {

TEST(DevicePaths, DeviceFoldersAreCreatedAndNamesStayInside) {
    std::filesystem::path home = std::filesystem::path(testing::TempDir()) / "v38-device-paths";
    std::filesystem::remove_all(home);
    // Each call builds a fresh device for one kind name, with the user data folder first and the
    // defaults folder second.
    auto deviceNamed = [&](const char* kindName) {
        DeviceSetup setup;
        setup.folders = {home.string(), "/opt/v38"};
        setup.kindName = kindName;
        return std::make_unique<CZelvixUSBDevice>(std::move(setup));
    };
    auto device = deviceNamed("keyboard");
    EXPECT_EQ(device->dataFolder(), home.string() + "/keyboard/");
    EXPECT_TRUE(std::filesystem::is_directory(home / "keyboard"));
    EXPECT_EQ(device->defaultDataFolder(), "/opt/v38/DefaultData/");
    EXPECT_EQ(device->defaultProfilePath(), "/opt/v38/DefaultData/keyboard.Json");

    // Every one of these names would leave or collapse the kind's own folder, so both paths come
    // back empty rather than pointing somewhere else.
    for (const char* bad : {"", "..", ".", "a/b", "a\\b"}) {
        auto named = deviceNamed(bad);
        EXPECT_EQ(named->dataFolder(), "") << bad;
        EXPECT_EQ(named->defaultProfilePath(), "") << bad;
    }
    EXPECT_EQ(deviceDataFolder("", "mouse"), "");
    std::filesystem::remove_all(home);
}

} // namespace
} // namespace v38
