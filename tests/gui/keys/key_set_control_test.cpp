// The key assignment panel on the real skin against the virtual keyboard and mouse: a click on the
// picture, a function chosen, Save, and the key table in the device's memory.
#include "gui/app/main_wnd_fixture.h"

#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/mouse/zelvix_mouse_device.h"
#include "core/keys/key_capture_table.h"
#include "gui/devices/device_key_button_ui.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_page.h"
#include "gui/keys/key_capture.h"
#include "gui/keys/key_set_control_ui.h"
#include "gui/macros/macro_control_ui.h"
#include "sim/virtual_hid_backend.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>

namespace v38 {
namespace {

// Upper bound for every qWaitFor poll here: listing, selection, and layout reads that the device
// objects do on timers.
constexpr int kWaitMs = 10000;
// Linux key codes.
constexpr int kKeyA = 30;
constexpr int kKeyRightShift = 54;
constexpr int kKeyCapsLock = 58;
// pressKey and the events below pass these as native scan codes plus 8, the offset X11 keycodes
// carry over Linux key codes.
constexpr int kKeySpace = 57;

// Fixture with a window on its own temporary data home and a virtual HID backend bound to the
// window's device list. Tests plug a virtual keyboard or mouse and drive the key page by control
// names.
class KeySetControlTest : public MainWndTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ::setenv("V38_DATA_HOME", home.path().toUtf8().constData(), 1);
        MainWndTest::SetUp();
        useOwnDefaultData();
        backend = std::make_shared<sim::VirtualHidBackend>();
        // The binding is built on the window created by MainWndTest::SetUp, so it must come after
        // that and before createAndInit.
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        createAndInit();
    }
    void TearDown() override {
        // The binding refers to *window, so it is dropped before the base teardown destroys the
        // window.
        binding.reset();
        MainWndTest::TearDown();
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
    }

    // Plugs the device, shows its key page and waits until the panel has read the key list.
    CKeySetControlUI* openKeyPage(sim::Identity identity, DeviceKindIndex kind) {
        if (!backend->plug(identity))
            return nullptr;
        // True only once an entry of this kind is listed and is the selected one, because the
        // selection is what shows its page.
        auto selected = [&] {
            const int entry = binding->list().entryOfKind(kind);
            return entry >= 0 && binding->list().selectedEntry() == entry;
        };
        if (!QTest::qWaitFor(selected, kWaitMs))
            return nullptr;
        // entryOfKind is known to be non-negative here, since the wait above only succeeds when it
        // is.
        const DeviceEntry& entry =
            binding->list().entry(static_cast<size_t>(binding->list().entryOfKind(kind)));
        page = qobject_cast<DevicePage*>(binding->devicePage(entry.devicePanelIndex));
        if (!page)
            return nullptr;
        // The device object reads the device's layout on a timer after it is listed.
        auto attached = [&] {
            // A keyboard counts as attached once its layout has key slots. A mouse counts once its
            // layout's infoRead flag is set. Any other device never does, and the wait times out.
            if (auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device()))
                return keyboard->layout().keySlotCount() > 0;
            auto* mouse = dynamic_cast<CZelvixMouseDevice*>(page->device());
            return mouse && mouse->layout().infoRead;
        };
        if (!QTest::qWaitFor(attached, kWaitMs))
            return nullptr;
        // The keys tab shows the key panel. settle() lets the panel's first read of the key list
        // finish before the test touches it.
        page->findChild<QPushButton*>("key_Op_tab")->click();
        auto* panel = page->findChild<CKeySetControlUI*>("KeySetControlItem");
        settle();
        return panel;
    }
    // The panel's device jobs done and their results shown.
    void settle() {
        // waitIdle blocks until the page's job queue is empty. The two event passes then deliver
        // the results posted back to the window; the second pass handles events queued while the
        // first ran.
        page->jobs().waitIdle();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void clickKey(int position) {
        // Picture buttons are named key_<position>; there is no null check, so an unknown position
        // crashes the test.
        page->findChild<CDeviceKeyButtonUI*>(QStringLiteral("key_%1").arg(position))->click();
        settle();
    }
    // A choice in a combo as the user makes it.
    void choose(const char* comboName, int group) {
        auto* combo = page->findChild<QComboBox*>(comboName);
        ASSERT_NE(combo, nullptr) << comboName;
        // For the function combo, the argument is a group value found through item data. For any
        // other combo it is the row itself, so choose("keyset_media_combo", 1) selects row 1.
        const int index = std::string(comboName) == "keyset_function_combo" ? combo->findData(group) : group;
        ASSERT_GE(index, 0) << comboName;
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. It is
        // emitted by hand so the panel's user-choice handler runs.
        emit combo->activated(index);
        settle();
    }
    void press(const char* button) {
        page->findChild<QPushButton*>(button)->click();
        settle();
    }
    std::vector<uint8_t> keyboardKey(int position) {
        auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device());
        // Each key has three bytes in the active key table. The picture position maps to a slot
        // through the layout, so the key at slot s occupies bytes 3s to 3s+2.
        const size_t slot = keyboard->layout().keySlotOf(static_cast<size_t>(position));
        return backend->firmware(sim::Identity::Keyboard)->memory(sim::MemoryRegion::ActiveKeys, 3 * slot, 3);
    }

    // Deleted with the fixture, so every test starts from an empty data home.
    QTemporaryDir home;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<DeviceListBinding> binding;
    DevicePage* page = nullptr;
};

TEST_F(KeySetControlTest, AKeyGivenAMediaFunctionIsWrittenToTheKeyboardAndRestoredToItsDefault) {
    CKeySetControlUI* panel = openKeyPage(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    // Keyboards are offered neither the DPI nor the gun key functions.
    auto* functions = page->findChild<QComboBox*>("keyset_function_combo");
    // findData returns -1 when no item has that data, so neither group is offered.
    EXPECT_EQ(functions->findData(kGroupDpi), -1);
    EXPECT_EQ(functions->findData(kGroupGunKey), -1);
    auto* save = page->findChild<QPushButton*>("key_butt_prosave");
    // Save stays disabled until something differs from what the device holds.
    EXPECT_FALSE(save->isEnabled());

    clickKey(64); // A
    ASSERT_EQ(panel->selectedKey(), 64);
    EXPECT_TRUE(page->findChild<QPushButton*>("key_butt_keydefalut")->isEnabled());
    EXPECT_EQ(functions->currentData().toInt(), kGroupDefault);
    choose("keyset_function_combo", kGroupMedia);
    choose("keyset_media_combo", 1); // play / pause
    // The three bytes built by the panel are exactly the ones checked in the key's slot after
    // Save.
    EXPECT_EQ(panel->currentCode(), (KeyCode{0x30, 0xCD, 0x00}));
    auto* key = page->findChild<CDeviceKeyButtonUI*>("key_64");
    EXPECT_FALSE(key->keySetMarkHidden());
    EXPECT_TRUE(key->toolTip().contains(LanguageTexts::current().text("keyset_media_play_pause")))
        << key->toolTip().toStdString();
    ASSERT_TRUE(save->isEnabled());
    press("key_butt_prosave");
    EXPECT_EQ(keyboardKey(64), (std::vector<uint8_t>{0x30, 0xCD, 0x00}));
    // A successful write leaves nothing unsaved, so Save is disabled again.
    EXPECT_FALSE(save->isEnabled());

    // Restoring the default returns the function combo to the default group and hides the key's
    // mark. The next Save writes the default bytes back.
    press("key_butt_keydefalut");
    EXPECT_EQ(functions->currentData().toInt(), kGroupDefault);
    EXPECT_TRUE(key->keySetMarkHidden());
    press("key_butt_prosave");
    EXPECT_EQ(keyboardKey(64), (std::vector<uint8_t>{0x20, 0x00, 0x04}));

    // Cancel drops what was not written.
    choose("keyset_function_combo", kGroupMedia);
    choose("keyset_media_combo", 7);
    EXPECT_FALSE(key->keySetMarkHidden());
    // Cancel drops the unsaved media choice. The mark and the combo return to the stored state,
    // and the device memory is unchanged.
    press("key_butt_keycancel");
    EXPECT_TRUE(key->keySetMarkHidden());
    EXPECT_EQ(functions->currentData().toInt(), kGroupDefault);
    EXPECT_EQ(keyboardKey(64), (std::vector<uint8_t>{0x20, 0x00, 0x04}));
}

TEST_F(KeySetControlTest, TheKeyFieldTakesTheKeysPressedInsteadOfTypingThem) {
    CKeySetControlUI* panel = openKeyPage(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    clickKey(0); // Esc
    choose("keyset_function_combo", kGroupKeyboard);
    auto* field = page->findChild<QLineEdit*>("keyset_keyboard_text_edit");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());

    // Focus entering the field arms the capture, so the next keys are captured instead of typed.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &focusIn);
    ASSERT_TRUE(panel->keyCapture()->armed());
    // Sends a press and a release carrying the Linux code plus 8 as native scan code. It returns
    // whether the press event was taken.
    auto pressKey = [&](int linuxKey, Qt::Key qtKey) {
        QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, static_cast<quint32>(linuxKey + 8), 0, 0);
        const bool taken = QCoreApplication::sendEvent(field, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier, static_cast<quint32>(linuxKey + 8), 0, 0);
        QCoreApplication::sendEvent(field, &up);
        settle();
        return taken;
    };
    // Right Shift is stored as the left one; the key that follows completes the capture.
    EXPECT_TRUE(pressKey(kKeyRightShift, Qt::Key_Shift));
    EXPECT_TRUE(panel->keyCapture()->armed());
    // A modifier alone does not complete the capture. It checks the matching modifier button and
    // leaves the capture armed.
    EXPECT_TRUE(page->findChild<QPushButton*>("key_ComBox_check_2")->isChecked());
    EXPECT_TRUE(pressKey(kKeyA, Qt::Key_A));
    // The captured code keeps the Shift modifier from the first press together with A.
    EXPECT_EQ(panel->currentCode(), (KeyCode{0x20, 0x02, 0x04}));
    EXPECT_EQ(field->text(), LanguageTexts::current().text("keyboard_key_A"));
    // Captured once: further keys go their usual way until the field asks again.
    EXPECT_FALSE(panel->keyCapture()->armed());

    QCoreApplication::sendEvent(field, &focusIn);
    // Re-armed by focus, a plain Caps Lock press is captured. The modifier set before stays in the
    // code's middle byte.
    EXPECT_TRUE(pressKey(kKeyCapsLock, Qt::Key_CapsLock));
    EXPECT_EQ(panel->currentCode(), (KeyCode{0x20, 0x02, 0x39}));
    QCoreApplication::sendEvent(field, &focusIn);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
    // Losing focus disarms the capture, so the A pressed next leaves the code as it was.
    QCoreApplication::sendEvent(field, &focusOut);
    EXPECT_FALSE(panel->keyCapture()->armed());
    pressKey(kKeyA, Qt::Key_A);
    EXPECT_EQ(panel->currentCode(), (KeyCode{0x20, 0x02, 0x39}));

    press("key_butt_prosave");
    // Save writes the captured code to the slot of key 0, the Esc position.
    EXPECT_EQ(keyboardKey(0), (std::vector<uint8_t>{0x20, 0x02, 0x39}));

    // A key no function names is not held; leaving the page ends the capture as leaving the field does.
    QCoreApplication::sendEvent(field, &focusIn);
    QKeyEvent media(QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier, 115 + 8, 0, 0);
    // The volume key is neither taken nor accepted, and the capture stays armed for a key that can
    // be stored.
    EXPECT_FALSE(QCoreApplication::sendEvent(field, &media) && media.isAccepted());
    EXPECT_TRUE(panel->keyCapture()->armed());
    // Switching to the macro tab disarms the capture even while the field still has focus.
    press("macro_Op_tab");
    EXPECT_FALSE(panel->keyCapture()->armed());
}

TEST_F(KeySetControlTest, TheMouseKeepsItsOnlyLeftButton) {
    CKeySetControlUI* panel = openKeyPage(sim::Identity::Mouse, kKindIndexMouse);
    ASSERT_NE(panel, nullptr);
    // Button 0 is the mouse's only left button, so selecting it is refused: nothing is selected
    // and message_text_6 is shown.
    clickKey(0);
    EXPECT_EQ(panel->selectedKey(), -1);
    EXPECT_FALSE(panel->messageLabel()->isHidden());
    EXPECT_EQ(panel->messageLabel()->text(), LanguageTexts::current().text("message_text_6"));

    // The right button may become a left one; then the first button is free to change.
    clickKey(1);
    ASSERT_EQ(panel->selectedKey(), 1);
    EXPECT_TRUE(panel->messageLabel()->isHidden());
    choose("keyset_function_combo", kGroupMouseButton);
    // Row 0 of the mouse-button combo makes the right button a left one. Only after that can
    // button 0 be selected and changed.
    choose("keyset_mousekey_combo", 0);
    clickKey(0);
    EXPECT_EQ(panel->selectedKey(), 0);
    choose("keyset_function_combo", kGroupDpi);
    choose("keyset_mousedpi_combo", 2);
    press("key_butt_prosave");
    auto* mouse = dynamic_cast<CZelvixMouseDevice*>(page->device());
    const std::vector<uint8_t> keys =
        backend->firmware(sim::Identity::Mouse)->memory(sim::MemoryRegion::ActiveKeys);
    // A mouse layout lists its key slots directly. Each button again has three bytes at 3 × slot
    // in the active key table read above.
    const int slot0 = mouse->layout().keySlots.at(0), slot1 = mouse->layout().keySlots.at(1);
    EXPECT_EQ(std::vector<uint8_t>(keys.begin() + 3 * slot0, keys.begin() + 3 * slot0 + 3),
              (std::vector<uint8_t>{0x13, 0x03, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(keys.begin() + 3 * slot1, keys.begin() + 3 * slot1 + 3),
              (std::vector<uint8_t>{0x10, 0x01, 0x00}));
    // Now the right button holds the only left button.
    clickKey(1);
    // Button 1 now holds the only left button, so the click is refused. Button 0 stays selected
    // and the message returns.
    EXPECT_EQ(panel->selectedKey(), 0);
    EXPECT_FALSE(panel->messageLabel()->isHidden());
}

TEST_F(KeySetControlTest, TheGunKeyGroupOpensTheRecoilPatternsAndTheKeysTabBringsTheKeyPanelBack) {
    CKeySetControlUI* panel = openKeyPage(sim::Identity::Mouse, kKindIndexMouse);
    ASSERT_NE(panel, nullptr);
    QStackedWidget* tabs = page->keyFunctionSwitch();
    // True when the page currently shown in the key-function stack contains a child of that name,
    // which tells the key panel and the recoil panel apart.
    auto shows = [&](const char* name) {
        return tabs->currentWidget()->findChild<QWidget*>(name) != nullptr;
    };
    auto* keysTab = page->findChild<QPushButton*>("key_Op_tab");
    auto* recoil = page->findChild<QPushButton*>("keyset_edit_recoil_btn");
    ASSERT_NE(recoil, nullptr);
    EXPECT_FALSE(recoil->toolTip().isEmpty());
    clickKey(1);
    // Gun key group, row 2. The choice alone keeps the key panel shown; only the recoil button
    // opens the patterns.
    choose("keyset_function_combo", kGroupGunKey);
    choose("keyset_gunkey_combo", 2);
    ASSERT_TRUE(shows("KeySetControlItem"));

    // The way in and back, twice: what the device and the window do meanwhile (the key list re-read
    // after the choice, the entry's timers) must not take the recoil patterns away.
    for (int round = 0; round < 2; ++round) {
        press("keyset_edit_recoil_btn");
        EXPECT_TRUE(shows("ShootControlItem")) << round;
        EXPECT_TRUE(keysTab->isChecked()) << round;
        // The wait lets the device's re-read and the entry's timers fire while the recoil panel is
        // shown. The checks that follow show they do not switch it back.
        QTest::qWait(250);
        settle();
        EXPECT_TRUE(shows("ShootControlItem")) << round;
        press("key_Op_tab");
        EXPECT_TRUE(shows("KeySetControlItem")) << round;
        EXPECT_TRUE(keysTab->isChecked()) << round;
    }
    // After both round trips the gun-key choice is still the panel's current code.
    EXPECT_EQ(panel->currentCode(), (KeyCode{0x72, 0x02, 0x00}));
}

TEST_F(KeySetControlTest, MacrosAddedRenamedOrDeletedOnTheMacroPageReachTheKeyPanelAtOnce) {
    CKeySetControlUI* panel = openKeyPage(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    auto* macros = page->findChild<CMacroControlUI*>("MacroControlItem");
    ASSERT_NE(macros, nullptr);
    // Every question from the macro page is answered with 1 and no dialog is shown, so adds,
    // renames and deletes go ahead unattended.
    macros->setAsk([](const QString&, bool, int) { return 1; });
    auto* combo = page->findChild<QComboBox*>("keyset_macro_combo");
    auto items = [&] {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    // The key panel stays hidden behind the macro page: it is not re-read by being shown.
    press("macro_Op_tab");
    ASSERT_FALSE(panel->isVisible());
    // Polls with a settle() on each try until the key panel's macro combo lists exactly the
    // expected names. It returns false after kWaitMs.
    auto becomes = [&](const QStringList& expected) {
        return QTest::qWaitFor(
            [&] {
                settle();
                return items() == expected;
            },
            kWaitMs);
    };
    press("macro_btn_name_add");
    press("macro_btn_name_add");
    // Two adds with no name given produce macro_1 and macro_2.
    EXPECT_TRUE(becomes({"macro_1", "macro_2"})) << items().join(',').toStdString();
    // The rename applies to the macro selected after the second add, which the expected list shows
    // is macro_2.
    page->findChild<QLineEdit*>("macro_edit_macroname")->setText("Reload");
    press("macro_btn_name_edit");
    EXPECT_TRUE(becomes({"macro_1", "Reload"})) << items().join(',').toStdString();
    // Macro 0 is selected explicitly so the delete removes macro_1 and leaves Reload.
    macros->selectMacro(0);
    press("macro_btn_name_sub");
    EXPECT_TRUE(becomes({"Reload"})) << items().join(',').toStdString();
}

TEST_F(KeySetControlTest, ALanguageSwitchRetranslatesTheShownKeyPanelAtOnce) {
    CKeySetControlUI* panel = openKeyPage(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    clickKey(64); // A
    choose("keyset_function_combo", kGroupKeyboard);
    auto* field = page->findChild<QLineEdit*>("keyset_keyboard_text_edit");
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &focusIn);
    // A press alone, with no release, completes the capture of Space.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, kKeySpace + 8, 0, 0);
    QCoreApplication::sendEvent(field, &space);
    settle();
    ASSERT_EQ(panel->currentCode(), (KeyCode{0x20, 0x00, 0x2C}));
    auto* functions = page->findChild<QComboBox*>("keyset_function_combo");
    auto* key = page->findChild<CDeviceKeyButtonUI*>("key_64");
    auto text = [](const char* id) { return LanguageTexts::current().text(QLatin1String(id)); };
    const QString before = text("keyboard_key_Space");

    // Toggles between languages 0 and 1 from whichever is current.
    window->applyLanguage(window->currentLanguage() == 0 ? 1 : 0);
    // The texts must differ between the two languages, or the checks below would pass without any
    // retranslation.
    ASSERT_NE(text("keyboard_key_Space"), before);
    ASSERT_TRUE(panel->isVisible()); // nothing is shown anew: the switch alone retranslates
    EXPECT_EQ(field->text(), text("keyboard_key_Space"));
    // The function combo's item text is also retranslated.
    EXPECT_EQ(functions->itemText(functions->findData(kGroupMedia)), text("keyset_function_media"));
    EXPECT_TRUE(key->toolTip().contains(text("keyboard_key_Space"))) << key->toolTip().toStdString();
}

} // namespace
} // namespace v38
