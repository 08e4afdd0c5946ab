/*
 * Checks reading and writing of single macro steps as JSON objects with Type, Button, Action and
 * Delay, the four bytes a step takes on the device, and the mouse event table and step name ids.
 * Reading is lenient about Delay and Action but refuses anything whose Type or Button is not a
 * fitting integer, and anything that is not an object.
 */
#include "core/macros/macro_event.h"

#include "core/profiles/json_file.h"

#include <gtest/gtest.h>

#include <set>

namespace v38 {
namespace {

TEST(MacroEvent, ReadsStepsTolerantlyAndRefusesWhatIsNoStep) {
    struct Case {
        const char* json;
        bool valid;
        MacroEvent event;
    };
    for (Case c : {
             // Delay may be a number or text with leading digits and is clamped to 0..65535; only
             // lowercase "down" means pressed, and a missing Action or Delay reads as released and
             // 0. Button must fit a byte, and Type must be an integer in the accepted range.
             Case{R"({"Type":10,"Button":4,"Action":"down","Delay":"50"})", true, {10, 4, true, 50}},
             Case{R"({"Type":10,"Button":4,"Action":"up","Delay":0})", true, {10, 4, false, 0}},
             Case{R"({"Type":1,"Button":2,"Action":"DOWN","Delay":"12ms"})", true, {1, 2, false, 12}},
             Case{R"({"Type":4,"Button":255,"Action":"down","Delay":"70000"})", true, {4, 255, true, 65535}},
             Case{R"({"Type":5,"Button":1,"Action":"down","Delay":-3})", true, {5, 1, true, 0}},
             Case{R"({"Type":5,"Button":1})", true, {5, 1, false, 0}},
             Case{R"({"Type":10,"Button":256,"Action":"down"})", false, {}},
             Case{R"({"Type":"10","Button":4})", false, {}},
             Case{R"({"Type":200,"Button":4})", false, {}},
             Case{R"({"Type":1.5,"Button":4})", false, {}},
             Case{R"({"Button":4})", false, {}},
             Case{R"([1,2])", false, {}},
             Case{R"(null)", false, {}},
         }) {
        Json::Value value;
        // Every case is valid JSON, so a failure here lies in the case rather than in the step
        // reader.
        ASSERT_TRUE(parseJsonText(c.json, value)) << c.json;
        MacroEvent event;
        EXPECT_EQ(macroEventFromJson(value, event), c.valid) << c.json;
        if (c.valid) {
            EXPECT_EQ(event, c.event) << c.json;
        }
    }
}

TEST(MacroEvent, WritesDelayAsTextAndBytesAsTheDevicePlaysThem) {
    MacroEvent event{10, 0x04, true, 0x1234};
    Json::Value json = macroEventToJson(event);
    // 0x1234 is 4660, written as decimal text; the numeric variant writes an integer instead.
    EXPECT_EQ(json["Delay"], "4660");
    EXPECT_EQ(json["Action"], "down");
    EXPECT_TRUE(macroEventToJsonNumericDelay(event)["Delay"].isIntegral());
    // The device bytes are the delay low byte first, then the type with 0x80 set when pressed,
    // then the button.
    EXPECT_EQ(event.deviceBytes(), (std::array<uint8_t, 4>{0x34, 0x12, 0x8A, 0x04}));
    EXPECT_EQ((MacroEvent{4, 9, false, 0}).deviceBytes(), (std::array<uint8_t, 4>{0, 0, 0x04, 9}));
    EXPECT_EQ(parseDelayText(""), 0);
    EXPECT_EQ(parseDelayText("300"), 300);
    // Digits too long for any integer still clamp to 65535.
    EXPECT_EQ(parseDelayText("99999999999999999999"), 65535);
}

TEST(MouseEventTable, PairsPressAndReleaseOfEachButton) {
    std::set<std::pair<int, int>> pressRows;
    // The first ten rows form five press/release pairs for one button each, with 0x81 on the press
    // and 0x01 on the release, and no press row repeats.
    for (size_t i = 0; i < 10; i += 2) {
        const MouseEventRow& press = kMouseEventTable[i];
        const MouseEventRow& release = kMouseEventTable[i + 1];
        EXPECT_EQ(press.button, release.button);
        EXPECT_EQ(press.stepCode, 0x81);
        EXPECT_EQ(release.stepCode, 0x01);
        EXPECT_EQ(press.nameId, release.nameId);
        EXPECT_TRUE(pressRows.insert({press.message, press.button}).second);
    }
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle, MouseButton::Forward,
                          MouseButton::Back})
        EXPECT_EQ(kMouseEventTable[static_cast<size_t>(mouseEventRowOfPress(b))].stepCode, 0x81);
    // For moves the pressed flag picks the direction: a pressed horizontal move is left, and a
    // released vertical move is down.
    EXPECT_EQ(macroStepNameId({kStepHorizontalMove, 3, true, 0}), "mouse_move_to_left_text");
    EXPECT_EQ(macroStepNameId({kStepVerticalMove, 3, false, 0}), "mouse_move_to_down_text");
    EXPECT_EQ(macroStepNameId({kStepModifier, 32, true, 0}), "keyboard_key_RShift");
    EXPECT_EQ(macroStepNameId({kStepKey, 0x32, true, 0}), "keyboard_key_K42");
    EXPECT_EQ(macroStepNameId({kStepMouseButton, 8, true, 0}), "mouse_key_back");
}

} // namespace
} // namespace v38
