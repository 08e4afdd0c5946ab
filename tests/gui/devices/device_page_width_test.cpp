// Every page of every device kind fits the window's laid-out width in both languages: no panel needs a
// sideways scroll bar, and none pushes the window wider.
#include "gui/app/main_wnd_fixture.h"

#include "gui/app/application.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_page.h"
#include "sim/virtual_hid_backend.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace v38 {
namespace {

constexpr int kWaitMs = 10000;

// This fixture is like the device list fixture, but the whole program's style sheet is applied
// first.
class DevicePageWidthTest : public MainWndTest {
protected:
    void SetUp() override {
        // Measured with the program's look: paddings and minimum sizes come from the style sheet.
        QString sheet, problem;
        // readStyleSheet reports failure with a reason in `problem`, which is printed if the
        // assert fails.
        ASSERT_TRUE(readStyleSheet(QStringLiteral(V38_SOURCE_DIR "/skin/style.qss"), sheet, problem))
            << problem.toStdString();
        // The sheet is set before the base SetUp, so the window is built with its paddings and
        // minimum sizes.
        qApp->setStyleSheet(sheet);
        MainWndTest::SetUp();
        backend = std::make_shared<sim::VirtualHidBackend>();
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        createAndInit();
    }
    void TearDown() override {
        binding.reset();
        MainWndTest::TearDown();
        // The sheet is cleared after teardown, so it does not carry over into later tests.
        qApp->setStyleSheet(QString());
    }

    // Lays the window out again and lets every page settle.
    void settle() {
        // Layout activation and event processing can post further layout work, so both are
        // repeated for nested pages.
        for (int i = 0; i < 3; ++i) {
            if (window->layout())
                window->layout()->activate();
            QCoreApplication::processEvents();
        }
    }

    // What does not fit on the page the stack shows now ("" when all fits).
    static std::string overflowOf(QStackedWidget* stack, const std::string& where) {
        // Each page that does not fit appends one "where needs N of M; " piece.
        std::string found;
        QWidget* page = stack->currentWidget();
        if (!page)
            return found;
        // A scroll-area page fails if its content needs more than the viewport's width or if a
        // horizontal scroll bar shows.
        if (auto* scroller = qobject_cast<QScrollArea*>(page)) {
            const int needed = scroller->widget()->minimumSizeHint().width();
            if (needed > scroller->viewport()->width() || scroller->horizontalScrollBar()->isVisible())
                found += where + " (" + scroller->widget()->objectName().toStdString() + ") needs " +
                         std::to_string(needed) + " of " + std::to_string(scroller->viewport()->width()) +
                         "; ";
        } else if (page->minimumSizeHint().width() > stack->width()) {
            // Any other page fails if its minimum width exceeds the stack's width.
            found += where + " needs " + std::to_string(page->minimumSizeHint().width()) + " of " +
                     std::to_string(stack->width()) + "; ";
        }
        return found;
    }

    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<DeviceListBinding> binding;
};

TEST_F(DevicePageWidthTest, EveryPageOfEveryKindFitsTheWindowInBothLanguages) {
    for (sim::Identity identity :
         {sim::Identity::Keyboard, sim::Identity::Mouse, sim::Identity::MousePad, sim::Identity::Headset})
        ASSERT_TRUE(backend->plug(identity));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->deviceList.connectedDeviceCount() == 4; }, kWaitMs));
    QTest::qWait(600); // past every entry's attach
    // The window is laid out and settled before its width is recorded as the baseline for every
    // check below.
    fireLayoutTimer();
    settle();
    const int laidOutWidth = window->width();

    // Index 0 of the test's language list is Chinese, 1 English.
    for (int language : {0, 1}) {
        window->applyLanguage(language);
        for (DeviceKindIndex kind :
             {kKindIndexKeyboard, kKindIndexMouse, kKindIndexMousePad, kKindIndexHeadset}) {
            const int entry = binding->list().entryOfKind(kind);
            ASSERT_GE(entry, 0);
            // Clicking the entry selects it, so its page is the one measured.
            binding->list().entryClicked(entry);
            auto* page = qobject_cast<DevicePage*>(
                binding->devicePage(binding->list().entry(static_cast<size_t>(entry)).devicePanelIndex));
            ASSERT_NE(page, nullptr);
            const std::string name =
                std::string(deviceKind(kind).pageClassName) + " language " + std::to_string(language);
            std::string overflow;
            QStackedWidget* functions = page->functionSwitch();
            QStackedWidget* keyFunctions = page->keyFunctionSwitch();
            // Function page 0 holds the key-function stack, so each of its pages is measured in
            // turn. The other function pages are measured directly.
            for (int f = 0; f < functions->count(); ++f) {
                functions->setCurrentIndex(f);
                if (f == 0) {
                    for (int k = 0; k < keyFunctions->count(); ++k) {
                        keyFunctions->setCurrentIndex(k);
                        settle();
                        overflow += overflowOf(keyFunctions, "key function page " + std::to_string(k));
                    }
                    // The key-function stack is set back to its first page before the next
                    // function page is shown.
                    keyFunctions->setCurrentIndex(0);
                } else {
                    settle();
                    overflow += overflowOf(functions, "function page " + std::to_string(f));
                }
                // No page may push the window past its laid-out width.
                EXPECT_EQ(window->width(), laidOutWidth) << name << " function page " << f;
            }
            functions->setCurrentIndex(0);
            // Every overflow of this kind is collected, so one failure names all the pages that
            // did not fit.
            EXPECT_EQ(overflow, "") << name;
        }
    }
}

} // namespace
} // namespace v38
