// The open and save file dialogs of the window: Qt's own dialog (not the desktop's, so a filter's
// extension matches in either letter case everywhere), modal to the given parent.
#pragma once

#include "core/platform/file_dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace v38 {

// The dialog's name filter for a filter: its text with every pattern's letters matched in either case
// ("Profile Files(*.[jJ][sS][oO][nN])"); the dialog shows only the text before the patterns.
QString caseInsensitiveNameFilter(const FileFilter& filter);

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : m_parent(parent) {}
    bool chooseOpenFile(const FileFilter& filter, std::string& path) override;
    bool chooseSaveFile(const FileFilter& filter, std::string& path) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace v38
