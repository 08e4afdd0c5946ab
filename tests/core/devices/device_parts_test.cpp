// The parts each family is made of, as callers find them by type, and what a device without lighting
// does when asked for lighting.
#include "core/devices/device_objects.h"
#include "core/devices/generic_device.h"
#include "core/devices/headset/headset_panel_state.h"
#include "core/devices/key_macro_write.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/lighting_part.h"
#include "core/protocol/command_packet.h"
#include "fakes/scripted_hid_backend.h"

#include <gtest/gtest.h>

#include <array>

namespace v38 {
namespace {

using test::ScriptedHidBackend;

// Builds a setup from the kind and a supported-interface row, then swaps in the given backend and
// data and resource folders that point nowhere.
DeviceSetup setupOf(DeviceKindIndex kind, int row, std::shared_ptr<HidBackend> backend) {
    DeviceSetup setup = deviceSetupOf(kind, SupportedInterfaceTable()[row]);
    setup.backend = std::move(backend);
    setup.folders = {"/nonexistent/data/", "/nonexistent/resources/"};
    return setup;
}

// A family that forgets to add a part silently loses every operation that looks for it.
TEST(DeviceParts, EachFamilyIsFoundWithExactlyThePartsItIsMadeOf) {
    // The order of these parts matches the found array below and the columns of every case.
    enum Part {
        Keys,
        Macros,
        Profile,
        Lighting,
        Setting,
        Audio,
        Recoil,
        Dpi,
        Equaliser,
        Voice,
        Power,
        Lit,
        CustomColours,
        KeyboardSystem,
        MouseSystem,
        HeadsetPanel,
        kPartCount
    };
    struct Case {
        const char* family;
        DeviceKindIndex kind;
        int row;
        std::array<bool, kPartCount> parts;
    };
    // The headset row is paired with no kind, and the generic case pairs no kind with the mouse
    // row; the generic case expects the power part alone.
    const Case cases[] = {
        {"keyboard", kKindIndexKeyboard, kRowKeyboard, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}},
        {"mouse", kKindIndexMouse, kRowMouse, {1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
        {"mouse pad", kKindIndexMousePad, kRowMousePad, {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
        {"headset", kKindIndexNone, kRowHeadset, {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1}},
        {"generic", kKindIndexNone, kRowMouse, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        std::unique_ptr<CZelvixUSBDevice> device =
            makeDeviceObject(setupOf(c.kind, c.row, std::make_shared<ScriptedHidBackend>()));
        const std::array<bool, kPartCount> found = {
            device->ability<KeyTableAbility>() != nullptr,
            device->ability<MacroAbility>() != nullptr,
            device->ability<ProfileAbility>() != nullptr,
            device->ability<LightingAbility>() != nullptr,
            device->ability<LightSettingAbility>() != nullptr,
            device->ability<AudioLightAbility>() != nullptr,
            device->ability<RecoilAbility>() != nullptr,
            device->ability<DpiAbility>() != nullptr,
            device->ability<EqualiserAbility>() != nullptr,
            device->ability<VoiceAbility>() != nullptr,
            device->ability<PowerAbility>() != nullptr,
            device->ability<LightingPart>() != nullptr,
            device->ability<CustomColourAbility>() != nullptr,
            device->ability<KeyboardSystemAbility>() != nullptr,
            device->ability<MouseSystemAbility>() != nullptr,
            device->ability<HeadsetPanelState>() != nullptr,
        };
        // Whole arrays are compared, so a part added where it is not expected fails as surely as
        // one left out.
        EXPECT_EQ(found, c.parts);
        // The free functions hasLightSetting and hasAudioLightSetting agree with the Setting and
        // Audio parts.
        EXPECT_EQ(hasLightSetting(*device), c.parts[Setting]);
        EXPECT_EQ(hasAudioLightSetting(*device), c.parts[Audio]);
    }
}

// Without lighting there is no light thread or sender: the frame timer still paints the picture, the
// lighting and key writes refuse, and the device hears nothing.
TEST(DeviceParts, ADeviceWithoutLightingSendsNothingAndRefusesLightingChanges) {
    auto backend = std::make_shared<ScriptedHidBackend>();
    // No kind, no keys and one light make a GenericDevice, which has no lighting part, as the
    // generic case above shows.
    DeviceSetup setup = setupOf(kKindIndexNone, kRowMouse, backend);
    setup.keyCount = 0;
    setup.lightCount = 1;
    GenericDevice device(std::move(setup));
    ASSERT_TRUE(device.commandLink().openRoute(LinkRoute::Cable, ScriptedHidBackend::kPath));
    // Drops what opening the route wrote, so the final writeCount covers only the calls below.
    backend->clearWritten();

    // Software control switches on, but the frame timer does not feed the device.
    device.setSoftwareLightingControl(true);
    EXPECT_TRUE(device.softwareLightingControl());
    EXPECT_FALSE(device.frameTimerFeedsDevice());
    device.setLedValue(0, packLedValue(255, 0, 0, 255));
    device.sendLightFrame();
    // The LED value still lands in the local frame; red 255 reads back as 254 in frame()[0].
    EXPECT_EQ(device.lights().frame()[0], 254);

    LightSetting light;
    light.light = 3;
    // Storing the setting fails, and writing it, changing it and changing the audio-light setting
    // all report kNoLighting.
    EXPECT_FALSE(storeLightSetting(device, light));
    EXPECT_EQ(writeLightSetting(device), kNoLighting);
    EXPECT_EQ(changeLightSetting(
                  device, [](LightSetting& l) { l.light = 2; }, true),
              kNoLighting);
    EXPECT_EQ(changeAudioLightSetting(device, {}), kNoLighting);
    // Keys and macros are refused too: macros reports -1 and no keys are written.
    const KeysAndMacrosWrite keys = writeKeysAndMacros(device);
    EXPECT_EQ(keys.macros, -1);
    EXPECT_FALSE(keys.keysWritten);
    // Nothing at all reached the backend after the open.
    EXPECT_EQ(backend->writeCount(), 0u);
}

} // namespace
} // namespace v38
