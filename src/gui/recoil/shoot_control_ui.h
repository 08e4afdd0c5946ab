// CShootControlUI ("ShootControlItem"): the mouse's four recoil patterns, one bullet of one weapon at
// a time. Every edit the user makes is written to the pattern file at once; the save button writes
// the four patterns to the mouse on the page's job queue. The pattern files are the only store.
#pragma once

#include "core/macros/recoil_patterns.h"
#include "gui/ui/panel_base.h"

#include <QPointer>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace v38 {

class CZelvixUSBDevice;
class DeviceJobQueue;
class RecoilPathView;
struct DevicePanelContext;

class CShootControlUI : public PanelBase {
    Q_OBJECT
public:
    // Asked for the file to import from (save false) or export to (save true); empty cancels.
    using PathChooser = std::function<QString(QWidget* parent, bool save)>;

    // Takes the device's data and default folders, replaces missing or unusable pattern files by
    // their defaults and shows bullet 1 of weapon 1.
    CShootControlUI(CZelvixUSBDevice* mouse, DeviceJobQueue* jobs, QWidget* parent = nullptr);

    void selectWeapon(int weapon);
    void selectBullet(int bullet);
    void previousBullet() { selectBullet(m_bullet - 1); }
    void nextBullet() { selectBullet(m_bullet + 1); }
    // The selected bullet's stored values into the checks and edits (not a user change).
    void showBullet();
    // The checks and edits into the selected bullet's steps; the edits then show what was stored.
    void saveBullet();
    void resetSelectedPattern();
    void importPattern(const QString& path);
    void exportPattern(const QString& path);
    // The four patterns to the mouse, on the job queue; the result shows in the status line.
    void writePatternsToMouse();

    int selectedWeapon() const { return m_weapon; }
    int selectedBullet() const { return m_bullet; }
    const RecoilPatterns& patterns() const { return m_patterns; }
    QLabel* statusLabel() const { return m_status; }
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }

signals:
    // A write to the mouse ended with this result (1 success).
    void patternsWritten(int result);

protected:
    QWidget* createControl(const QString& className, QWidget* parent) override;
    // The status line's tip repeats its text, in the language just chosen.
    void changeEvent(QEvent* event) override;

private:
    friend struct ShootRoutes;
    bool findControls();
    void showDirectionTexts();
    void showPath(int weapon);
    // A user's edit of one of the three fields.
    void editChanged(QLineEdit* edit);
    void askImport();
    void askExport();
    void patternsWrittenOnMouse(int result);
    // One line under the panel: what happened, or what went wrong and what to do.
    void showStatus(const char* textId, bool error);

    CZelvixUSBDevice* m_mouse;
    DeviceJobQueue* m_jobs;
    RecoilPatterns m_patterns;
    PathChooser m_choosePath;
    int m_weapon = 0;
    int m_bullet = -1;
    bool m_ready = false;
    QStackedWidget* m_weaponPages = nullptr;
    QLabel* m_index = nullptr;
    QCheckBox* m_xCheck = nullptr;
    QCheckBox* m_yCheck = nullptr;
    QLineEdit* m_xEdit = nullptr;
    QLineEdit* m_yEdit = nullptr;
    QLineEdit* m_delayEdit = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_status = nullptr;
};

QWidget* makeShootControlPanel(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
