// The keyboard system settings change against the virtual keyboard: what reaches its mode record and
// what the profile keeps.
#include "core/devices/device_setup.h"
#include "core/devices/keyboard/keyboard_system_change.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/platform/temp_folder.h"
#include "sim/device_layout.h"
#include "sim/keyboard_firmware.h"
#include "sim/virtual_hid_backend.h"

#include <gtest/gtest.h>

namespace v38::sim {
namespace {

// Each test starts from a new virtual backend with the keyboard plugged on its cable and one
// device object attached on "profile1" in a temporary home. The firmware pointer is taken from the
// backend, not from the object, so it keeps reading the same memory after the object is replaced.
class KeyboardSystemChange : public ::testing::Test {
protected:
    void SetUp() override {
        backend = std::make_shared<VirtualHidBackend>();
        backend->plug(Identity::Keyboard);
        firmware = backend->firmware(Identity::Keyboard);
        keyboard = attach();
    }
    // Used both by SetUp and later to build a second object on the same backend and home. It uses
    // EXPECT_TRUE rather than ASSERT_TRUE because gtest's fatal assertions only compile in
    // functions returning void.
    std::unique_ptr<CZelvixKeyboardDevice> attach() {
        DeviceSetup setup = deviceSetupOf(kKindIndexKeyboard, SupportedInterface{});
        setup.backend = backend;
        setup.folders = {home.path(), std::string(V38_SOURCE_DIR) + "/"};
        setup.currentProfileName = "profile1";
        auto device = std::make_unique<CZelvixKeyboardDevice>(std::move(setup));
        EXPECT_TRUE(device->commandLink().openRoute(LinkRoute::Cable, commandPath(Identity::Keyboard), 1));
        device->onDeviceAttached();
        return device;
    }
    // Reads one byte of the Settings memory at that offset, which is where the cases below look
    // for each field.
    uint8_t recordByte(size_t byte) { return firmware->memory(MemoryRegion::Settings, byte, 1)[0]; }

    test::TempFolder home;
    std::shared_ptr<VirtualHidBackend> backend;
    std::shared_ptr<FirmwareModel> firmware;
    std::unique_ptr<CZelvixKeyboardDevice> keyboard;
};

// Each field lands in its record byte (repeat rate and delay have none) and stays in the saved profile.
TEST_F(KeyboardSystemChange, EachFieldReachesItsRecordByteAndTheSavedProfile) {
    // One row per field: the value to set and where the keyboard should keep it.
    struct Case {
        KeyboardSystemField field;
        int value;
        int recordByte; // -1: the profile only
    };
    const Case cases[] = {
        {KeyboardSystemField::PollingRate, 1, 22}, {KeyboardSystemField::WinLock, 1, 21},
        {KeyboardSystemField::WFlag, 1, 19},       {KeyboardSystemField::Key6, 1, 20},
        {KeyboardSystemField::Repeat, 200, -1},    {KeyboardSystemField::RepeatDelay, 2, -1},
    };
    // The changes pile up on one object, so the snapshot taken after the loop carries all six
    // values at once.
    for (const Case& c : cases) {
        EXPECT_EQ(changeKeyboardSystemSetting(*keyboard, c.field, c.value), kLinkOk);
        EXPECT_EQ(keyboardSystemField(keyboard->systemSettings(), c.field), c.value);
        if (c.recordByte >= 0) {
            EXPECT_EQ(recordByte(static_cast<size_t>(c.recordByte)), c.value);
        }
    }
    // A fresh object on the same profile holds every change.
    const KeyboardSystemSettings held = keyboard->systemSettings();
    // The first object is destroyed before a second one attaches, so the comparison can only pass
    // through what reached the saved profile.
    keyboard.reset();
    EXPECT_EQ(attach()->systemSettings(), held);
}

TEST_F(KeyboardSystemChange, AValueOutOfRangeChangesNothingAndARefusedWriteSaysSo) {
    const KeyboardSystemSettings before = keyboard->systemSettings();
    // Each value lies just past its field's accepted range, for example polling 4 where the
    // keyboard keeps at most index 3, and each is refused before anything changes.
    EXPECT_EQ(changeKeyboardSystemSetting(*keyboard, KeyboardSystemField::PollingRate, 4), kLinkRefused);
    EXPECT_EQ(changeKeyboardSystemSetting(*keyboard, KeyboardSystemField::WinLock, -1), kLinkRefused);
    EXPECT_EQ(changeKeyboardSystemSetting(*keyboard, KeyboardSystemField::Repeat, 256), kLinkRefused);
    EXPECT_EQ(keyboard->systemSettings(), before);

    // Command 6 is the settings write (0x06 in the keyboard device test). The keyboard answers it
    // with status FF.
    backend->addFault({6, 0, FaultKind::StatusFF, 0});
    const uint8_t polling = recordByte(22);
    // The new value is chosen to differ from the current byte (0 becomes 2, anything else becomes
    // 0), so a write that slipped through would show at byte 22.
    EXPECT_EQ(changeKeyboardSystemSetting(*keyboard, KeyboardSystemField::PollingRate, polling == 0 ? 2 : 0),
              kLinkRefused);
    EXPECT_EQ(recordByte(22), polling);
}

} // namespace
} // namespace v38::sim
