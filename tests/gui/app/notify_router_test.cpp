/*
 * Tests check the notify router's built-in route table, then use a fixture whose route actions
 * append to a shared log to trace how a notification's type and sender name pick the actions that
 * run. Further tests drive a created window to see what its routed controls do to their neighbours
 * and to the virtual devices. The desktop settings lookup is tested last with a stub that resolves
 * only the program names it is given.
 */
#include "gui/app/main_wnd_fixture.h"

#include "gui/app/desktop_settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <set>

namespace v38 {
namespace {

TEST(NotifyRouter, TheTableHasOneRowPerNameAndType) {
    NotifyRouter router;
    const std::set<std::string> types{
        "click",    "selectchanged", "valuechanged", "movevaluechanged", "itemselect", "killfocus",
        "setfocus", "itemactivate",  "colorchanged", "click_select_end", "timer",      "dbclick",
        "menu",     "return"};
    std::set<std::string> seen;
    for (const NotifyRoute& route : router.routes()) {
        // Every row's type must be one of the fourteen notification types listed above, and every
        // row must carry an action.
        EXPECT_TRUE(types.count(route.type)) << route.type;
        EXPECT_NE(route.action, nullptr);
        const std::string name = route.name;
        // A row is Indexed exactly when its name ends in an underscore, so "key_" is a prefix row
        // while "key_64" would be a plain one.
        EXPECT_EQ(route.match == RouteMatch::Indexed, !name.empty() && name.back() == '_') << name;
        // Names are lowercased for the key, so two rows for the same type that differ only in case
        // count as duplicates.
        std::string key =
            std::string(route.type) + "/" + QString::fromLatin1(route.name).toLower().toStdString();
        EXPECT_TRUE(seen.insert(key).second) << key;
    }
    std::set<std::string> items;
    // Menu items must be unique in the same case-insensitive way.
    for (const MenuRoute& route : router.menuRoutes())
        EXPECT_TRUE(items.insert(QString::fromLatin1(route.item).toLower().toStdString()).second)
            << route.item;
}

class RouterTest : public MainWndTest {
protected:
    // Route actions are plain function pointers in a constexpr table, so they cannot capture the
    // fixture; they reach the per-test calls vector through this static pointer, which SetUp sets.
    static inline std::vector<std::string>* log = nullptr;
    static void logIndexed(CMainWnd&, const Notification& n, int index) {
        log->push_back("indexed " + n.senderName().toStdString() + " " + std::to_string(index));
    }
    static void logPlain(CMainWnd&, const Notification& n, int) {
        log->push_back("plain " + n.senderName().toStdString());
    }

    void SetUp() override {
        MainWndTest::SetUp();
        log = &calls;
    }
    // Raises a notification from a stand-in control of that name.
    void raise(NotifyRouter& router, const QString& type, const QString& name) {
        // The sender lives only for the dispatch call, so an action must not keep its pointer.
        QWidget sender;
        sender.setObjectName(name);
        router.dispatch(*window, Notification{type, &sender, 0, 0});
    }
    std::vector<std::string> calls;
};

TEST_F(RouterTest, IndexedRowsRunFirstThenPlainOnesAndExactCaseRowsKeepTheCase) {
    static constexpr NotifyRoute kRows[] = {
        {"click", "Profile_fun_spread_btn", RouteMatch::ExactCase, logPlain},
        {"click", "a_1", RouteMatch::Plain, logPlain},
        {"click", "a_", RouteMatch::Indexed, logIndexed},
        {"click", "key_", RouteMatch::Indexed, logIndexed},
    };
    NotifyRouter router;
    router.addRoutes(kRows);
    // "A_1" matches the "a_" index row, with the digits after the prefix giving index 1, and the
    // "a_1" plain row case-insensitively; the indexed call is logged first.
    raise(router, "click", "A_1");
    // A suffix that is not a number, as "abc", gives index 0.
    raise(router, "click", "key_abc");
    raise(router, "selectchanged", "key_4"); // no row for this type
    // The ExactCase row ignores this lowercase spelling, so only the next raise logs.
    raise(router, "click", "profile_fun_spread_btn");
    raise(router, "click", "Profile_fun_spread_btn");
    EXPECT_EQ(calls, (std::vector<std::string>{"indexed A_1 1", "plain A_1", "indexed key_abc 0",
                                               "plain Profile_fun_spread_btn"}));
}

TEST_F(RouterTest, EveryTypeButTimerIsWrittenToTheDebugStream) {
    NotifyRouter router;
    // The debug list is emptied so only this test's lines are compared.
    debug.clear();
    raise(router, "timer", "device_option");
    EXPECT_TRUE(debug.empty());
    raise(router, "click", "device_option");
    EXPECT_EQ(debug, std::vector<std::string>{"click device_option"});
}

TEST_F(RouterTest, TheDpiEditIsClampedAndMovesItsSlider) {
    createAndInit();
    auto* edit = window->findControlAs<QLineEdit>("pexal_DPI_edit_2");
    auto* slider = window->findControlAs<QSlider>("pexal_DPI_slider_2");
    ASSERT_TRUE(edit && slider);
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case& c :
         {Case{"50", "200"}, Case{"9000", "6500"}, Case{"1200", "1200"}, Case{"abc", "200"}}) {
        edit->setText(c.typed);
        window->sendNotify(edit, notify::kKillFocus);
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
        EXPECT_EQ(slider->value(), QString(c.shown).toInt()) << c.typed;
    }
    // Moving the slider writes its value back into its own edit only: the other DPI stage's edit
    // keeps 1600.
    slider->setValue(4321);
    window->sendNotify(slider, notify::kMoveValueChanged);
    EXPECT_EQ(edit->text(), "4321");
    EXPECT_EQ(window->findControlAs<QLineEdit>("pexal_DPI_edit_1")->text(), "1600");
}

TEST_F(RouterTest, TheLightSwitchTogglesItsTextAndTellsTheDevices) {
    createAndInit();
    auto* button = window->findControlAs<QPushButton>("control_light_status");
    // Each click flips lightControl between 0 and 1, swaps the button's textid, and sends the new
    // state to the keyboard, which records 0 then 1.
    button->click();
    EXPECT_EQ(window->lightControl(), 0);
    EXPECT_EQ(button->property("textid").toString(), "不控制灯光");
    button->click();
    EXPECT_EQ(window->lightControl(), 1);
    EXPECT_EQ(button->property("textid").toString(), "控制灯光");
    EXPECT_EQ(keyboard.light, (std::vector<int>{0, 1}));
}

TEST_F(RouterTest, WindowButtonsHideCloseAndReachTheDeviceList) {
    createAndInit();
    fireLayoutTimer();
    std::vector<int> scrolls;
    // The device list's scroll hook is replaced with a recorder so the step each arrow button
    // passes can be seen.
    window->deviceList.scrollEntries = [&](int step) { scrolls.push_back(step); };
    window->findControlAs<QPushButton>("device_select_prev")->click();
    window->findControlAs<QPushButton>("device_select_next")->click();
    EXPECT_EQ(scrolls, (std::vector<int>{-1, 1}));

    // The no-device button only hides the window, while the close button also hides the keyboard
    // side once and closes the window.
    window->findControlAs<QPushButton>("nodevice_ok_btn")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isClosed());

    window->show();
    window->findControlAs<QPushButton>("closebtn")->click();
    EXPECT_EQ(keyboard.hidden, std::vector<int>{1});
    EXPECT_TRUE(window->isClosed());
}

TEST(DesktopSettings, TheFirstSettingsProgramPresentIsUsed) {
    // The lookup returns a /usr/bin path for the named programs and an empty string for any other.
    auto only = [](std::set<QString> present) {
        return
            [present](const QString& name) { return present.count(name) ? "/usr/bin/" + name : QString(); };
    };
    EXPECT_EQ(desktopSettingsCommand(kKeyboardSettings, only({"gnome-control-center"})),
              (QStringList{"/usr/bin/gnome-control-center", "keyboard"}));
    EXPECT_EQ(desktopSettingsCommand(kMouseSettings, only({"systemsettings"})),
              (QStringList{"/usr/bin/systemsettings", "kcm_mouse"}));
    // With both Xfce tools present, the mouse kind picks the mouse tool, run without an argument.
    EXPECT_EQ(
        desktopSettingsCommand(kMouseSettings, only({"xfce4-keyboard-settings", "xfce4-mouse-settings"})),
        (QStringList{"/usr/bin/xfce4-mouse-settings"}));
    EXPECT_TRUE(desktopSettingsCommand(kKeyboardSettings, only({})).isEmpty());
    // Kind 2 gives an empty command even though a program is present.
    EXPECT_TRUE(desktopSettingsCommand(2, only({"gnome-control-center"})).isEmpty());
}

} // namespace
} // namespace v38
