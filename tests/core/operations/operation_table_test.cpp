// The table of setting operations holds together: one entry per kind and name, sane ranges, the light
// arguments where every front end expects them, and values outside a range refused before any step.
#include "core/devices/device_objects.h"
#include "core/devices/supported_interface.h"
#include "core/operations/operation_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace v38 {
namespace {

// Walks every entry of operationTable and checks its shape.
TEST(OperationTable, EntriesAreUniqueAndTheirRangesSane) {
    std::set<std::pair<int, std::string>> seen;
    for (const SettingOperation& operation : operationTable()) {
        SCOPED_TRACE(operation.name);
        // insert reports false when a kind and name pair was already seen.
        EXPECT_TRUE(seen.insert({operation.kind, operation.name}).second) << "twice for one kind";
        EXPECT_NE(operation.run, nullptr);
        // No entry may carry more arguments than kMaxOperationArguments.
        EXPECT_LE(operation.arguments.size(), kMaxOperationArguments);
        std::set<std::string> names;
        for (const OperationArgument& argument : operation.arguments) {
            EXPECT_TRUE(names.insert(argument.name).second) << argument.name;
            EXPECT_LE(argument.low, argument.high) << argument.name;
            // Colours and key codes span exactly 0 to 0xFFFFFF, that is 24 bits.
            if (argument.type == ArgumentType::Colour || argument.type == ArgumentType::KeyCode) {
                EXPECT_TRUE(argument.low == 0 && argument.high == 0xFFFFFF) << argument.name;
            }
            if (argument.type == ArgumentType::Text) {
                // A Text argument may not have a negative lower bound.
                EXPECT_GE(argument.low, 0) << argument.name;
            }
        }
    }
}

// Panels and v38ctl fill the light values by these indices, whatever the kind.
TEST(OperationTable, EveryKindChangesItsLightingWithTheSameArguments) {
    // Gives the index, name and range that one light argument must have.
    struct Expected {
        size_t index;
        const char* name;
        int64_t low, high;
    };
    const Expected expected[] = {{kLightBrightness, "light", 0, 4},  {kLightSpeed, "speed", 0, 4},
                                 {kLightDirection, "fx", 0, 255},    {kLightMulticolour, "multi", 0, 1},
                                 {kLightColour, "rgb", 0, 0xFFFFFF}, {kLightKeepHold, "keep-hold", 0, 1}};
    // All four device kinds must offer light with the arguments in identical positions.
    for (DeviceKindIndex kind :
         {kKindIndexKeyboard, kKindIndexMouse, kKindIndexMousePad, kKindIndexHeadset}) {
        const SettingOperation* light = findOperation(kind, "light");
        ASSERT_NE(light, nullptr) << kind;
        // The effect argument is checked by name only, not by range or optionality.
        EXPECT_EQ(light->arguments[kLightEffect].name, std::string("effect"));
        for (const Expected& e : expected) {
            ASSERT_LT(e.index, light->arguments.size());
            const OperationArgument& argument = light->arguments[e.index];
            EXPECT_EQ(argument.name, std::string(e.name)) << kind;
            EXPECT_EQ(argument.low, e.low) << kind << ' ' << e.name;
            EXPECT_EQ(argument.high, e.high) << kind << ' ' << e.name;
            EXPECT_TRUE(argument.optional) << kind << ' ' << e.name;
        }
    }
    const SettingOperation* keyboard = findOperation(kKindIndexKeyboard, "light");
    // The keyboard's light ends with two audio arguments, with audio-edit as the last.
    ASSERT_EQ(keyboard->arguments.size(), kLightAudioEdit + 1);
    EXPECT_EQ(keyboard->arguments[kLightAudioMode].name, std::string("audio-mode"));
    EXPECT_EQ(keyboard->arguments[kLightAudioEdit].name, std::string("audio-edit"));
}

// A value outside its range, or a required one missing, changes nothing: the device is not reached
// (its link is not even open) and no step is reported.
TEST(OperationTable, ValuesOutsideTheTableAreRefusedBeforeAnyStep) {
    // Device objects built from the mouse pad and mouse rows of the supported-interface table,
    // used only to route each operation.
    auto pad = makeDeviceObject(deviceSetupOf(kKindIndexMousePad, SupportedInterfaceTable()[kRowMousePad]));
    auto mouse = makeDeviceObject(deviceSetupOf(kKindIndexMouse, SupportedInterfaceTable()[kRowMouse]));
    struct Case {
        CZelvixUSBDevice* device;
        const char* name;
        OperationValues values;
        int result;
    };
    // Brightness stops at 4, effect at 255 and colour at 0xFFFFFF, so 5, 256 and 0x1000000 are
    // each one past the top. The mouse pad has no polling operation, which gives kOperationUnknown
    // rather than a bad argument.
    const Case cases[] = {
        {pad.get(), "light", OperationValues().set(kLightBrightness, 5), kOperationBadArgument},
        {pad.get(), "light", OperationValues().set(kLightEffect, 256), kOperationBadArgument},
        {pad.get(), "light", OperationValues().set(kLightColour, 0x1000000), kOperationBadArgument},
        {pad.get(), "polling", OperationValues().set(0, 1), kOperationUnknown},
        {mouse.get(), "polling", OperationValues().set(0, 5), kOperationBadArgument},
        {mouse.get(), "dpi", OperationValues().set(0, 1), kOperationBadArgument},
        {mouse.get(), "dpi-active", OperationValues().set(0, -1), kOperationBadArgument},
        {mouse.get(), "double-click", OperationValues().set(0, 199), kOperationBadArgument},
    };
    for (const Case& c : cases) {
        OperationOutcome outcome;
        EXPECT_EQ(runOperation(*c.device, c.name, c.values, outcome), c.result) << c.name;
        // The outcome repeats the returned code and lists no steps.
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_TRUE(outcome.steps.empty()) << c.name;
    }
}

} // namespace
} // namespace v38
