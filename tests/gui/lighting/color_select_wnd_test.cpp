// The palette window on the real skin: the edits, the user userSlots and how it ends.
#include "gui/controls/colour_chooser.h"
#include "gui/lighting/color_select_wnd.h"
#include "gui/ui/notification.h"

#include "core/lighting/colour_option_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace v38 {
namespace {

class ColorSelectWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        userPath = dir.filePath(QString::fromLatin1(kColourOptionFileName));
        // Windows opened without paths of their own keep their file here.
        setenv("V38_DATA_HOME", dir.path().toUtf8().constData(), 1);
    }
    void TearDown() override { unsetenv("V38_DATA_HOME"); }
    // A window on the test's own colour file, initialised as when it is shown.
    std::unique_ptr<CColorSelectWnd> open(quint32 colour) {
        auto window = std::make_unique<CColorSelectWnd>();
        window->setOptionFilePaths(userPath, dir.filePath("missing-default.config"));
        EXPECT_TRUE(window->create());
        window->setCurrentColour(colour);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
    void type(CColorSelectWnd& window, const char* edit, const QString& text) {
        auto* control = window.findControlAs<QLineEdit>(edit);
        control->setText(text);
        window.sendNotify(control, notify::kKillFocus);
    }
    void select(CColorSelectWnd& window, const QString& name) {
        auto* option = window.findControlAs<QAbstractButton>(name);
        option->setChecked(true);
        window.sendNotify(option, notify::kSelectChanged);
    }

    QTemporaryDir dir;
    QString userPath;
};

TEST_F(ColorSelectWndTest, EditsClampAndAPickedColourIsKeptInTheSelectedSlot) {
    auto window = open(0xFF102030u);
    EXPECT_EQ(window->findControlAs<QLineEdit>("color_edit_g")->text(), "32");
    type(*window, "color_edit_g", "999");
    EXPECT_EQ(window->findControlAs<QLineEdit>("color_edit_g")->text(), "255");
    EXPECT_EQ(window->currentColour(), 0xFF10FF30u);
    type(*window, "color_edit_b", "");
    EXPECT_EQ(window->findControlAs<QLineEdit>("color_edit_b")->text(), "0");
    EXPECT_EQ(window->currentColour(), 0xFF10FF00u);

    // Slot 3 selected: a preset's colour goes into it and is remembered for the next window.
    select(*window, "collect_color_option_3");
    select(*window, "color_option_7");
    const quint32 preset = window->currentColour();
    window.reset();

    const ColourOptions stored = ColourOptionFile(userPath.toStdString(), {}).load();
    EXPECT_EQ(stored.selectedPreset, 7);
    EXPECT_EQ(stored.selectedSlot, 3);
    EXPECT_EQ(stored.userSlots[3].userData, "1");
    EXPECT_EQ(stored.userSlots[3].colour, preset);

    auto again = open(0xFF000000u);
    select(*again, "collect_color_option_3");
    EXPECT_EQ(again->currentColour(), preset);
    // A slot that never held a colour only becomes the selected slot.
    select(*again, "collect_color_option_5");
    EXPECT_EQ(again->selectedSlot(), 5);
    EXPECT_EQ(again->currentColour(), preset);
}

TEST_F(ColorSelectWndTest, ABadColourFileDoesNotStopTheWindow) {
    QFile bad(userPath);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{{{{ broken");
    bad.close();
    auto window = open(0xFF00FF00u);
    EXPECT_EQ(window->currentColour(), 0xFF00FF00u);
    EXPECT_TRUE(QFile::exists(userPath + ".bad"));
}

TEST_F(ColorSelectWndTest, ChooseColourAnswersOnOkOnlyAndClosingEndsOnlyTheDialog) {
    std::optional<QColor> chosen;
    int answers = 0;
    auto find = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<CColorSelectWnd*>(widget); window && !window->isClosed())
                return window;
        return static_cast<CColorSelectWnd*>(nullptr);
    };
    chooseColour(nullptr, QColor(0x11, 0x22, 0x33), [&](const QColor& colour) {
        chosen = colour;
        ++answers;
    });
    CColorSelectWnd* first = find();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentColour(), 0xFF112233u);
    // One window at a time.
    chooseColour(nullptr, Qt::red, [&](const QColor&) { ++answers; });
    EXPECT_EQ(find(), first);

    // The desktop's close: the dialog ends, nothing is chosen, the program goes on.
    first->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(first->isClosed());
    EXPECT_EQ(first->closeCode(), 0);

    chooseColour(nullptr, QColor(0x11, 0x22, 0x33), [&](const QColor& colour) {
        chosen = colour;
        ++answers;
    });
    CColorSelectWnd* second = find();
    ASSERT_NE(second, nullptr);
    second->sendNotify(second->findControl("okbtn"), notify::kClick);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->rgb(), 0xFF112233u);
    QTest::qWait(10); // the windows go at the next turn of the loop
}

} // namespace
} // namespace v38
