// The macro panel on the real skin against the virtual keyboard: what recording and editing leave in
// the macro files, the profiles and the keyboard's macro memory.
#include "gui/macros/macro_control_ui.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/device_setup.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/profiles/json_file.h"
#include "gui/macros/macro_step_row.h"
#include "gui/ui/window_base.h"
#include "sim/device_layout.h"
#include "sim/keyboard_firmware.h"
#include "sim/virtual_hid_backend.h"

#include "core/platform/temp_folder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>

namespace v38 {
namespace {

// Both ids name the profile files and the profile list entries written in SetUp; the first is also
// the device's current profile.
constexpr const char* kProfileIds[] = {"2024_01_01_00_00_00_001", "2024_01_01_00_00_00_002"};
// Linux key codes.
constexpr int kKeyA = 30, kKeyB = 48;

// The window the panel sits in, with the device list recording disables.
class HostWindow : public WindowBase {
public:
    QString windowClassName() const override { return "MacroHost"; }
};

// Builds a temporary keyboard profile folder, plugs the simulated keyboard, attaches a real
// keyboard device to it, and shows the macro panel in a host window beside an empty widget named
// as the device list.
class MacroPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // folder() is home/keyboard/, and it has to exist before any profile file is written into
        // it.
        std::filesystem::create_directories(folder());
        // Two profiles; key 0 plays macro 0 so the macro image holds it, key 1 plays macro 2.
        for (const char* id : kProfileIds) {
            // Each profile starts from the shipped default keyboard profile, so only the two key
            // assignments differ from the defaults.
            Json::Value profile = loadJsonFile(std::string(V38_SOURCE_DIR) + "/DefaultData/keyboard.Json");
            profile["Device"][0]["KeyList"][0]["Assignment"] = 0x700000;
            profile["Device"][0]["KeyList"][1]["Assignment"] = 0x710203;
            ASSERT_TRUE(writeJsonFile(folder() + id + ".Json", profile));
        }
        // ProfileList.ini maps the names p0 and p1 to the two ids and selects the first.
        Json::Value list;
        for (int i = 0; i < 2; ++i) {
            list["profilelist"][i]["profilename"] = "p" + std::to_string(i);
            list["profilelist"][i]["profileUUID"] = kProfileIds[i];
        }
        list["profileselect"] = 0;
        ASSERT_TRUE(writeJsonFile(folder() + "ProfileList.ini", list));

        backend = std::make_shared<sim::VirtualHidBackend>();
        ASSERT_TRUE(backend->plug(sim::Identity::Keyboard));
        // Kept so the tests can read the keyboard's macro memory directly, bypassing the device
        // class.
        firmware =
            std::dynamic_pointer_cast<sim::KeyboardFirmware>(backend->firmware(sim::Identity::Keyboard));
        // The device's folders point at the temporary home and the source tree, and its current
        // profile is the first id.
        DeviceSetup setup = deviceSetupOf(kKindIndexKeyboard, SupportedInterface{});
        setup.backend = backend;
        setup.folders = {home.path(), std::string(V38_SOURCE_DIR) + "/"};
        setup.currentProfileName = kProfileIds[0];
        device = std::make_unique<CZelvixKeyboardDevice>(std::move(setup));
        // The cable route to the simulated keyboard's command path must be open before the attach
        // below reads the layout.
        ASSERT_TRUE(
            device->commandLink().openRoute(LinkRoute::Cable, sim::commandPath(sim::Identity::Keyboard), 1));
        // Read on the device's queue, as the device's session does at attach.
        int attached = 0;
        // The lambda writes attached by reference, so waitIdle must return before the assertion
        // reads it.
        jobs.post([&] { attached = device->attachLayout(); });
        jobs.waitIdle();
        ASSERT_EQ(attached, kLinkOk);

        // The layout, the device widget and the panel are all Qt children of host, which deletes
        // whatever TearDown leaves.
        auto* layout = new QVBoxLayout(&host);
        devices = new QWidget(&host);
        devices->setObjectName("device_select_layout");
        layout->addWidget(devices);
        // The panel shares the fixture's job queue and the manual clock, so recorded delays come
        // only from clock.advance calls.
        panel = new CMacroControlUI(DevicePanelContext{nullptr, kKindIndexKeyboard, device.get(), &jobs},
                                    clock, &host);
        layout->addWidget(panel);
        host.attachControls(&host);
        // Every question the panel asks is appended to asked, and the reply comes from answer, so
        // a test can decline one question by its text.
        panel->setAsk([this](const QString& text, bool, int) {
            asked.push_back(text);
            return answer(text);
        });
        // Showing the window and processing events creates the window handle that key() sends to.
        host.resize(1000, 400);
        host.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The queue stops before the panel is deleted, so no posted job runs against a panel that
        // is gone.
        jobs.stop();
        delete panel;
    }

    // The trailing slash lets a file name be appended directly, as in id + ".Json".
    std::string folder() { return home.path() + "keyboard/"; }
    template <class T = QWidget>
    T* control(const char* name) {
        // Returns null when the panel has no control of that name and type.
        return panel->findControlAs<T>(QLatin1String(name));
    }
    void click(const char* name) {
        auto* button = control<QPushButton>(name);
        // ASSERT in a void helper only leaves the helper, not the test; the streamed name tells
        // which button was missing.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The keys the window would hand the hook: native scan codes are Linux codes + 8.
    void key(int linuxKey, bool press) {
        // The key code is Key_unknown with no text, so only the native scan code identifies the
        // key: kKeyA (30) goes out as 38.
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                        static_cast<quint32>(linuxKey + 8), 0, 0);
        // Sent to the top-level QWindow, as a real key arrives, not to whichever widget has focus.
        QCoreApplication::sendEvent(panel->window()->windowHandle(), &event);
    }
    void settle() {
        // The device queue drains first, then Qt events run, so results that finished jobs post
        // back are handled before a check.
        jobs.waitIdle();
        QCoreApplication::processEvents();
    }
    std::vector<MacroEvent> stored(int index) {
        // A fresh store reads from disk, so the steps are what the macro file holds, not what the
        // panel keeps in memory.
        MacroStore store;
        store.setFolder(folder());
        MacroDocument document;
        // EXPECT rather than ASSERT because the helper returns a value; on failure it returns
        // whatever the document holds.
        EXPECT_EQ(store.loadSteps(index, document), kMacroDone);
        return document.events;
    }

    // Members are destroyed in reverse order, so the temporary folder outlives the device and the
    // queue goes before the device.
    test::TempFolder home;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::shared_ptr<sim::KeyboardFirmware> firmware;
    std::unique_ptr<CZelvixKeyboardDevice> device;
    DeviceJobQueue jobs;
    ManualClock clock;
    HostWindow host;
    QWidget* devices = nullptr;
    CMacroControlUI* panel = nullptr;
    std::vector<QString> asked;
    // Replies 1 to every question until a test replaces it.
    std::function<int(const QString&)> answer = [](const QString&) { return 1; };
};

TEST_F(MacroPanelTest, RecordingWithMeasuredDelaysReachesTheFileAndTheKeyboard) {
    EXPECT_EQ(panel->addMacro(), "macro_1");
    ASSERT_EQ(panel->selectedMacroIndex(), 0);
    // While recording, the name tab, the step editor, the record button and the device list are
    // all unavailable.
    click("macro_btn_starredio");
    ASSERT_TRUE(panel->recording());
    EXPECT_FALSE(control("macro_name_tab")->isEnabled());
    EXPECT_FALSE(control("macro_tab_macroaction_edit")->isEnabled());
    EXPECT_TRUE(control("macro_btn_starredio")->isHidden());
    EXPECT_FALSE(devices->isEnabled());

    const std::pair<int, bool> events[] = {
        {kKeyA, true}, {kKeyA, true}, {kKeyA, false}, {kKeyB, true}, {kKeyB, false}};
    // Each gap is waited before its event, so the events land at 100, 120, 150, 350 and 380 ms.
    const int gaps[] = {100, 20, 30, 200, 30};
    for (size_t i = 0; i < std::size(events); ++i) {
        clock.advance(std::chrono::milliseconds(gaps[i]));
        key(events[i].first, events[i].second); // the second press of A is auto-repeat
    }
    // Five events give four steps, because the repeated press of A adds no row.
    ASSERT_EQ(panel->stepList()->count(), 4);
    // The click that stops the recording is not a step.
    click("macro_btn_stopredio");
    ASSERT_FALSE(panel->recording());
    EXPECT_TRUE(control("macro_name_tab")->isEnabled());
    EXPECT_TRUE(devices->isEnabled());
    settle();

    // Each step's delay is the time to the next kept step: press A at 100 to release A at 150
    // gives 50, 150 to 350 gives 200, 350 to 380 gives 30, and the last step gets 0; 0x04 and 0x05
    // are the HID usages of A and B.
    const std::vector<MacroEvent> expected = {{kStepKey, 0x04, true, 50},
                                              {kStepKey, 0x04, false, 200},
                                              {kStepKey, 0x05, true, 30},
                                              {kStepKey, 0x05, false, 0}};
    EXPECT_EQ(stored(0), expected);
    // Row styles follow the step: a key step takes the keyboard label style and a release takes
    // the up style.
    EXPECT_EQ(panel->stepRow(0)->nameLabel()->property("macroStyle").toString(),
              "macro_label_keyboard_style");
    EXPECT_EQ(panel->stepRow(1)->directionLabel()->property("macroStyle").toString(), "macro_label_up_style");

    // The image: one macro of four steps (count, two reserved bytes), each as delay (little-endian), step
    // code, usage.
    const std::vector<uint8_t> head = firmware->memory(sim::MemoryRegion::Macros, 0, 18);
    EXPECT_EQ(head[0], 0xAA);
    EXPECT_EQ(head[1], 0x55);
    // One macro is counted in the header.
    EXPECT_EQ(head[4], 1);
    // The macro's start is a little-endian 16-bit offset: bytes 0x40, 0x00 would give 64.
    const size_t offset = head[16] | head[17] << 8;
    // Four bytes of count, then four bytes per step; the delays match the file's, and presses
    // carry 0x8A where releases carry 0x0A.
    EXPECT_EQ(firmware->memory(sim::MemoryRegion::Macros, offset, 20),
              (std::vector<uint8_t>{4,    0,    0,  0, 50,   0,    0x8A, 0x04, 200,  0,
                                    0x0A, 0x04, 30, 0, 0x8A, 0x05, 0,    0,    0x0A, 0x05}));

    // With the recording stopped the keys are the window's again.
    key(kKeyA, true);
    // The step count is unchanged, so the key after stopping was not recorded.
    EXPECT_EQ(panel->stepList()->count(), 4);
}

TEST_F(MacroPanelTest, PausesAndDistancesAreStoredOnceWhenFinishedAndClamped) {
    panel->addMacro();
    // The menu entry stores two steps in the macro file without asking for a device write.
    panel->menuChosen("left_click"); // two steps with the fixed delay, no device write
    ASSERT_EQ(stored(0).size(), 2u);
    EXPECT_EQ(panel->deviceWritesAsked(), 0);

    QLineEdit* delay = panel->stepRow(0)->delayEdit();
    delay->setFocus();
    // Ctrl+A selects the old delay so the typed 70000 replaces it.
    QTest::keyClick(delay, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(delay, "70000");
    EXPECT_EQ(panel->deviceWritesAsked(), 0) << "no write while typing";
    // Return ends the edit: 70000 is clamped to 65535, the largest two-byte delay, stored, and one
    // write is asked.
    QTest::keyClick(delay, Qt::Key_Return);
    EXPECT_EQ(panel->deviceWritesAsked(), 1);
    EXPECT_EQ(delay->text(), "65535");
    // The value did not change since Return, so this finish asks for no second write.
    emit delay->editingFinished(); // focus lost after Return: nothing new to store
    EXPECT_EQ(panel->deviceWritesAsked(), 1);
    EXPECT_EQ(stored(0)[0].delay, 65535);

    // An empty pause is stored as 0 and shows 0.
    QLineEdit* second = panel->stepRow(1)->delayEdit();
    second->clear();
    // Emitted directly, since clearing the text alone does not finish the edit.
    emit second->editingFinished();
    EXPECT_EQ(second->text(), "0");
    EXPECT_EQ(stored(0)[1].delay, 0);
    EXPECT_EQ(panel->deviceWritesAsked(), 2);

    // 300 is above the limit, so it is clamped to 255; the new step goes after the selected row 1,
    // landing at index 2 with the fixed delay 50.
    auto* distance = control<QLineEdit>("mouse_x_left_edit");
    distance->setText("300");
    panel->stepList()->setCurrentRow(1);
    click("macro_inset_moveleftkey_btn");
    EXPECT_EQ(distance->text(), "255");
    const std::vector<MacroEvent> steps = stored(0);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2], (MacroEvent{kStepHorizontalMove, 255, true, 50}));
    EXPECT_EQ(panel->stepRow(2)->directionLabel()->text(), "255");
    EXPECT_EQ(panel->deviceWritesAsked(), 3);

    // Editor buttons: up moves the selected step, up on the first changes nothing.
    click("macro_btn_uptop");
    EXPECT_EQ(stored(0)[0].type, kStepHorizontalMove);
    // Capturing the count lets the no-op show as an unchanged write count.
    const int writes = panel->deviceWritesAsked();
    click("macro_btn_up");
    EXPECT_EQ(panel->deviceWritesAsked(), writes);
    // Lets the queued writes finish before TearDown stops the queue.
    settle();
}

TEST_F(MacroPanelTest, DeleteRepairsTheBindingsOfEveryProfileAfterBothConfirmations) {
    // The three macros are macro_1, macro_2 and macro_3 at indexes 0 to 2.
    for (int i = 0; i < 3; ++i)
        panel->addMacro();
    panel->selectMacro(2);
    // Declining the second question (keys are bound to macro 2) changes nothing.
    answer = [](const QString& text) { return text == "message_text_2" ? 0 : 1; };
    click("macro_btn_name_sub");
    EXPECT_EQ(asked, (std::vector<QString>{"message_text_4", "message_text_2"}));
    EXPECT_EQ(panel->findControlAs<QListWidget>("macro_name_list")->count(), 3);

    answer = [](const QString&) { return 1; };
    panel->selectMacro(1);
    asked.clear();
    // Only the first question is asked, because no key plays macro 1.
    click("macro_btn_name_sub");
    EXPECT_EQ(asked, (std::vector<QString>{"message_text_4"})) << "no key plays macro 1";
    auto* names = panel->findControlAs<QListWidget>("macro_name_list");
    ASSERT_EQ(names->count(), 2);
    // Deleting index 1 removes macro_2, so macro_3 moves to row 1.
    EXPECT_EQ(names->item(1)->text(), "macro_3");
    // After a deletion the selection goes back to the first macro.
    EXPECT_EQ(panel->selectedMacroIndex(), 0);
    for (const char* id : kProfileIds) {
        const Json::Value keys = loadJsonFile(folder() + id + ".Json")["Device"][0]["KeyList"];
        EXPECT_EQ(keys[0]["Assignment"].asInt(), 0x700000) << id;
        // Key 1 played macro 2, which is now index 1, so its binding goes from 0x710203 to
        // 0x710103 in both profiles, while key 0 on macro 0 is unchanged.
        EXPECT_EQ(keys[1]["Assignment"].asInt(), 0x710103) << id;
    }
    // The device reloads its key list on the queue, so it is read only after settling.
    settle();
    // The keyboard's own key list follows its profile.
    EXPECT_EQ(device->keyList()[1].assigned[1], 1);
}

} // namespace
} // namespace v38
