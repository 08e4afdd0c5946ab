/*
 * Shows Qt's own open and save dialogs for a filter. The filter's patterns are rewritten so that
 * letters match in either case. runDialog builds the dialog with that name filter, runs it modally
 * to the stored parent, and writes the first selected file into path. It returns false if the
 * dialog is cancelled or nothing is selected.
 */
#include "gui/ui/qt_file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace v38 {

QString caseInsensitiveNameFilter(const FileFilter& filter) {
    const QString text = QString::fromStdString(filter.text);
    const int open = text.indexOf(QLatin1Char('('));
    // The title is the text before any "(" of its own. Text without "(" is used whole, and the
    // patterns are always appended in new parentheses.
    const QString title = open < 0 ? text : text.left(open);
    QStringList patterns;
    // Example: the pattern "*.json;*.bak" becomes "*.[jJ][sS][oO][nN] *.[bB][aA][kK]". Empty
    // pieces between semicolons are dropped.
    for (const QString& pattern :
         QString::fromStdString(filter.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString folded;
        for (const QChar c : pattern) {
            // Letters with no case pair, and digits, dots and wildcards, are copied as they are.
            if (c.isLetter() && c.toLower() != c.toUpper())
                folded += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
            else
                folded += c;
        }
        patterns << folded;
    }
    return title + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {

bool runDialog(QWidget* parent, const FileFilter& filter, QFileDialog::AcceptMode mode, std::string& path) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(mode);
    // Open accepts only an existing file; save accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(caseInsensitiveNameFilter(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst().toStdString();
    // An empty path also counts as no choice.
    return !path.empty();
}

} // namespace

bool QtFileDialogs::chooseOpenFile(const FileFilter& filter, std::string& path) {
    return runDialog(m_parent, filter, QFileDialog::AcceptOpen, path);
}

bool QtFileDialogs::chooseSaveFile(const FileFilter& filter, std::string& path) {
    return runDialog(m_parent, filter, QFileDialog::AcceptSave, path);
}

} // namespace v38
