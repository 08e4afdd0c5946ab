/*
 * Tests the window base through TestWindow, whose take() returns and clears the notifications it
 * has seen and whose messages vector logs every window message. The cases cover how program layout
 * names map to files under the skin directory, how loaded layouts build controls and find them by
 * name without regard to case, when windowinit and windowsize are raised, control and window
 * timers, the message hook, modal runs and their close codes, the title bar's buttons, and texts
 * drawn from the current language.
 */
#include "gui/ui/test_window.h"

#include "gui/ui/language_texts.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace v38 {
namespace {

using WindowBaseTest = TestSkinFixture;

TEST_F(WindowBaseTest, LayoutPathsFollowTheProgramNames) {
    const QString skin = skinDir();
    // Backslashes become slashes under the skin directory, and a layout's ".xml" is replaced by
    // ".ui" or ".ui" is added when there is none; menu paths keep ".xml".
    EXPECT_EQ(layoutFilePath("XML_MAIN"), skin + "/XML_MAIN.ui");
    EXPECT_EQ(layoutFilePath("XML\\CustomControlXML\\DeviceProfile.xml"),
              skin + "/XML/CustomControlXML/DeviceProfile.ui");
    EXPECT_EQ(layoutFilePath("AboutWnd.xml"), skin + "/AboutWnd.ui");
    EXPECT_EQ(menuFilePath("XML\\Menus\\macro_action_menu.xml"), skin + "/XML/Menus/macro_action_menu.xml");
}

TEST_F(WindowBaseTest, BuildsTheLayoutWithTheFactoryAndFindsControlsWithoutRegardToCase) {
    TestWindow window;
    ASSERT_TRUE(window.loadLayout("TestLayout"));
    EXPECT_EQ(window.root()->objectName(), "root");
    // Asking for "PALETTE" finds the control named "palette", and the layout factory builds it as
    // a TestPalette.
    EXPECT_NE(dynamic_cast<TestPalette*>(window.findControl("PALETTE")), nullptr);
    // Sub-layouts keep the name the layout gives them; the same names repeat inside each.
    QWidget* subA = window.findControl("sub_a");
    QWidget* subB = window.findControl("Sub_B");
    ASSERT_TRUE(subA && subB);
    // The two-argument form searches only under the given sub-layout, so the same name gives a
    // different button in sub_a than in Sub_B.
    QWidget* buttonA = window.findControl(subA, "sub_btn");
    QWidget* buttonB = window.findControl(subB, "SUB_BTN");
    ASSERT_TRUE(buttonA && buttonB);
    EXPECT_NE(buttonA, buttonB);
    // plain_btn sits outside sub_a, so a search scoped to sub_a misses it.
    EXPECT_EQ(window.findControl(subA, "plain_btn"), nullptr);
    EXPECT_EQ(window.findControl("no_such_control"), nullptr);
    EXPECT_FALSE(TestWindow().loadLayout("NoSuchLayout"));
}

TEST_F(WindowBaseTest, WindowInitComesOnceFromTheEventLoopAndResizeRaisesWindowSize) {
    TestWindow window;
    ASSERT_TRUE(window.loadLayout("TestLayout"));
    // Clears whatever loading recorded, so the next check sees only what the event loop delivers.
    window.take();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // windowinit is queued rather than raised by loadLayout, and two turns of the loop still raise
    // it only once.
    EXPECT_EQ(window.take(), (std::vector<Seen>{{"windowinit", "root", 0, 0}}));
    window.show();
    QCoreApplication::processEvents();
    window.take();
    window.resize(500, 500);
    // No events are processed between resize() and take(), so windowsize is raised during the
    // resize call itself.
    EXPECT_EQ(window.take(), (std::vector<Seen>{{"windowsize", "root", 0, 0}}));
}

TEST_F(WindowBaseTest, ControlTimersRaiseTimerAndWindowTimersArriveAsMessages) {
    TestWindow window;
    ASSERT_TRUE(window.loadLayout("TestLayout"));
    QCoreApplication::processEvents();
    window.take();
    QWidget* label = window.findControl("label");
    window.setTimer(label, 7, 1);
    window.setTimer(label, 8, 1);
    // Timer 8 is killed before it can fire, so only timer 7 may appear.
    window.killTimer(label, 8);
    // A null control makes this a window timer, delivered as a message and not as a notification.
    window.setTimer(nullptr, 1011, 1);
    EXPECT_TRUE(window.isTimerActive(nullptr, 1011));
    QTest::qWait(30);
    // The control timer's id comes through as the notification's index.
    EXPECT_EQ(window.take(), (std::vector<Seen>{{"timer", "label", 7, 0}}));
    EXPECT_FALSE(window.isTimerActive(label, 7)); // one-shot
    bool sawTimer = false;
    for (const WindowMessage& message : window.messages)
        sawTimer |= message.id == msg::kTimer && message.wParam == 1011;
    EXPECT_TRUE(sawTimer);
}

TEST_F(WindowBaseTest, TheHookSeesMessagesFirstAndCanKeepThemFromTheBase) {
    TestWindow window;
    ASSERT_TRUE(window.loadLayout("TestLayout"));
    window.postMessage(3072, 1, 2, QString("data"));
    // postMessage only queues, so the hook sees nothing until the loop runs.
    EXPECT_TRUE(window.messages.empty());
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.back().id, 3072u);
    EXPECT_EQ(window.messages.back().data.toString(), "data");

    // With the hook claiming every message, kClose never reaches the base and the window stays
    // open.
    window.handleEverything = true;
    window.sendMessage(msg::kClose, 5);
    EXPECT_FALSE(window.isClosed());
    window.handleEverything = false;
    window.sendMessage(msg::kClose, 5);
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.closeCode(), 5);
    // Closing ends with kDestroy as the last message logged.
    EXPECT_EQ(window.messages.back().id, msg::kDestroy);
}

TEST_F(WindowBaseTest, AModalRunReturnsItsCloseCodeAndTheSystemCloseEndsOnlyThatWindow) {
    TestWindow owner;
    ASSERT_TRUE(owner.loadLayout("TestLayout"));
    owner.show();
    auto* dialog = new TestWindow;
    // Passing the dialog's own flags back keeps it a separate window while owner becomes its
    // parent.
    dialog->setParent(&owner, dialog->windowFlags());
    ASSERT_TRUE(dialog->loadLayout("TestLayout"));
    // A zero-delay timer runs only once showModal's loop is turning, so the close happens inside
    // the modal run and its code 1 becomes the result.
    QTimer::singleShot(0, dialog, [dialog] { dialog->closeWindow(1); });
    EXPECT_EQ(dialog->showModal(), 1);

    auto* second = new TestWindow;
    second->setParent(&owner, second->windowFlags());
    ASSERT_TRUE(second->loadLayout("TestLayout"));
    bool loopStillRunning = false;
    QTimer::singleShot(0, second, [second] { second->sendMessage(msg::kSysCommand, msg::kScClose); });
    // The system close command ends the modal run with code 0.
    EXPECT_EQ(second->showModal(), 0);
    // The application's own loop is untouched: a queued call still runs.
    QTimer::singleShot(0, [&loopStillRunning] { loopStillRunning = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(loopStillRunning);
    // Ending the nested run closed only the dialog; the owner is still open and shown.
    EXPECT_FALSE(owner.isClosed());
    EXPECT_TRUE(owner.isVisible());

    // The base's click handling closes on "closebtn".
    auto* third = new TestWindow;
    ASSERT_TRUE(third->loadLayout("TestLayout"));
    QTimer::singleShot(0, third, [third] { third->findControlAs<QPushButton>("closebtn")->click(); });
    EXPECT_EQ(third->showModal(), 0);
    EXPECT_TRUE(third->isClosed());
    // third has no parent, so it is deleted here; dialog and second are children of owner and go
    // with it.
    delete third;
}

TEST_F(WindowBaseTest, TheTitleBarsWindowButtonsWorkInEveryWindowAndOnlyThose) {
    TestWindow window;
    ASSERT_TRUE(window.loadLayout("TestLayout"));
    window.show();
    struct Case {
        const char* button;
        qintptr command;
        Qt::WindowStates state;
    };
    for (const Case& c : {Case{"minbtn", msg::kScMinimize, Qt::WindowMinimized},
                          Case{"maxbtn", msg::kScMaximize, Qt::WindowMaximized},
                          Case{"restorebtn", msg::kScRestore, Qt::WindowNoState}}) {
        // Cleared per case so each count covers only this button's click.
        window.messages.clear();
        window.findControlAs<QPushButton>(c.button)->click();
        const auto sent = std::count_if(window.messages.begin(), window.messages.end(),
                                        [](const WindowMessage& m) { return m.id == msg::kSysCommand; });
        EXPECT_EQ(sent, 1) << c.button;
        EXPECT_TRUE(std::any_of(window.messages.begin(), window.messages.end(), [&c](const WindowMessage& m) {
            return m.id == msg::kSysCommand && m.wParam == c.command;
        })) << c.button;
        // A click both sends exactly one kSysCommand carrying its command and leaves the window in
        // the matching state; "restorebtn" runs after "maxbtn" and brings it back to no state.
        EXPECT_EQ(window.windowState(), c.state) << c.button;
    }
    // A control elsewhere with a title-bar name is not the title bar.
    auto* stray = new QPushButton(window.findControl("sub_a"));
    stray->setObjectName("closebtn");
    window.attachControls(stray);
    // titleBarControl matches names without regard to case and returns the title bar's own button,
    // not the stray one inside sub_a.
    EXPECT_EQ(window.titleBarControl("CloseBtn"), window.findControl("closebtn"));
    EXPECT_NE(window.titleBarControl("closebtn"), stray);
    stray->click();
    // A click on the stray "closebtn" does not close the window.
    EXPECT_FALSE(window.isClosed());
    window.findControlAs<QPushButton>("closebtn")->click();
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.closeCode(), 0);
    // "label" is not a title-bar name, so nothing is returned even though the control exists.
    EXPECT_EQ(window.titleBarControl("label"), nullptr);
}

TEST_F(WindowBaseTest, TextsComeFromTheLanguageAndMissingOnesShowTheirId) {
    LanguageTexts& texts = LanguageTexts::current();
    ASSERT_TRUE(texts.load(skinDir() + "/lan_test.xml"));
    TestWindow window;
    ASSERT_TRUE(window.loadLayout("TestLayout"));
    // The label's text id is looked up in the loaded language.
    EXPECT_EQ(window.findControlAs<QLabel>("label")->text(), "Hello");
    EXPECT_EQ(window.findControlAs<QLabel>("missing_label")->text(), "no_such_text");
    // Loading new data replaces the texts, and reloadTexts applies them to controls that are
    // already built.
    ASSERT_TRUE(texts.loadFromData("<Language><Text id=\"hello_text\">Bonjour</Text></Language>"));
    window.reloadTexts();
    EXPECT_EQ(window.findControlAs<QLabel>("label")->text(), "Bonjour");
    EXPECT_FALSE(texts.loadFromData("<NotLanguage/>"));
    EXPECT_FALSE(texts.loadFromData("<Language><Text id=\"x\">unclosed"));
    // After failed loads no texts remain, not even the earlier "Bonjour", so every lookup falls
    // back to its id.
    EXPECT_EQ(texts.size(), 0);
    EXPECT_EQ(texts.text("anything"), "anything");
}

} // namespace
} // namespace v38
