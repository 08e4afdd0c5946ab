// The mouse's DPI panel in the window against the virtual mouse (sensor 13093: 200-12000 DPI).
#include "settings_panel_fixture.h"

#include "core/devices/mouse/mouse_mode_record.h"
#include "core/devices/mouse/zelvix_mouse_device.h"
#include "gui/settings/mouse_dpi_panel.h"

#include <QLabel>
#include <QSlider>
#include <QStackedWidget>

namespace v38 {
namespace {

using namespace mouse_record;

class MouseDpiPanelTest : public SettingsPanelTest {
protected:
    void SetUp() override {
        SettingsPanelTest::SetUp();
        ASSERT_NE(open(sim::Identity::Mouse, kKindIndexMouse, "mouse", "cursor"), nullptr);
        panel = page->findChild<MouseDpiPanel*>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
    }
    uint8_t recordByte(size_t byte) { return memory(sim::Identity::Mouse, byte, 1)[0]; }
    size_t stageByte(int stage, size_t byte) {
        return kStages + static_cast<size_t>(stage) * kStageSize + byte;
    }
    QString edit(int stage) {
        return control<QLineEdit>(panel, QStringLiteral("DPI_edit_%1").arg(stage))->text();
    }
    QAbstractButton* enableCheck(int stage) {
        return control<QAbstractButton>(panel, QStringLiteral("DPI_enable_check_%1").arg(stage));
    }

    MouseDpiPanel* panel = nullptr;
};

// A typed DPI outside the sensor's range is limited to it, shown and written as the stage's step.
TEST_F(MouseDpiPanelTest, ADpiEditIsClampedToTheSensorAndWritten) {
    // Each value differs from the one before, so every edit is a change.
    typeAndLeave(panel, "DPI_edit_2", "50");
    EXPECT_EQ(edit(2), "200");
    EXPECT_EQ(recordByte(stageByte(2, 2)), 0);
    typeAndLeave(panel, "DPI_edit_2", "99999");
    EXPECT_EQ(edit(2), "12000");
    EXPECT_EQ(control<QSlider>(panel, "DPI_slider_2")->value(), 83);
    EXPECT_EQ(recordByte(stageByte(2, 2)), 83);

    // Above the knee the steps are 200 DPI apart: 5300 is stage 49's 5200.
    typeAndLeave(panel, "DPI_edit_4", "50");
    typeAndLeave(panel, "DPI_edit_4", "5300");
    EXPECT_EQ(edit(4), "5200");
    EXPECT_EQ(recordByte(stageByte(4, 2)), 49);
    EXPECT_TRUE(control<QLabel>(panel, "dpi_status_label")->text().isEmpty());
}

// Stages switch off down to one: the active stage and the last one on keep their checks disabled.
TEST_F(MouseDpiPanelTest, StagesSwitchOffButTheActiveAndTheLastStayOn) {
    auto* mouse = dynamic_cast<CZelvixMouseDevice*>(page->device());
    ASSERT_NE(mouse, nullptr);
    const int chosen = mouse->activeStage() == 3 ? 2 : 3;
    click(panel, QStringLiteral("DPI_select_check_%1").arg(chosen));
    EXPECT_EQ(recordByte(kActiveStage), chosen);
    EXPECT_FALSE(enableCheck(chosen)->isEnabled());

    for (int s = 0; s < kMouseStageCount; ++s) {
        if (s != chosen) {
            click(panel, QStringLiteral("DPI_enable_check_%1").arg(s));
            EXPECT_EQ(recordByte(stageByte(s, 0)), 0) << s;
            EXPECT_FALSE(control(panel, QStringLiteral("DPI_layout_%1").arg(s))->isEnabled());
        }
    }
    EXPECT_EQ(recordByte(stageByte(chosen, 0)), 1);
    EXPECT_TRUE(enableCheck(chosen)->isChecked());
    EXPECT_FALSE(enableCheck(chosen)->isEnabled());

    click(panel, "DPI_enable_check_0");
    EXPECT_EQ(recordByte(stageByte(0, 0)), 1);
    EXPECT_TRUE(enableCheck(0)->isEnabled());
    EXPECT_TRUE(enableCheck(1)->isEnabled());
}

TEST_F(MouseDpiPanelTest, ThePollingRatePageWritesTheRate) {
    click(panel, "mouse_device_seting_option_1");
    EXPECT_EQ(control<QStackedWidget>(panel, "mouse_device_seting_pages")->currentIndex(), 1);
    click(panel, "polling_rate_option_4");
    EXPECT_EQ(recordByte(kPolling), 4);
    click(panel, "polling_rate_option_0");
    EXPECT_EQ(recordByte(kPolling), 0);
}

} // namespace
} // namespace v38
