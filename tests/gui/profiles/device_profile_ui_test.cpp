// The profile panel on the real skin, in the window, against the virtual devices: what the buttons do
// to the profile files, and what choosing a profile writes to the device.
#include "gui/app/main_wnd_fixture.h"

#include "core/devices/device_paths.h"
#include "core/devices/lighting_part.h"
#include "core/devices/mousepad/zelvix_mouse_pad_device.h"
#include "core/platform/data_folders.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"
#include "core/profiles/profile_list.h"
#include "gui/app/msg_wnd.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_page.h"
#include "gui/profiles/device_profile_ui.h"
#include "gui/ui/qt_file_dialogs.h"
#include "sim/fault_rule.h"
#include "sim/firmware_model.h"
#include "sim/virtual_hid_backend.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace v38 {
namespace {

// Upper bound in milliseconds for every wait in these tests.
constexpr int kWaitMs = 10000;

// File dialogs that answer with a prepared path (empty: cancelled) and note the filter they were given.
struct PreparedDialogs : FileDialogs {
    bool chooseOpenFile(const FileFilter& filter, std::string& path) override { return answer(filter, path); }
    bool chooseSaveFile(const FileFilter& filter, std::string& path) override { return answer(filter, path); }
    // Records the filter text, hands back the prepared path, and reports a cancel when that path
    // is empty.
    bool answer(const FileFilter& filter, std::string& path) {
        filterText = filter.text;
        path = next;
        return !next.empty();
    }
    // The path stays set after use, so the same file can be exported and then imported with no
    // reset.
    std::string next;
    std::string filterText;
};

// The text of the next message box, which is answered with the button.
class BoxAnswer {
public:
    // Create it before the click that opens a box; its 10 ms timer keeps polling until it finds
    // one.
    explicit BoxAnswer(const char* button = "confirm_btn") {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<CMsgWnd*>(widget);
                // Hidden or closed boxes are skipped, so a box already answered is not read again.
                if (!box || !box->isVisible() || box->isClosed())
                    continue;
                m_text = box->findControlAs<QLabel>("MessageText")->text();
                // The timer stops before the click, so a box the click opens is not answered by
                // the same object.
                m_timer.stop();
                box->findControlAs<QPushButton>(button)->click();
                return;
            }
        });
        m_timer.start();
    }
    // Empty when no box appeared while this object lived.
    std::optional<QString> text() const { return m_text; }

private:
    QTimer m_timer;
    std::optional<QString> m_text;
};

// The text for an id in the current language, which the boxes' messages are compared against.
QString textOf(const char* id) {
    return LanguageTexts::current().text(QLatin1String(id));
}

class DeviceProfileUITest : public MainWndTest {
protected:
    void SetUp() override {
        // The previous value is saved so TearDown can restore it, or unset it if there was none.
        if (const char* was = std::getenv("V38_DATA_HOME"))
            previousHome = was;
        // Set before the base SetUp, so the window and the devices use the temporary data folder.
        setenv("V38_DATA_HOME", (home.path() + "data").c_str(), 1);
        MainWndTest::SetUp();
        backend = std::make_shared<sim::VirtualHidBackend>();
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        createAndInit();
    }
    void TearDown() override {
        // The binding goes before the base teardown closes the window, and the environment is
        // restored last.
        binding.reset();
        MainWndTest::TearDown();
        if (previousHome)
            setenv("V38_DATA_HOME", previousHome->c_str(), 1);
        else
            unsetenv("V38_DATA_HOME");
    }

    // Plugs the device and returns its page's profile panel once the device is attached.
    CDeviceProfileUI* plug(sim::Identity identity, DeviceKindIndex kind) {
        EXPECT_TRUE(backend->plug(identity));
        CDeviceProfileUI* panel = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // A negative entry means the device of that kind is not listed yet.
                const int entry = binding->list().entryOfKind(kind);
                if (entry < 0)
                    return false;
                const DeviceEntry& e = binding->list().entry(static_cast<size_t>(entry));
                page = qobject_cast<DevicePage*>(binding->devicePage(e.devicePanelIndex));
                device = e.device;
                panel = page ? page->findChild<CDeviceProfileUI*>() : nullptr;
                // The running light thread marks the end of the device's attach, so tests start
                // with the device fully set up.
                return panel && e.visible && device && abilityOf<LightingPart>(device)->lightThreadRunning();
            },
            kWaitMs));
        if (panel) {
            // The panel owns the dialogs; the raw pointer lets the tests set the next path and
            // read the filter.
            auto prepared = std::make_unique<PreparedDialogs>();
            dialogs = prepared.get();
            panel->setFileDialogs(std::move(prepared));
            // The profile folder that store() reads, the same one the device's profiles live in.
            folder = deviceDataFolder(home.path() + "data", device->kindName());
        }
        return panel;
    }

    template <class T>
    T* control(CDeviceProfileUI* panel, const char* name) {
        T* found = panel->findControlAs<T>(QLatin1String(name));
        // EXPECT so the helper can return; a missing control then fails at the caller's use of
        // null.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(CDeviceProfileUI* panel, const char* name) { control<QPushButton>(panel, name)->click(); }
    QStringList rows(CDeviceProfileUI* panel) {
        QStringList names;
        auto* combo = control<QComboBox>(panel, "device_profile_combo");
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    }
    // The list as another process (v38ctl) sees it.
    ProfileList store() {
        ProfileList list;
        list.setFolders(folder, "");
        return list;
    }
    std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        for (const ProfileListEntry& e : store().readList().entries)
            names.push_back(e.name);
        return names;
    }
    // Chooses a row with the keyboard, as a person would, and waits until it reached the device.
    void choose(CDeviceProfileUI* panel, int row) {
        auto* combo = control<QComboBox>(panel, "device_profile_combo");
        // One arrow press per row, as the panel sees a change at each step; settle then waits for
        // the last apply.
        while (combo->currentIndex() < row)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > row)
            QTest::keyClick(combo, Qt::Key_Up);
        settle(panel);
    }
    // Waits until the apply timer has fired and the device writes asked for are reported back.
    void settle(CDeviceProfileUI* panel) {
        auto* combo = control<QComboBox>(panel, "device_profile_combo");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Both conditions are needed: the timer has fired, and every write it asked for
                // has answered.
                return !window->isTimerActive(combo, CDeviceProfileUI::kApplyTimer) &&
                       panel->pendingApplies() == 0;
            },
            kWaitMs));
    }
    // Gives profile row its own lighting effect and brightness in its file.
    void setLighting(int row, int effect, int brightness) {
        // The file is edited directly, so the lighting reaches the device only when that profile
        // is applied.
        const std::string path = store().profileFilePath(row);
        Json::Value document = loadJsonFile(path);
        document["Device"][0]["LightInfo"]["SelectItem"] = effect;
        document["Device"][0]["LightInfo"]["Light"] = brightness;
        ASSERT_TRUE(writeJsonFile(path, document));
    }
    // The pad's slot 0 record: effect code and brightness.
    std::pair<int, int> padRecord() {
        // Slot 0's record begins the settings region; byte 1 holds the effect code and byte 2 the
        // brightness.
        std::vector<uint8_t> bytes =
            backend->firmware(sim::Identity::MousePad)->memory(sim::MemoryRegion::Settings, 0, 3);
        return {bytes[1], bytes[2]};
    }
    int padEffectCode(int effect) {
        // The cast holds only after a mouse pad was plugged; the list maps an effect index to the
        // code the pad stores.
        return static_cast<CZelvixMousePadDevice*>(device)->lightValueList()[static_cast<size_t>(effect)];
    }

    test::TempFolder home;
    std::optional<std::string> previousHome;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<DeviceListBinding> binding;
    CZelvixUSBDevice* device = nullptr;
    DevicePage* page = nullptr;
    PreparedDialogs* dialogs = nullptr;
    std::string folder;
};

// Another process adds a profile the panel has not shown yet: the panel's add must append after it,
// not write over it at the row count the combo box knew.
TEST_F(DeviceProfileUITest, ListChangesLandInTheStoreAndTheComboShowsTheStore) {
    CDeviceProfileUI* panel = plug(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(rows(panel), QStringList{"profile1"});
    EXPECT_EQ(panel->profileNameText(), "profile1");
    EXPECT_EQ(abilityOf<ProfileAbility>(device)->profileName(), panel->currentProfileId().toStdString());

    // A second list on the same folder adds profile2 to the store without the panel knowing.
    ProfileList other = store();
    ASSERT_EQ(other.loadProfileList(), kProfileDone);
    ASSERT_EQ(other.addProfile(), kProfileDone);
    // The panel's add appends profile3 after profile2 and reloads the combo from the store.
    click(panel, "device_add_btn");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"profile1", "profile2", "profile3"}));
    EXPECT_EQ(rows(panel), (QStringList{"profile1", "profile2", "profile3"}));
    // The current profile stays the selected one.
    EXPECT_EQ(panel->selectedIndex(), 0);

    // The copy is of the selected profile1 and is appended with " copy".
    click(panel, "device_copy_btn");
    EXPECT_EQ(rows(panel), (QStringList{"profile1", "profile2", "profile3", "profile1 copy"}));
    EXPECT_EQ(storedNames().back(), "profile1 copy");

    // Rename with the name field: done, a name taken (another letter case), a blank name.
    auto* edit = control<QLineEdit>(panel, "device_profile_name_edit");
    edit->setText("Game");
    // Save renames the selected row, both in the combo and in the profile file's profilename.
    click(panel, "device_profile_edit_save_btn");
    EXPECT_EQ(rows(panel).front(), "Game");
    EXPECT_EQ(loadJsonFile(store().profileFilePath(0))["profilename"].asString(), "Game");
    struct Refusal {
        const char* name;
        const char* message;
    };
    // PROFILE3 clashes with profile3 ignoring case and gets message_text_5; a blank name gets
    // message_text_25; the name stays Game either way.
    for (const Refusal& r : {Refusal{"PROFILE3", "message_text_5"}, Refusal{"   ", "message_text_25"}}) {
        edit->setText(r.name);
        BoxAnswer box;
        click(panel, "device_profile_edit_save_btn");
        EXPECT_EQ(box.text(), textOf(r.message)) << r.name;
        EXPECT_EQ(rows(panel).front(), "Game") << r.name;
    }
    // Waits for any apply so the test ends with no device write in flight.
    settle(panel);
}

TEST_F(DeviceProfileUITest, ChoosingAProfileWritesItToTheDeviceAndResetWritesTheDefaults) {
    CDeviceProfileUI* panel = plug(sim::Identity::MousePad, kKindIndexMousePad);
    ASSERT_NE(panel, nullptr);
    // Adds profile2, so row 1 exists for the lighting edit below.
    click(panel, "device_add_btn");
    setLighting(1, 2, 3);
    // Applying row 1 writes effect 2 at brightness 3 to the pad and stores 1 as the selection.
    choose(panel, 1);
    EXPECT_EQ(padRecord(), std::make_pair(padEffectCode(2), 3));
    EXPECT_EQ(store().readList().storedSelection, 1);
    EXPECT_EQ(panel->profileNameText(), "profile2");
    EXPECT_EQ(abilityOf<ProfileAbility>(device)->profileName(), panel->currentProfileId().toStdString());

    // Reset asks first; cancelled, nothing changes.
    {
        // The box is cancelled, so the pad keeps row 1's lighting.
        BoxAnswer box("cancel_btn");
        click(panel, "device_reset_btn");
        EXPECT_EQ(box.text(), textOf("message_text_22"));
    }
    settle(panel);
    EXPECT_EQ(padRecord(), std::make_pair(padEffectCode(2), 3));
    {
        BoxAnswer box("confirm_btn");
        click(panel, "device_reset_btn");
        EXPECT_TRUE(box.text().has_value());
    }
    settle(panel);
    // A confirmed reset writes the default profile's effect and brightness to the pad, and the
    // list keeps both rows.
    const Json::Value defaults = loadJsonFile(defaultProfilePath(resourceFolder(), "MousePad"));
    const Json::Value& light = defaults["Device"][0]["LightInfo"];
    EXPECT_EQ(padRecord(),
              std::make_pair(padEffectCode(light["SelectItem"].asInt()), light["Light"].asInt()));
    EXPECT_EQ(rows(panel), (QStringList{"profile1", "profile2"}));
}

// The deleted profile must not stay loaded: its next save would bring its file back.
TEST_F(DeviceProfileUITest, DeletingSwitchesTheDeviceToTheNewSelection) {
    CDeviceProfileUI* panel = plug(sim::Identity::MousePad, kKindIndexMousePad);
    ASSERT_NE(panel, nullptr);
    click(panel, "device_add_btn");
    // Each row gets its own lighting, so the pad record shows which profile the device loaded.
    setLighting(0, 3, 1);
    setLighting(1, 2, 3);
    choose(panel, 1);
    const std::string deletedFile = store().profileFilePath(1);
    ASSERT_TRUE(std::filesystem::exists(deletedFile));

    // Deleting the selected row 1 selects row 0 and applies it, so its lighting, effect 3 at
    // brightness 1, reaches the pad.
    click(panel, "device_sub_btn");
    settle(panel);
    EXPECT_EQ(rows(panel), QStringList{"profile1"});
    EXPECT_EQ(panel->selectedIndex(), 0);
    EXPECT_EQ(abilityOf<ProfileAbility>(device)->profileName(), panel->currentProfileId().toStdString());
    EXPECT_EQ(padRecord(), std::make_pair(padEffectCode(3), 1));
    // The device saves its profile, as every settings change does.
    page->jobs().post([this] { abilityOf<ProfileAbility>(device)->saveProfile(); });
    page->jobs().waitIdle();
    EXPECT_FALSE(std::filesystem::exists(deletedFile));

    // The last profile stays.
    click(panel, "device_sub_btn");
    // With one profile left, a delete leaves the list as it was.
    EXPECT_EQ(rows(panel), QStringList{"profile1"});
}

TEST_F(DeviceProfileUITest, ImportAndExportGoThroughTheDialogsAndRefuseBadFiles) {
    CDeviceProfileUI* panel = plug(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    // Either letter case of the extension; the export takes the path as given.
    dialogs->next = home.file("game.JSON");
    click(panel, "device_export_btn");
    EXPECT_EQ(dialogs->filterText, "Profile Files(*.json)");
    EXPECT_EQ(loadJsonFile(dialogs->next)["profilename"].asString(), "profile1");
    // The same path is imported; the new row is named game after the file, not after its
    // profilename.
    click(panel, "device_import_btn");
    EXPECT_EQ(rows(panel), (QStringList{"profile1", "game"}));

    struct Bad {
        const char* what;
        std::string content;
        const char* message;
    };
    for (const Bad& bad : {Bad{"not JSON", "{ nothing", "profile_bad_file_text"},
                           Bad{"no profile names", R"({"Device": []})", "profile_bad_file_text"}}) {
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // before the import reads it.
        std::ofstream(home.file("bad.json")) << bad.content;
        dialogs->next = home.file("bad.json");
        BoxAnswer box;
        click(panel, "device_import_btn");
        EXPECT_EQ(box.text(), textOf(bad.message)) << bad.what;
        EXPECT_EQ(rows(panel), (QStringList{"profile1", "game"})) << bad.what;
    }
    {
        // An export into a folder that does not exist is refused with message_text_5.
        dialogs->next = home.file("missing/folder/out.json");
        BoxAnswer box;
        click(panel, "device_export_btn");
        EXPECT_EQ(box.text(), textOf("message_text_5"));
    }
    // A cancelled dialog does nothing.
    dialogs->next.clear();
    click(panel, "device_import_btn");
    click(panel, "device_export_btn");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"profile1", "game"}));
    settle(panel);
}

TEST_F(DeviceProfileUITest, AFailedWriteToTheDeviceIsShown) {
    CDeviceProfileUI* panel = plug(sim::Identity::MousePad, kKindIndexMousePad);
    ASSERT_NE(panel, nullptr);
    click(panel, "device_add_btn");
    sim::FaultRule rule;
    std::string error;
    // The spec is parsed into a rule before the backend gets it.
    ASSERT_TRUE(sim::parseFaultSpec("6=status-fe", rule, error)) << error;
    // The record's write (command 6) is refused.
    backend->addFault(rule);
    // The box object exists before the apply, whose failure shows a box once the write is refused.
    BoxAnswer box;
    choose(panel, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.text().has_value(); }, kWaitMs));
    // Only the text before %d is compared, since the box fills in a number there, and no raw
    // placeholder may remain.
    EXPECT_TRUE(box.text()->startsWith(textOf("profile_apply_failed_text").section("%d", 0, 0)));
    EXPECT_FALSE(box.text()->contains("%d"));
}

TEST_F(DeviceProfileUITest, TheMenuFoldsAndThePadPageHidesTheTabsItHasNoPanelsFor) {
    CDeviceProfileUI* panel = plug(sim::Identity::MousePad, kKindIndexMousePad);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isProfileMenuShown());
    // The spread button folds and unfolds the profile menu.
    click(panel, "profile_fun_spread_btn");
    EXPECT_FALSE(panel->isProfileMenuShown());
    click(panel, "profile_fun_spread_btn");
    EXPECT_TRUE(panel->isProfileMenuShown());

    // The pad page hides the tabs it has no panels for and keeps its lighting tab.
    for (const char* tab : {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"})
        EXPECT_TRUE(page->findChild<QPushButton*>(tab)->isHidden()) << tab;
    EXPECT_FALSE(page->findChild<QPushButton*>("deng_Op_tab")->isHidden());
    // Tab 5 is the lighting tab, checked in place of the key tab.
    panel->selectTab(5);
    EXPECT_TRUE(page->findChild<QPushButton*>("deng_Op_tab")->isChecked());
    EXPECT_FALSE(page->findChild<QPushButton*>("key_Op_tab")->isChecked());

    // Every button can be reached by keyboard and says what it does.
    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << button->objectName().toStdString();
    }
}

TEST(QtFileDialogsFilter, MatchesTheExtensionInEitherLetterCase) {
    // The filter keeps the "Profile Files(" label in front of its pattern.
    const QString filter = caseInsensitiveNameFilter(kProfileFileFilter);
    EXPECT_TRUE(filter.startsWith("Profile Files("));
    // The pattern is the text after the first '(' with the final ')' cut off; "Profile
    // Files(*.json)" would give "*.json".
    const QString pattern = filter.section('(', 1).chopped(1);
    // The wildcard pattern becomes a regular expression that must match the whole name.
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern));
    for (const char* name : {"a.json", "b.JSON", "c.Json"})
        EXPECT_TRUE(match.match(name).hasMatch()) << name;
    // d.jsonx has extra letters after the extension, and json has no dot, so neither matches.
    for (const char* name : {"d.jsonx", "e.txt", "json"})
        EXPECT_FALSE(match.match(name).hasMatch()) << name;
}

} // namespace
} // namespace v38
