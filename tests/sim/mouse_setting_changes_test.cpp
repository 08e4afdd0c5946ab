// The mouse's setting changes against the virtual mouse: the record follows a change the object
// takes, a refused one writes nothing, and the desktop's settings only reach the profile.
#include "core/devices/mouse/mouse_setting_changes.h"
#include "mouse_device_fixture.h"

namespace v38::sim {
namespace {

using mouse_record::kActiveStage;
using mouse_record::kPolling;
using mouse_record::kStages;
using mouse_record::kStageSize;

TEST_F(MouseDeviceTest, StageAndPollingChangesReachTheRecord) {
    auto mouse = attachedMouse();
    // A DPI change writes the scale's step for 5300 into byte 2 of stage 2's entry, not the DPI
    // value itself.
    MouseSettingWrite write = changeStageDpi(*mouse, 2, 5300);
    EXPECT_TRUE(write.done());
    const int step = mouse->dpiScale().stepOfDpi(5300);
    EXPECT_EQ(record(0)[kStages + 2 * kStageSize + 2], step);
    EXPECT_TRUE(changePollingRate(*mouse, 1).done());
    EXPECT_EQ(record(0)[kPolling], 1);
    EXPECT_TRUE(changeActiveStage(*mouse, 2).done());
    EXPECT_EQ(record(0)[kActiveStage], 2);
    EXPECT_TRUE(changeStageColour(*mouse, 0, 1, 2, 3).done());
    // Byte 6 of stage 0's entry takes the first of the three colour values, 1.
    EXPECT_EQ(record(0)[kStages + 6], 1);
}

// Switching stages off keeps the active one and the last one on; a refused change sends nothing.
TEST_F(MouseDeviceTest, StagesSwitchOffDownToTheLastAndRefusalsSendNothing) {
    auto mouse = attachedMouse();
    const int active = mouse->activeStage();
    // Every stage except the active one is switched off, which leaves exactly one stage enabled.
    for (int s = 0; s < kMouseStageCount; ++s) {
        if (s != active) {
            EXPECT_TRUE(changeStageEnabled(*mouse, s, false).done()) << s;
        }
    }
    EXPECT_EQ(enabledStageCount(mouse->stages()), 1);
    // The number of code-6 writes is counted here, so the two refusals below can be shown to send
    // nothing.
    const size_t writes = requestsOf(6);
    const MouseSettingWrite refused = changeStageEnabled(*mouse, active, false);
    EXPECT_EQ(refused.change, kMouseBadStage);
    EXPECT_FALSE(refused.done());
    // A DPI change on stage 7 is refused with the same kMouseBadStage code.
    EXPECT_EQ(changeStageDpi(*mouse, 7, 800).change, kMouseBadStage);
    EXPECT_EQ(requestsOf(6), writes);
    // The first byte of a stage entry is its on flag. The active stage keeps 1, and switching
    // stage 4 back on sets its flag to 1.
    EXPECT_EQ(record(0)[kStages + static_cast<size_t>(active) * kStageSize], 1);

    EXPECT_TRUE(changeStageEnabled(*mouse, 4, true).done());
    EXPECT_EQ(record(0)[kStages + 4 * kStageSize], 1);
}

TEST_F(MouseDeviceTest, PointerSettingsReachTheSavedProfileAndNotTheMouse) {
    auto mouse = attachedMouse();
    // Pointer settings count as done without any code-6 write reaching the mouse.
    const size_t writes = requestsOf(6);
    EXPECT_EQ(changePointerSetting(*mouse, MousePointerField::Speed, 14), kMouseDone);
    EXPECT_EQ(changePointerSetting(*mouse, MousePointerField::DoubleClick, 350), kMouseDone);
    EXPECT_EQ(changePointerSetting(*mouse, MousePointerField::ScrollPage, 1), kMouseDone);
    // Zero scroll lines and a 901 double-click time are refused with kLinkRefused.
    EXPECT_EQ(changePointerSetting(*mouse, MousePointerField::ScrollLines, 0), kLinkRefused);
    EXPECT_EQ(changePointerSetting(*mouse, MousePointerField::DoubleClick, 901), kLinkRefused);
    EXPECT_EQ(requestsOf(6), writes);

    // A newly attached mouse reads the saved profile: the accepted values are there, and scroll
    // lines keep the value from before the refused change.
    auto again = attachedMouse();
    EXPECT_EQ(again->mouseSettings().mouseSpeed, 14);
    EXPECT_EQ(again->mouseSettings().doubleClickTime, 350);
    EXPECT_EQ(again->mouseSettings().scrollPage, 1);
    EXPECT_EQ(again->mouseSettings().wheelScrollLines, mouse->mouseSettings().wheelScrollLines);
}

} // namespace
} // namespace v38::sim
