// The recoil panel on the real skin in the main window, with the virtual mouse plugged: edits reach
// the pattern files at once and, with "Save to mouse", the mouse's recoil memory.
#include "gui/app/main_wnd_fixture.h"

#include "core/macros/recoil_defaults.h"
#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_page.h"
#include "gui/recoil/shoot_control_ui.h"
#include "sim/firmware_model.h"
#include "sim/virtual_hid_backend.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>

namespace v38 {
namespace {

// Upper bound in milliseconds for every wait on the plug, the page switch and the save signal;
// each wait returns as soon as its condition holds.
constexpr int kWaitMs = 10000;

class ShootControlTest : public MainWndTest {
protected:
    // Builds the window, binds it to a virtual HID backend, plugs the mouse and opens its recoil
    // tab; any failed step stops the test before its body runs.
    void SetUp() override {
        // The mouse's pattern files go to a data home of the test's own.
        ::setenv("V38_DATA_HOME", home.file("data").c_str(), 1);
        ::setenv("V38_RESOURCE_DIR", V38_SOURCE_DIR "/", 1);
        // Both variables are set before the base SetUp builds the window, and the resource path
        // keeps its trailing slash.
        MainWndTest::SetUp();
        backend = std::make_shared<sim::VirtualHidBackend>();
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        createAndInit();
        ASSERT_TRUE(backend->plug(sim::Identity::Mouse));
        // showPage is retried until it returns true, since the mouse's entry appears only after
        // the plug has been handled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding->showPage("mouse", "recoil"); }, kWaitMs));
        // With the page shown, the mouse entry's devicePanelIndex leads to the DevicePage that
        // holds the panel.
        const int entry = binding->list().entryOfKind(kKindIndexMouse);
        auto* page = qobject_cast<DevicePage*>(
            binding->devicePage(binding->list().entry(static_cast<size_t>(entry)).devicePanelIndex));
        ASSERT_NE(page, nullptr);
        panel = page->findChild<CShootControlUI*>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        // The object name ties the found panel to the skin's recoil item rather than to any other
        // instance of the class.
        ASSERT_EQ(panel->objectName(), "ShootControlItem");
    }
    void TearDown() override {
        // The binding was built on the window, so it is destroyed before the base TearDown
        // releases the window.
        binding.reset();
        MainWndTest::TearDown();
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
    }

    // Looks a control up on the panel by name; EXPECT rather than ASSERT because gtest's ASSERT
    // needs a void function, so a missing name is reported and null is returned.
    template <class T = QPushButton>
    T* control(const QString& name) {
        T* found = panel->findControlAs<T>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(const QString& name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    // Types into a field as a person does: the old text selected and replaced.
    void type(const QString& name, const QString& text) {
        auto* edit = control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Reads a bullet back from the panel's pattern store, not from the widgets, so it shows what
    // was actually written.
    RecoilBullet stored(int weapon, int bullet) {
        RecoilBullet value;
        panel->patterns().readBullet(weapon, bullet, value);
        return value;
    }
    QString shown(const QString& name) { return control<QLineEdit>(name)->text(); }

    // Gives the data home its path, so pattern files land in a folder of this test's own.
    test::TempFolder home;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<DeviceListBinding> binding;
    // Non-owning; the panel belongs to the page's widget tree.
    CShootControlUI* panel = nullptr;
};

TEST_F(ShootControlTest, AnEditOfBullet3IsWrittenAtOnceAndSavedIntoTheMouseRecoilMemory) {
    click("shoot_gun_op_1");
    click("bullet_op_2");
    // The option buttons are zero-based: shoot_gun_op_1 selects weapon 1 and bullet_op_2 selects
    // bullet 2, whose label reads "3".
    ASSERT_EQ(panel->selectedWeapon(), 1);
    ASSERT_EQ(panel->selectedBullet(), 2);
    EXPECT_EQ(control<QLabel>("bullet_select_index")->text(), "3");
    EXPECT_EQ(control<QStackedWidget>("shoot_image_display_switch")->currentIndex(), 1);

    // The direction a person picks is kept, and its text follows it.
    auto* xCheck = control<QCheckBox>("bullet_x_check");
    // The check ends checked whatever it started as: a checked box is cleared first, so the last
    // click always checks it, which stores left.
    if (xCheck->isChecked())
        click("bullet_x_check");
    click("bullet_x_check");
    EXPECT_TRUE(stored(1, 2).left);
    EXPECT_EQ(xCheck->text(), LanguageTexts::current().text("mouse_move_to_left_text"));

    // Only x changes: left stays as set, y keeps its default and the next bullet keeps its
    // default, all already in the store without a save.
    type("bullet_x_eidt", "12");
    const RecoilBullet bullet = stored(1, 2);
    EXPECT_EQ(bullet.x, 12);
    EXPECT_TRUE(bullet.left);
    EXPECT_EQ(bullet.y, defaultRecoilBullet(1, 2).y);
    EXPECT_EQ(stored(1, 3), defaultRecoilBullet(1, 3));

    // The spy is attached before the click so an emission during the save is not missed; wait
    // returns false if none comes within kWaitMs.
    QSignalSpy written(panel, &CShootControlUI::patternsWritten);
    click("shootdate_save_btn");
    ASSERT_TRUE(written.wait(kWaitMs));
    EXPECT_EQ(written.first().first().toInt(), 1);
    EXPECT_EQ(panel->statusLabel()->text(), LanguageTexts::current().text("shoot_saved_text"));

    // Weapon 1's record: its offset at 16 + 2, then a count, 2 reserved bytes and 4 bytes per step;
    // bullet 3's horizontal move is its step 6 x 2 + 2.
    const std::vector<uint8_t> memory =
        backend->firmware(sim::Identity::Mouse)->memory(sim::MemoryRegion::Recoil);
    // Two bytes read low byte first: memory[18] = 0x20 and memory[19] = 0x01 give record 0x120 =
    // 288, so step = 288 + 4 + 4 × 14 = 348.
    const size_t record = memory[18] | memory[19] << 8;
    const size_t step = record + 4 + 4 * (6 * 2 + 2);
    // Guards the four-byte read that follows against a record offset past the end of the region.
    ASSERT_LT(step + 4, memory.size());
    // The expected bytes come from the same event encoding the program uses, so the check follows
    // deviceBytes rather than fixed values.
    const auto expected = MacroEvent{kStepHorizontalMove, 12, true, 5}.deviceBytes();
    EXPECT_EQ(std::vector<uint8_t>(memory.begin() + static_cast<long>(step),
                                   memory.begin() + static_cast<long>(step + 4)),
              std::vector<uint8_t>(expected.begin(), expected.end()));
}

// Every pattern file is rewritten in a compact form before the clicks, so a file written by the
// panel would no longer match byte for byte.
TEST_F(ShootControlTest, ShowingOtherBulletsAndWeaponsWritesNothing) {
    // The same pattern in another form than the program writes: any rewrite would show.
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    for (int weapon = 0; weapon < kRecoilPatternCount; ++weapon)
        ASSERT_TRUE(writeFileAtomically(panel->patterns().patternPath(weapon),
                                        Json::writeString(compact, makeDefaultRecoilPattern(weapon))));
    const std::string before = test::readText(panel->patterns().patternPath(0));

    struct Step {
        const char* button;
        int bullet;
        const char* label;
    };
    // Starts from bullet 0 so the first step tests the lower bound: prev at bullet 0 stays at 0.
    click("bullet_op_0");
    // Each step clicks a button and expects the selected bullet, its one-based label and the three
    // fields; next at bullet 29 stays at 29, and changing weapon keeps bullet 29.
    for (const Step& s :
         {Step{"bullet_selected_prev", 0, "1"}, Step{"bullet_selected_next", 1, "2"},
          Step{"bullet_op_29", 29, "30"}, Step{"bullet_selected_next", 29, "30"},
          Step{"shoot_gun_op_2", 29, "30"}, Step{"shoot_gun_op_0", 29, "30"}, Step{"bullet_op_4", 4, "5"}}) {
        click(s.button);
        EXPECT_EQ(panel->selectedBullet(), s.bullet) << s.button;
        EXPECT_EQ(control<QLabel>("bullet_select_index")->text(), s.label) << s.button;
        // Expected values follow the currently selected weapon, so after shoot_gun_op_2 they are
        // weapon 2's defaults.
        const RecoilBullet expected = defaultRecoilBullet(panel->selectedWeapon(), s.bullet);
        EXPECT_EQ(shown("bullet_x_eidt"), QString::number(expected.x)) << s.button;
        EXPECT_EQ(shown("bullet_y_eidt"), QString::number(expected.y)) << s.button;
        EXPECT_EQ(shown("bullet_delay_eidt"), QString::number(expected.pause)) << s.button;
    }
    // Weapon 0's file and weapon 2's file, both shown during the steps, are still the compact text
    // written above.
    EXPECT_EQ(test::readText(panel->patterns().patternPath(0)), before);
    EXPECT_EQ(test::readText(panel->patterns().patternPath(2)),
              Json::writeString(compact, makeDefaultRecoilPattern(2)));
}

TEST_F(ShootControlTest, ATypedValueBeyondItsFieldIsClampedAndTheFieldShowsWhatWasStored) {
    struct Case {
        const char* edit;
        const char* typed;
        const char* shownAfter; // after Enter
        // Member pointer that picks which RecoilBullet value the case compares; kept is the number
        // expected in the store.
        int RecoilBullet::*field;
        int kept;
    };
    // Values above 255 for x or y store 255, pause stops at 65535, leading zeros drop on Enter,
    // and an emptied field stores 0.
    for (const Case& c : {Case{"bullet_x_eidt", "300", "255", &RecoilBullet::x, 255},
                          Case{"bullet_y_eidt", "999999", "255", &RecoilBullet::y, 255},
                          Case{"bullet_delay_eidt", "70000", "65535", &RecoilBullet::pause, 65535},
                          Case{"bullet_y_eidt", "007", "7", &RecoilBullet::y, 7},
                          Case{"bullet_x_eidt", "", "0", &RecoilBullet::x, 0}}) {
        auto* edit = control<QLineEdit>(c.edit);
        edit->selectAll();
        // An empty string types nothing, so Delete removes the selected text instead.
        if (*c.typed)
            QTest::keyClicks(edit, c.typed);
        else
            QTest::keyClick(edit, Qt::Key_Delete);
        // The store already holds the clamped value before Enter, while the field's text is only
        // replaced on Return; every case reads weapon 0, bullet 0, the selection the panel starts
        // on.
        EXPECT_EQ(stored(0, 0).*c.field, c.kept) << c.edit << ' ' << c.typed;
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), c.shownAfter) << c.edit << ' ' << c.typed;
    }
    // Not a number at all: the field takes only digits.
    type("bullet_delay_eidt", "-5x");
    EXPECT_EQ(shown("bullet_delay_eidt"), "5");
    EXPECT_EQ(stored(0, 0).pause, 5);
}

TEST_F(ShootControlTest, AFileThatIsNotAPatternIsRefusedWithAMessageAndAnExportedOneIsTaken) {
    const std::string bad = home.file("broken.shoot");
    ASSERT_TRUE(writeFileAtomically(bad, "{\"Events\": \"not steps\"}"));
    const std::string exported = home.file("weapon0.SHOOT");
    std::string chosen;
    // Replaces the file dialog: the chooser ignores its arguments and returns chosen, captured by
    // reference, so each later assignment picks the file for the next click.
    panel->setPathChooser([&](QWidget*, bool) { return QString::fromStdString(chosen); });
    click("shoot_gun_op_3");
    // Snapshot of weapon 3's file, so a refused import can be shown to leave it untouched.
    const std::string before = test::readText(panel->patterns().patternPath(3));

    chosen = bad;
    // The file's Events field is a string rather than steps, so the import is refused with the
    // error role.
    click("shootdate_import_btn");
    EXPECT_EQ(panel->statusLabel()->text(), LanguageTexts::current().text("shoot_import_refused_text"));
    EXPECT_EQ(panel->statusLabel()->property("role").toString(), "error");
    EXPECT_EQ(test::readText(panel->patterns().patternPath(3)), before);

    // Weapon 1's pattern with an edit, exported and taken into weapon 4.
    click("shoot_gun_op_0");
    // The typed 77 lands in bullet 0 of the weapon just selected and is carried by the export.
    type("bullet_x_eidt", "77");
    chosen = exported;
    click("shootdate_export_btn");
    EXPECT_EQ(panel->statusLabel()->text(), LanguageTexts::current().text("shoot_export_done_text"));
    click("shoot_gun_op_3");
    // Importing into weapon 3 takes the exported steps, shows 77 and stores it, and the status
    // takes the note role.
    click("shootdate_import_btn");
    EXPECT_EQ(panel->statusLabel()->property("role").toString(), "note");
    EXPECT_EQ(shown("bullet_x_eidt"), "77");
    EXPECT_EQ(stored(3, 0).x, 77);

    // Reset brings the default back and shows it.
    click("shootdate_reset_btn");
    // Reset restores weapon 3's default both in the store and in the field.
    EXPECT_EQ(stored(3, 0), defaultRecoilBullet(3, 0));
    EXPECT_EQ(shown("bullet_x_eidt"), QString::number(defaultRecoilBullet(3, 0).x));
}

} // namespace
} // namespace v38
