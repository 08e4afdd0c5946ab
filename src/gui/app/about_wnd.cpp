/*
 * Builds the about window from its layout file and fills its version line with a localised prefix
 * followed by the application's version text. When message 3089 arrives, the texts are reloaded
 * and the line is rebuilt, because the prefix depends on the language.
 */
#include "gui/app/about_wnd.h"

#include "core/update/update_product_table.h"
#include "gui/app/window_layout.h"
#include "gui/ui/language_texts.h"

#include <QLabel>

namespace v38 {

CAboutWnd::CAboutWnd(QWidget* parent) : WindowBase(parent) {
    // A tool window only when it has a parent.
    setWindowFlag(Qt::Tool, parent != nullptr);
    setWindowTitle("  ");
}

bool CAboutWnd::create() {
    if (!loadLayout("AboutWnd.xml"))
        return false;
    // The version line is filled only after the layout loaded, since its labels come from it.
    resize(kCreateWidth, kCreateHeight);
    fillVersion();
    return true;
}

void CAboutWnd::fillVersion() {
    // The key's text comes back through the hidden label, as every localised text with a value does.
    auto* probe = findControlAs<QLabel>("text_test");
    auto* label = findControlAs<QLabel>("software_ver_label");
    if (!label)
        return;
    QString prefix = LanguageTexts::current().text("software_rev_text");
    if (probe) {
        setControlTextId(probe, "software_rev_text");
        prefix = probe->text();
    }
    label->setText(prefix + QString::fromStdString(applicationUpdateProduct().versionText));
}

qintptr CAboutWnd::handleMessage(const WindowMessage& message, bool& handled) {
    if (message.id == 3089) {
        reloadTexts();
        fillVersion();
        update();
        handled = true;
    }
    return 0;
}

} // namespace v38
