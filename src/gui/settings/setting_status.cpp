#include "gui/settings/setting_status.h"

#include "gui/ui/language_texts.h"

#include <QLabel>
#include <QStyle>

namespace v38 {

namespace {

void showStatus(QLabel* label, const QString& text, const char* role) {
    if (!label)
        return;
    label->setText(text);
    // An empty line takes no room from the panel.
    label->setVisible(!text.isEmpty());
    label->setProperty("role", QLatin1String(role));
    // The role picks the colour in the style sheet.
    label->style()->unpolish(label);
    label->style()->polish(label);
}

} // namespace

void showSettingResult(QLabel* label, int result) {
    const LanguageTexts& texts = LanguageTexts::current();
    if (result == 1)
        showStatus(label, QString(), "note");
    else if (result == 0)
        showStatus(label, texts.text(QStringLiteral("setting_not_reachable")), "warning");
    else
        showStatus(label, texts.text(QStringLiteral("setting_write_refused")).arg(result), "error");
}

void showSettingRefused(QLabel* label, const char* textId) {
    showStatus(label, LanguageTexts::current().text(QLatin1String(textId)), "warning");
}

} // namespace v38
