// The light thread's four values into the lighting record: every family takes them the same way, and
// brightness and speed never leave the range the operation table gives them (they index five-entry
// tables on the device).
#include "core/devices/light_setting_change.h"
#include "core/operations/operation_table.h"

#include <gtest/gtest.h>

#include <array>

namespace v38 {
namespace {

TEST(LightInfoValues, EachValueIsBoundedToItsFieldAndTheRestOfTheRecordKept) {
    struct Case {
        std::array<int, 4> values;
        std::array<int, 4> stored; // effect, brightness, speed, direction
    };
    const Case cases[] = {
        {{3, 2, 1, 7}, {3, 2, 1, 7}},
        {{300, 9, 5, 256}, {255, 4, 4, 255}},
        {{-1, -2, -3, -4}, {0, 0, 0, 0}},
    };
    LightSetting start;
    start.red = 0x12;
    start.multiColor = 1;
    for (const Case& c : cases) {
        const LightSetting light = withLightInfo(start, c.values);
        EXPECT_EQ((std::array<int, 4>{light.selectItem, light.light, light.speed, light.fx}), c.stored);
        EXPECT_EQ(light.red, 0x12);
        EXPECT_EQ(light.multiColor, 1);
    }
    for (DeviceKindIndex kind :
         {kKindIndexKeyboard, kKindIndexMouse, kKindIndexMousePad, kKindIndexHeadset}) {
        const SettingOperation* entry = findOperation(kind, "light");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->arguments[kLightBrightness].high, withLightInfo({}, {0, 99, 0, 0}).light);
        EXPECT_EQ(entry->arguments[kLightSpeed].high, withLightInfo({}, {0, 0, 99, 0}).speed);
    }
}

} // namespace
} // namespace v38
