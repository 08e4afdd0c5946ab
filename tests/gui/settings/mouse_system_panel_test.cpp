// The mouse's system panel: the desktop's settings reach the profile and never the mouse.
#include "settings_panel_fixture.h"

#include "core/devices/mouse/zelvix_mouse_device.h"
#include "gui/settings/mouse_system_panel.h"

#include <QLabel>
#include <QSlider>

namespace v38 {
namespace {

using MouseSystemPanelTest = SettingsPanelTest;

TEST_F(MouseSystemPanelTest, PointerAndScrollChangesReachTheProfileOnly) {
    ASSERT_NE(open(sim::Identity::Mouse, kKindIndexMouse, "mouse", "system"), nullptr);
    auto* panel = page->findChild<MouseSystemPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    auto* mouse = dynamic_cast<CZelvixMouseDevice*>(page->device());
    ASSERT_NE(mouse, nullptr);
    // Snapshot of the first 66 bytes of the mouse's Settings memory, compared after both changes
    // to show the mouse received no write.
    const std::vector<uint8_t> record = memory(sim::Identity::Mouse, 0, 66);

    auto* speed = control<QSlider>(panel, "pointer_speed_slider");
    EXPECT_EQ(speed->value(), mouse->mouseSettings().mouseSpeed);
    const int before = speed->value();
    // Right arrow moves the slider by one step; settle lets the queued job finish before the
    // profile value and the label are read.
    QTest::keyClick(speed, Qt::Key_Right);
    settle();
    EXPECT_EQ(mouse->mouseSettings().mouseSpeed, before + 1);
    EXPECT_EQ(control<QLabel>(panel, "pointer_speed_value")->text(), QString::number(before + 1));

    click(panel, "scrolls_page_check");
    EXPECT_EQ(mouse->mouseSettings().scrollPage, 1);
    // Scrolling by page disables the scroll speed slider, and the desktop note is shown.
    EXPECT_FALSE(control(panel, "scroll_speed_slider")->isEnabled());
    EXPECT_EQ(memory(sim::Identity::Mouse, 0, 66), record);
    EXPECT_FALSE(control(panel, "ms_desktop_note")->isHidden());
}

} // namespace
} // namespace v38
