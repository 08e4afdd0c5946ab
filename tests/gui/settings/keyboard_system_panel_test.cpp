// The keyboard's system panel in the window against the virtual keyboard.
#include "settings_panel_fixture.h"

#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "gui/settings/keyboard_system_panel.h"
#include "gui/ui/language_texts.h"

#include <QLabel>

namespace v38 {
namespace {

// Byte offsets into the keyboard's Settings memory region, read through the fixture's memory():
// the Win-lock flag and the polling rate.
constexpr size_t kWinFlag = 21, kPolling = 22;

using KeyboardSystemPanelTest = SettingsPanelTest;

// Options are checked in the virtual keyboard's memory, while repeat delay is checked on the
// keyboard object's settings.
TEST_F(KeyboardSystemPanelTest, OptionsReachTheKeyboardAndRepeatDelayTheProfile) {
    ASSERT_NE(open(sim::Identity::Keyboard, kKindIndexKeyboard, "keyboard", "system"), nullptr);
    auto* panel = page->findChild<KeyboardSystemPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device());
    ASSERT_NE(keyboard, nullptr);
    // The panel shows what the keyboard object holds.
    const int polling = keyboard->systemSettings().pollingRate;
    EXPECT_TRUE(
        control<QAbstractButton>(panel, QStringLiteral("polling_rate_option_%1").arg(polling))->isChecked());

    // Any rate other than the current one: 1 becomes 2 and anything else becomes 1, so the click
    // is always a change.
    const int other = polling == 1 ? 2 : 1;
    click(panel, QStringLiteral("polling_rate_option_%1").arg(other));
    // The byte written equals the option's number.
    EXPECT_EQ(memory(sim::Identity::Keyboard, kPolling, 1)[0], other);
    const uint8_t winFlag = memory(sim::Identity::Keyboard, kWinFlag, 1)[0];
    click(panel, "winlockflag_option");
    // The flag flips: a nonzero byte becomes 0 and 0 becomes 1.
    EXPECT_EQ(memory(sim::Identity::Keyboard, kWinFlag, 1)[0], winFlag ? 0 : 1);

    click(panel, "repeat_delay_check_2");
    EXPECT_EQ(keyboard->systemSettings().repeatDelay, 2);
    // Option 2 shows the label text followed by "750ms".
    EXPECT_EQ(control<QLabel>(panel, "repeat_delay_time_label1")->text(),
              LanguageTexts::current().text("Repeat_Delay_Time") + "750ms");

    // The test field empties on its button.
    control<QLineEdit>(panel, "repeat_input_richedit")->setText("aaaa");
    click(panel, "reset_repeat_btn");
    EXPECT_TRUE(control<QLineEdit>(panel, "repeat_input_richedit")->text().isEmpty());
    // Clearing the test field leaves the status label empty, so none of the writes above reported
    // an error.
    EXPECT_TRUE(control<QLabel>(panel, "system_status_label")->text().isEmpty());
}

TEST_F(KeyboardSystemPanelTest, ARefusedWriteIsShownAndTheKeyboardKeepsItsValue) {
    ASSERT_NE(open(sim::Identity::Keyboard, kKindIndexKeyboard, "keyboard", "system"), nullptr);
    auto* panel = page->findChild<KeyboardSystemPanel*>();
    ASSERT_NE(panel, nullptr);
    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device());
    ASSERT_NE(keyboard, nullptr);
    const uint8_t polling = memory(sim::Identity::Keyboard, kPolling, 1)[0];
    // A rate neither the keyboard nor the panel has.
    int other = 0;
    while (other == polling || other == keyboard->systemSettings().pollingRate)
        ++other;
    // The fault is queued before the click so the panel's write meets it.
    backend->addFault({6, 0, sim::FaultKind::StatusFF, 0});
    click(panel, QStringLiteral("polling_rate_option_%1").arg(other));
    // The memory keeps the byte read before, and the status shows the error role with the code in
    // its text.
    EXPECT_EQ(memory(sim::Identity::Keyboard, kPolling, 1)[0], polling);
    auto* status = control<QLabel>(panel, "system_status_label");
    EXPECT_EQ(status->property("role").toString(), "error");
    EXPECT_TRUE(status->text().contains("-102")) << status->text().toStdString();
}

// Another profile taking over while the panel is shown (here the profile file changed, then applied as
// choosing it in the profile list does): the panel shows the new values without being opened again.
TEST_F(KeyboardSystemPanelTest, AProfileSwitchWhileShownShowsTheNewValues) {
    ASSERT_NE(open(sim::Identity::Keyboard, kKindIndexKeyboard, "keyboard", "system"), nullptr);
    auto* panel = page->findChild<KeyboardSystemPanel*>();
    ASSERT_NE(panel, nullptr);
    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device());
    ASSERT_NE(keyboard, nullptr);
    // Each value is moved off its current one, so every check below proves a change: repeat delay
    // 3 becomes 0 and any other value becomes 3.
    const KeyboardSystemSettings before = keyboard->systemSettings();
    KeyboardSystemSettings after = before;
    after.pollingRate = before.pollingRate == 1 ? 2 : 1;
    after.winFlag = before.winFlag ? 0 : 1;
    after.repeatDelay = before.repeatDelay == 3 ? 0 : 3;
    // The write, save and apply run on the page's job queue in the order a profile switch uses,
    // not through the panel.
    page->jobs().post([keyboard, after] {
        keyboard->profile().writeKeyboardSystemSettings(after);
        keyboard->saveProfile();
        keyboard->applySelectedProfile();
    });
    // settle waits for the queue and processes events, so the panel has handled the change before
    // it is read.
    settle();
    // Still the same visible panel, never reopened, now checked against all three new values.
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(
        control<QAbstractButton>(panel, QStringLiteral("polling_rate_option_%1").arg(after.pollingRate))
            ->isChecked());
    EXPECT_EQ(control<QAbstractButton>(panel, "winlockflag_option")->isChecked(), after.winFlag != 0);
    EXPECT_TRUE(
        control<QAbstractButton>(panel, QStringLiteral("repeat_delay_check_%1").arg(after.repeatDelay))
            ->isChecked());
}

} // namespace
} // namespace v38
