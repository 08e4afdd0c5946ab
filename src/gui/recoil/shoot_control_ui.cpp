/*
 * Edits one recoil pattern bullet at a time, built from a loaded layout whose controls reach it
 * through the route table. The selected weapon and bullet are the shared state. The show methods
 * read the bullet from RecoilPatterns into the checks and edits and redraw the weapon page's path
 * view. Every edit is written to the pattern file at once and read back. The save button posts the
 * on-mouse write to the job queue, and the result comes back on the application thread.
 */
#include "gui/recoil/shoot_control_ui.h"

#include "core/operations/operation_table.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/mouse/mouse_operations.h"
#include "core/devices/zelvix_usb_device.h"
#include "gui/devices/device_panels.h"
#include "gui/recoil/recoil_path_view.h"
#include "gui/ui/language_texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>

#include <algorithm>

namespace v38 {

namespace {

// The constructor loads this layout; if loading fails, the panel gets no routes or patterns.
const QString kLayout = QStringLiteral("XML\\CustomControlXML\\ShootControl.xml");
// The extension in both letter cases (and as the default files spell it): the dialogs match case.
const QString kFilter = QStringLiteral("Shoot Files(*.shoot *.SHOOT *.Shoot)");
// Distances and pauses are typed as digits only; values beyond a field's width are clamped on save.
const QRegularExpression kDigits(QStringLiteral("[0-9]{0,6}"));

// Returns an empty string when the dialog is cancelled, which importPattern and exportPattern take
// as nothing to do.
QString choosePatternFile(QWidget* parent, bool save) {
    const QString title = LanguageTexts::current().text(save ? "shoot_export_text" : "shoot_import_text");
    return save ? QFileDialog::getSaveFileName(parent, title, QString(), kFilter)
                : QFileDialog::getOpenFileName(parent, title, QString(), kFilter);
}

int numberOf(const QLineEdit* edit) {
    return edit->text().toInt(); // digits only; empty reads 0
}

// A number that was not kept as typed shows the value stored; an empty field stays empty while the
// user types into it.
void showStored(QLineEdit* edit, int stored) {
    // The check leaves "007" alone while the user types, because it reads as the stored 7. It
    // replaces a number only when the store kept a different value, such as a clamped one.
    if (!edit->text().isEmpty() && numberOf(edit) != stored)
        edit->setText(QString::number(stored));
}

} // namespace

// Declared a friend so the handlers can call private members. The index an Indexed row hands over
// is passed on as the weapon or bullet number.
struct ShootRoutes {
    static void weapon(CShootControlUI& panel, const Notification&, int index) { panel.selectWeapon(index); }
    static void bullet(CShootControlUI& panel, const Notification&, int index) { panel.selectBullet(index); }
    static void previous(CShootControlUI& panel, const Notification&, int) { panel.previousBullet(); }
    static void next(CShootControlUI& panel, const Notification&, int) { panel.nextBullet(); }
    // A direction the user chose is a change of the bullet like any typed value.
    static void direction(CShootControlUI& panel, const Notification&, int) {
        panel.showDirectionTexts();
        panel.saveBullet();
    }
    // Only edits are passed on, and each one goes straight to saveBullet, so every change of text
    // writes the pattern file.
    static void edited(CShootControlUI& panel, const Notification& n, int) {
        if (auto* edit = qobject_cast<QLineEdit*>(n.sender.data()))
            panel.editChanged(edit);
    }
    // Leaving a field shows the stored value in the form it is stored ("007" as 7, empty as 0).
    static void left(CShootControlUI& panel, const Notification&, int) { panel.showBullet(); }
    static void save(CShootControlUI& panel, const Notification&, int) { panel.writePatternsToMouse(); }
    static void reset(CShootControlUI& panel, const Notification&, int) { panel.resetSelectedPattern(); }
    static void importFile(CShootControlUI& panel, const Notification&, int) { panel.askImport(); }
    static void exportTo(CShootControlUI& panel, const Notification&, int) { panel.askExport(); }

    // A changed text saves at once, while leaving a field or pressing return only shows it again
    // from the store. Both direction checks share one handler.
    static constexpr Route<CShootControlUI> kRows[] = {
        {"selectchanged", "shoot_gun_op_", RouteMatch::Indexed, weapon},
        {"selectchanged", "bullet_op_", RouteMatch::Indexed, bullet},
        {"click", "bullet_selected_prev", RouteMatch::Plain, previous},
        {"click", "bullet_selected_next", RouteMatch::Plain, next},
        {"selectchanged", "bullet_x_check", RouteMatch::Plain, direction},
        {"selectchanged", "bullet_y_check", RouteMatch::Plain, direction},
        {"textchanged", "bullet_x_eidt", RouteMatch::Plain, edited},
        {"textchanged", "bullet_y_eidt", RouteMatch::Plain, edited},
        {"textchanged", "bullet_delay_eidt", RouteMatch::Plain, edited},
        {"killfocus", "bullet_x_eidt", RouteMatch::Plain, left},
        {"killfocus", "bullet_y_eidt", RouteMatch::Plain, left},
        {"killfocus", "bullet_delay_eidt", RouteMatch::Plain, left},
        {"return", "bullet_x_eidt", RouteMatch::Plain, left},
        {"return", "bullet_y_eidt", RouteMatch::Plain, left},
        {"return", "bullet_delay_eidt", RouteMatch::Plain, left},
        {"click", "shootdate_save_btn", RouteMatch::Plain, save},
        {"click", "shootdate_reset_btn", RouteMatch::Plain, reset},
        {"click", "shootdate_import_btn", RouteMatch::Plain, importFile},
        {"click", "shootdate_export_btn", RouteMatch::Plain, exportTo},
    };
};

// m_choosePath starts as the real file dialogs and setPathChooser can replace it. Routes are added
// only once every control is found. selectWeapon(0) runs while m_bullet is still -1, so it shows
// no bullet, and selectBullet(0) then shows bullet 0.
CShootControlUI::CShootControlUI(CZelvixUSBDevice* mouse, DeviceJobQueue* jobs, QWidget* parent)
    : PanelBase(parent), m_mouse(mouse), m_jobs(jobs), m_choosePath(choosePatternFile) {
    // Without its layout the panel stays empty rather than act on controls it does not have.
    if (!loadLayout(kLayout) || !findControls())
        return;
    addRoutes(ShootRoutes::kRows);
    m_patterns.setFolders(m_mouse->dataFolder(), m_mouse->defaultDataFolder());
    m_patterns.initPatterns();
    selectWeapon(0);
    selectBullet(0);
}

// The layout's class name is matched without case, so weapon pages become path views that showPath
// can find.
QWidget* CShootControlUI::createControl(const QString& className, QWidget* parent) {
    if (className.compare(QLatin1String("RecoilPathView"), Qt::CaseInsensitive) == 0)
        return new RecoilPathView(parent);
    return PanelBase::createControl(className, parent);
}

void CShootControlUI::changeEvent(QEvent* event) {
    // m_status is null unless findControls succeeded.
    if (event->type() == QEvent::LanguageChange && m_ready)
        m_status->setToolTip(m_status->text());
    PanelBase::changeEvent(event);
}

bool CShootControlUI::findControls() {
    m_weaponPages = findControlAs<QStackedWidget>("shoot_image_display_switch");
    m_index = findControlAs<QLabel>("bullet_select_index");
    m_xCheck = findControlAs<QCheckBox>("bullet_x_check");
    m_yCheck = findControlAs<QCheckBox>("bullet_y_check");
    m_xEdit = findControlAs<QLineEdit>("bullet_x_eidt");
    m_yEdit = findControlAs<QLineEdit>("bullet_y_eidt");
    m_delayEdit = findControlAs<QLineEdit>("bullet_delay_eidt");
    m_save = findControlAs<QPushButton>("shootdate_save_btn");
    m_status = findControlAs<QLabel>("shoot_status_label");
    // Any missing control leaves m_ready false, and every method that checks it then does nothing.
    if (!m_weaponPages || !m_index || !m_xCheck || !m_yCheck || !m_xEdit || !m_yEdit || !m_delayEdit ||
        !m_save || !m_status)
        return false;
    for (QLineEdit* edit : {m_xEdit, m_yEdit, m_delayEdit})
        edit->setValidator(new QRegularExpressionValidator(kDigits, edit));
    m_ready = true;
    return true;
}

void CShootControlUI::selectWeapon(int weapon) {
    if (!m_ready)
        return;
    // A number outside the range picks the nearest end. Option buttons the layout lacks are
    // skipped.
    m_weapon = std::clamp(weapon, 0, kRecoilPatternCount - 1);
    for (int n = 0; n < kRecoilPatternCount; ++n)
        if (auto* option = findControlAs<QAbstractButton>(QStringLiteral("shoot_gun_op_%1").arg(n)))
            option->setChecked(n == m_weapon);
    m_weaponPages->setCurrentIndex(m_weapon);
    // m_bullet is -1 only before the first selectBullet.
    if (m_bullet >= 0)
        showBullet();
}

void CShootControlUI::selectBullet(int bullet) {
    if (!m_ready)
        return;
    // previousBullet on bullet 0 asks for -1 and stays on 0, and nextBullet on the last bullet
    // stays there.
    m_bullet = std::clamp(bullet, 0, kRecoilBulletCount - 1);
    for (int n = 0; n < kRecoilBulletCount; ++n)
        if (auto* option = findControlAs<QAbstractButton>(QStringLiteral("bullet_op_%1").arg(n)))
            option->setChecked(n == m_bullet);
    // The label counts from 1, so bullet 0 reads "1".
    m_index->setText(QString::number(m_bullet + 1));
    showBullet();
}

void CShootControlUI::showBullet() {
    if (!m_ready)
        return;
    RecoilBullet bullet;
    // The max lets this run before any bullet is chosen by reading bullet 0.
    m_patterns.readBullet(m_weapon, std::max(m_bullet, 0), bullet);
    m_xCheck->setChecked(bullet.left);
    m_yCheck->setChecked(bullet.up);
    showDirectionTexts();
    m_xEdit->setText(QString::number(bullet.x));
    m_yEdit->setText(QString::number(bullet.y));
    m_delayEdit->setText(QString::number(bullet.pause));
    showPath(m_weapon);
}

void CShootControlUI::showDirectionTexts() {
    setControlTextId(m_xCheck,
                     m_xCheck->isChecked() ? "mouse_move_to_left_text" : "mouse_move_to_right_text");
    setControlTextId(m_yCheck, m_yCheck->isChecked() ? "mouse_move_to_up_text" : "mouse_move_to_down_text");
}

void CShootControlUI::showPath(int weapon) {
    // A page that is not a path view gets nothing drawn.
    auto* view = m_weaponPages ? qobject_cast<RecoilPathView*>(m_weaponPages->widget(weapon)) : nullptr;
    if (!view)
        return;
    std::vector<RecoilBullet> bullets;
    m_patterns.readPattern(weapon, bullets);
    view->setPattern(bullets, m_bullet);
}

void CShootControlUI::saveBullet() {
    if (!m_ready || m_bullet < 0)
        return;
    const RecoilBullet typed{m_xCheck->isChecked(), numberOf(m_xEdit), m_yCheck->isChecked(),
                             numberOf(m_yEdit), numberOf(m_delayEdit)};
    // On a failed write the fields go back to what the file holds, so they never show values that
    // were not stored.
    if (m_patterns.writeBullet(m_weapon, m_bullet, typed) != kRecoilDone) {
        showStatus("shoot_write_failed_text", true);
        showBullet();
        return;
    }
    // The bullet is read back because the store may keep a different value; showStored then
    // replaces only the fields that differ.
    RecoilBullet stored;
    m_patterns.readBullet(m_weapon, m_bullet, stored);
    showStored(m_xEdit, stored.x);
    showStored(m_yEdit, stored.y);
    showStored(m_delayEdit, stored.pause);
    showPath(m_weapon);
}

void CShootControlUI::editChanged(QLineEdit*) {
    saveBullet();
}

void CShootControlUI::resetSelectedPattern() {
    // The edits and the path are then refreshed from the pattern file as it now stands, whether or
    // not the reset worked.
    if (m_patterns.resetPattern(m_weapon) != kRecoilDone)
        showStatus("shoot_reset_failed_text", true);
    else
        showStatus("shoot_reset_done_text", false);
    showBullet();
}

void CShootControlUI::importPattern(const QString& path) {
    // An empty path means the dialog was cancelled; no status is shown.
    if (path.isEmpty())
        return;
    // A file that is refused gets its own message, and any other failure reads as a failed write.
    switch (m_patterns.importPattern(m_weapon, path.toStdString())) {
    case kRecoilDone:
        showStatus("shoot_import_done_text", false);
        break;
    case kRecoilBadFile:
        showStatus("shoot_import_refused_text", true);
        break;
    default:
        showStatus("shoot_write_failed_text", true);
        break;
    }
    showBullet();
}

void CShootControlUI::exportPattern(const QString& path) {
    if (path.isEmpty())
        return;
    const bool done = m_patterns.exportPattern(m_weapon, path.toStdString()) == kRecoilDone;
    showStatus(done ? "shoot_export_done_text" : "shoot_export_failed_text", !done);
}

void CShootControlUI::askImport() {
    // With no chooser set, the empty path makes this do nothing.
    importPattern(m_choosePath ? m_choosePath(this, false) : QString());
}

void CShootControlUI::askExport() {
    exportPattern(m_choosePath ? m_choosePath(this, true) : QString());
}

void CShootControlUI::writePatternsToMouse() {
    // The disabled save button marks a write in flight, so a second click returns until
    // patternsWrittenOnMouse enables it again.
    if (!m_ready || !m_jobs || !m_save->isEnabled())
        return;
    m_save->setEnabled(false);
    showStatus("shoot_saving_text", false);
    // Plain copies are captured because the job runs on the queue, away from this object.
    CZelvixUSBDevice* mouse = m_mouse;
    QPointer<CShootControlUI> guard(this);
    const bool posted = m_jobs->post([mouse, guard] {
        // The operation "v38ctl recoil save" runs.
        OperationOutcome outcome;
        runOperation(*mouse, "recoil-save", {}, outcome);
        const int result = outcome.refusal;
        // The result travels back as a queued call on the application object. The guard drops it
        // if the panel was destroyed meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result] {
                if (guard)
                    guard->patternsWrittenOnMouse(result);
            },
            Qt::QueuedConnection);
    });
    // A job the queue would not take is reported at once as an unreachable mouse, which also
    // enables the button again.
    if (!posted)
        patternsWrittenOnMouse(kMouseNotReachable);
}

void CShootControlUI::patternsWrittenOnMouse(int result) {
    if (m_save)
        m_save->setEnabled(true);
    if (result == kMouseDone)
        showStatus("shoot_saved_text", false);
    else if (result == kMouseImageTooLarge)
        showStatus("shoot_too_large_text", true);
    else
        showStatus("shoot_save_failed_text", true);
    // Emitted for every result, failures included.
    emit patternsWritten(result);
}

void CShootControlUI::showStatus(const char* textId, bool error) {
    if (!m_ready)
        return;
    // The style sheet reads the role property; the unpolish and polish pair makes the new value
    // change the look.
    m_status->setProperty("role", error ? QStringLiteral("error") : QStringLiteral("note"));
    setControlTextId(m_status, QLatin1String(textId));
    m_status->setToolTip(m_status->text()); // the line may be cut where the panel is narrow
    m_status->style()->unpolish(m_status);
    m_status->style()->polish(m_status);
}

QWidget* makeShootControlPanel(const DevicePanelContext& context, QWidget* parent) {
    CZelvixUSBDevice* mouse = context.device;
    // No panel for a device without the recoil ability or a page without a job queue.
    if (!abilityOf<RecoilAbility>(mouse) || !context.jobs)
        return nullptr;
    return new CShootControlUI(mouse, context.jobs, parent);
}

} // namespace v38
