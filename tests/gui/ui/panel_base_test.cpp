#include "gui/ui/panel_base.h"
#include "gui/ui/test_window.h"

#include <QLayout>
#include <QPushButton>
#include <QTest>

namespace v38 {
namespace {

// A panel on its test layout (a button "Sub_Btn" and a palette) that records what its rows run.
class TestPanel : public PanelBase {
public:
    TestPanel(QWidget* parent, std::span<const Route<TestPanel>> rows) : PanelBase(parent) {
        EXPECT_TRUE(loadLayout("XML\\TestPanel.xml"));
        addRoutes(rows);
        if (parent && parent->layout())
            parent->layout()->addWidget(this);
    }
    std::vector<Seen> seen;

protected:
    QWidget* createControl(const QString& className, QWidget* parent) override {
        return className == "TestPalette" ? new TestPalette(parent) : nullptr;
    }
};

void record(TestPanel& panel, const Notification& n, int index) {
    panel.seen.push_back({n.type, n.senderName(), index, 0});
}

constexpr Route<TestPanel> kPanelRows[] = {
    {"click", "sub_btn", RouteMatch::Plain, record},
    {"click", "key_", RouteMatch::Indexed, record},
    {"timer", "sub_btn", RouteMatch::Plain, record},
    {"colorchanged", "palette", RouteMatch::Plain, record},
};
constexpr Route<TestPanel> kInnerRows[] = {
    {"click", "sub_btn", RouteMatch::Plain, record},
};

QPushButton* addButton(PanelBase* panel, const char* name) {
    auto* button = new QPushButton(panel);
    button->setObjectName(name);
    panel->layout()->addWidget(button);
    panel->attachControls(button);
    return button;
}

class PanelBaseTest : public TestSkinFixture {
protected:
    void SetUp() override {
        TestSkinFixture::SetUp();
        ASSERT_TRUE(window.loadLayout("TestLayout"));
        first = new TestPanel(window.root(), kPanelRows);
        second = new TestPanel(window.root(), kPanelRows);
        window.attachControls(first);
        window.attachControls(second);
        window.show();
        QCoreApplication::processEvents();
        window.take();
    }
    TestWindow window;
    TestPanel* first = nullptr;
    TestPanel* second = nullptr;
};

TEST_F(PanelBaseTest, LookupIsScopedToThePanel) {
    QWidget* mine = first->findControl("SUB_BTN");
    QWidget* theirs = second->findControlAs<QPushButton>("sub_btn");
    ASSERT_TRUE(mine && theirs);
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(first->isAncestorOf(mine));
    EXPECT_TRUE(second->isAncestorOf(theirs));
    EXPECT_EQ(first->findControl("plain_btn"), nullptr); // the window's, not the panel's
    EXPECT_NE(window.findControl("plain_btn"), nullptr);
    EXPECT_EQ(PanelBase::enclosing(mine), first);
    EXPECT_EQ(PanelBase::enclosing(window.findControl("plain_btn")), nullptr);
    EXPECT_EQ(first->hostWindow(), &window);

    // A control added later is found once attached, and raises notifications through the window.
    EXPECT_EQ(first->findControl("late_btn"), nullptr);
    QPushButton* late = addButton(first, "late_btn");
    EXPECT_EQ(first->findControl("Late_Btn"), late);
    EXPECT_EQ(second->findControl("late_btn"), nullptr);
    late->click();
    EXPECT_EQ(window.take(), (std::vector<Seen>{{"click", "late_btn", 0, 0}}));
}

TEST_F(PanelBaseTest, APanelHandlesItsOwnControlsAndPassesTheRestToTheWindow) {
    first->findControlAs<QPushButton>("sub_btn")->click();
    EXPECT_EQ(first->seen, (std::vector<Seen>{{"click", "Sub_Btn", 0, 0}}));
    EXPECT_TRUE(second->seen.empty());
    EXPECT_TRUE(window.take().empty());

    // The same name in the window's own sub-layout is the window's.
    qobject_cast<QPushButton*>(window.findControl(window.findControl("sub_a"), "sub_btn"))->click();
    EXPECT_EQ(window.take(), (std::vector<Seen>{{"click", "Sub_Btn", 0, 0}}));

    // Unhandled by the panel: the window sees it, and a panel's own "closebtn" is not the title bar's.
    addButton(second, "closebtn")->click();
    EXPECT_EQ(window.take(), (std::vector<Seen>{{"click", "closebtn", 0, 0}}));
    EXPECT_FALSE(window.isClosed());

    // So do a program control's own notifications, and timers of a panel's controls.
    auto* palette = dynamic_cast<TestPalette*>(second->findControl("palette"));
    ASSERT_NE(palette, nullptr);
    palette->pick(0xff102030);
    window.setTimer(second->findControl("sub_btn"), 4, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->seen.size() >= 2; }, 2000));
    EXPECT_EQ(second->seen,
              (std::vector<Seen>{{"colorchanged", "palette", 0, 0}, {"timer", "Sub_Btn", 0, 0}}));
    EXPECT_TRUE(window.take().empty());
    EXPECT_EQ(first->seen.size(), 1u);
}

TEST_F(PanelBaseTest, ANestedPanelIsAskedFirstThenThePanelsAroundIt) {
    auto* inner = new TestPanel(first, kInnerRows);
    window.attachControls(inner);
    QPushButton* key = addButton(inner, "key_3");
    inner->findControlAs<QPushButton>("sub_btn")->click();
    key->click();
    EXPECT_EQ(inner->seen, (std::vector<Seen>{{"click", "Sub_Btn", 0, 0}}));
    EXPECT_EQ(first->seen, (std::vector<Seen>{{"click", "key_3", 3, 0}}));
    EXPECT_TRUE(window.take().empty());
    // The outer panel's lookup covers its nested panel; the inner one's does not reach out.
    EXPECT_EQ(first->findControl("key_3"), key);
    EXPECT_EQ(inner->findControl("sub_btn"), inner->findControl("Sub_Btn"));
    EXPECT_NE(inner->findControl("sub_btn"), first->findControl("sub_btn"));
}

} // namespace
} // namespace v38
