/*
 * Runs a device's profile panel: a combo box of profiles kept by m_list, buttons that add, delete,
 * copy, import, export, reset and rename, and the feature tabs a device kind hides or shows.
 * Notifications from the layout's controls reach these methods through the route table. Each list
 * action first takes in changes made elsewhere, then calls m_list, rebuilds the combo from a
 * snapshot and reports the result code. When the current profile changes, sendCurrentToDevice
 * posts a job that names the profile on the device and applies or reloads it, and the outcome
 * comes back to the UI thread in applyFinished; m_pendingApplies counts the jobs still in flight.
 */
#include "gui/profiles/device_profile_ui.h"

#include "core/operations/operation_table.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/platform/debug_log.h"
#include "core/platform/file_dialogs.h"
#include "gui/app/msg_wnd.h"
#include "gui/devices/device_page.h"
#include "gui/ui/language_texts.h"
#include "gui/ui/qt_file_dialogs.h"
#include "gui/ui/resource_paths.h"
#include "gui/ui/window_base.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <cstdint>

namespace v38 {

namespace {

// The combo box row's profile identifier (its text and user data are the name).
constexpr int kIdRole = Qt::UserRole + 1;

// The feature tabs by the panel's tab number (1-8).
constexpr const char* kTabNames[8] = {"cursor_Op_tab", "macro_Op_tab",     "system_Op_tab",
                                      "key_Op_tab",    "deng_Op_tab",      "6533_voice_Op_tab",
                                      "magic_Op_tab",  "Virtual7.1_Op_tab"};

// Sets bit n-1 for each tab number n: tabBits({1, 2, 4}) is 1 + 2 + 8 = 11.
constexpr uint8_t tabBits(std::initializer_list<int> numbers) {
    uint8_t bits = 0;
    for (int n : numbers)
        bits = static_cast<uint8_t>(bits | 1u << (n - 1));
    return bits;
}

// Tabs a device kind hides and shows when its list is loaded; the others keep what the page gave them.
struct TabVisibility {
    int kind; // a device kind code; 4 and 5 belong to no current family
    uint8_t hidden;
    uint8_t shown;
};
// One row per kind code; a kind missing from the table leaves every tab as it was. Kind 7 hides
// tabs 1 to 4 and shows 6, 7 and 8 (mask 224); kinds 2 and 6 change nothing.
constexpr TabVisibility kTabVisibility[] = {
    {1, tabBits({1}), 0},
    {2, 0, 0},
    {3, tabBits({1, 2, 3, 4}), 0},
    {4, tabBits({1, 2, 4}), 0},
    {5, tabBits({1, 2, 3, 4}), 0},
    {6, 0, 0},
    {7, tabBits({1, 2, 3, 4}), tabBits({6, 7, 8})},
};

// Without a host window the choice is applied at once.
void onComboChosen(CDeviceProfileUI& panel, const Notification& n, int) {
    // The choice is applied once the user stops moving through the list.
    if (WindowBase* window = panel.hostWindow())
        window->setTimer(n.sender, CDeviceProfileUI::kApplyTimer, CDeviceProfileUI::kApplyDelayMs);
    else
        panel.applyChosenProfile();
}

// Other timer ids on the combo are ignored; the timer is killed before applying so that one choice
// is applied once.
void onComboTimer(CDeviceProfileUI& panel, const Notification& n, int) {
    if (n.wParam != CDeviceProfileUI::kApplyTimer)
        return;
    if (WindowBase* window = panel.hostWindow())
        window->killTimer(n.sender, CDeviceProfileUI::kApplyTimer);
    panel.applyChosenProfile();
}

// An empty name is ignored silently and never reaches the list.
void onRename(CDeviceProfileUI& panel, const Notification&, int) {
    const QString name = panel.profileNameText();
    if (name.isEmpty())
        return;
    panel.renameProfile(name);
}

// Each row ties an event name and a control name to a handler; the save button and Return in the
// name edit both lead to the same rename.
constexpr Route<CDeviceProfileUI> kRoutes[] = {
    {"itemselect", "device_profile_combo", RouteMatch::Plain, onComboChosen},
    {"timer", "device_profile_combo", RouteMatch::Plain, onComboTimer},
    {"click", "device_add_btn", RouteMatch::Plain,
     [](CDeviceProfileUI& p, const Notification&, int) { p.addProfile(); }},
    {"click", "device_sub_btn", RouteMatch::Plain,
     [](CDeviceProfileUI& p, const Notification&, int) { p.deleteProfile(); }},
    {"click", "device_copy_btn", RouteMatch::Plain,
     [](CDeviceProfileUI& p, const Notification&, int) { p.copyProfile(); }},
    {"click", "device_import_btn", RouteMatch::Plain,
     [](CDeviceProfileUI& p, const Notification&, int) { p.importProfile(); }},
    {"click", "device_export_btn", RouteMatch::Plain,
     [](CDeviceProfileUI& p, const Notification&, int) { p.exportProfile(); }},
    {"click", "device_reset_btn", RouteMatch::Plain,
     [](CDeviceProfileUI& p, const Notification&, int) { p.resetProfile(); }},
    {"click", "device_profile_edit_save_btn", RouteMatch::Plain, onRename},
    {"return", "device_profile_name_edit", RouteMatch::Plain, onRename},
    {"click", "profile_fun_spread_btn", RouteMatch::ExactCase,
     [](CDeviceProfileUI& p, const Notification&, int) { p.showProfileMenu(!p.isProfileMenuShown()); }},
};

} // namespace

CDeviceProfileUI::CDeviceProfileUI(const DevicePanelContext& context, QWidget* parent)
    : PanelBase(parent), m_context(context), m_dialogs(std::make_unique<QtFileDialogs>(this)) {
    loadLayout(QStringLiteral("DeviceProfile"));
    addRoutes(kRoutes);
    // A list view, so the rows take their height from the style sheet.
    if (QComboBox* box = combo())
        box->setView(new QListView(box));
    CZelvixUSBDevice* device = m_context.device;
    // Without a device nothing is loaded: the combo keeps what the layout gave it and no tab is
    // changed.
    if (!device)
        return;
    // The kind is set before loadProfileList because applyTabVisibility reads it back from the
    // list.
    setDeviceKind(deviceKind(m_context.kindIndex).iconKind);
    setFolders(device->dataFolder(), device->defaultProfilePath());
    loadProfileList();
    // No job runs yet: the object takes the list's profile and loads it when it is first attached.
    if (auto* profile = abilityOf<ProfileAbility>(device))
        profile->setProfileName(m_list.currentProfileId());
}

CDeviceProfileUI::~CDeviceProfileUI() = default;

QWidget* makeDeviceProfilePanel(const DevicePanelContext& context, QWidget* parent) {
    return new CDeviceProfileUI(context, parent);
}

QComboBox* CDeviceProfileUI::combo() {
    return findControlAs<QComboBox>(QStringLiteral("device_profile_combo"));
}

QLineEdit* CDeviceProfileUI::nameEdit() {
    return findControlAs<QLineEdit>(QStringLiteral("device_profile_name_edit"));
}

QWidget* CDeviceProfileUI::menu() {
    return findControl(QStringLiteral("profile_menu_layout"));
}

void CDeviceProfileUI::setDeviceKind(DeviceKindCode kind) {
    m_list.setDeviceKind(kind);
}

void CDeviceProfileUI::setFolders(const std::string& dataFolder, const std::string& defaultProfilePath) {
    m_list.setFolders(dataFolder, defaultProfilePath);
}

// A failed load is only logged; the combo is still rebuilt from whatever the list holds, the tabs
// are applied, and the code goes back to the caller.
int CDeviceProfileUI::loadProfileList() {
    const int result = m_list.loadProfileList();
    if (result != kProfileDone)
        debugOutput("profile list not loaded: " + m_list.lastError());
    refreshFromList();
    applyTabVisibility();
    return result;
}

// -1 when the layout has no combo or no row is selected.
int CDeviceProfileUI::selectedIndex() const {
    auto* box = const_cast<CDeviceProfileUI*>(this)->combo();
    return box ? box->currentIndex() : -1;
}

QString CDeviceProfileUI::profileNameText() const {
    auto* edit = const_cast<CDeviceProfileUI*>(this)->nameEdit();
    return edit ? edit->text() : QString();
}

void CDeviceProfileUI::setProfileNameText(const QString& text) {
    if (QLineEdit* edit = nameEdit())
        edit->setText(text);
}

// isHidden reads the menu's own hidden flag, so the answer does not depend on whether an ancestor
// is visible.
bool CDeviceProfileUI::isProfileMenuShown() const {
    QWidget* shown = const_cast<CDeviceProfileUI*>(this)->menu();
    return shown && !shown->isHidden();
}

void CDeviceProfileUI::showProfileMenu(bool show) {
    if (QWidget* folded = menu())
        folded->setVisible(show);
    if (auto* spread = findControlAs<QPushButton>(QStringLiteral("profile_fun_spread_btn"))) {
        spread->setIcon(QIcon(skinDir() + (show ? QStringLiteral("/icons/chevron_up_bright.svg")
                                                : QStringLiteral("/icons/chevron_down_bright.svg"))));
        // The tooltip is set by id; the apply call then fills in its text in the current language.
        spread->setProperty("tooltipid", show ? "profile_menu_fold_tip" : "profile_menu_unfold_tip");
        LanguageTexts::current().apply(spread);
    }
}

// Picks the selected row by matching each entry's identifier against the list's current one, not
// by position.
void CDeviceProfileUI::refreshFromList() {
    QComboBox* box = combo();
    if (!box)
        return;
    const ProfileListSnapshot snapshot = m_list.readList();
    int current = -1;
    {
        // Blocked so that clearing and refilling the box raises no change signals while it is half
        // built.
        const QSignalBlocker blocker(box);
        box->clear();
        for (size_t i = 0; i < snapshot.entries.size(); ++i) {
            const QString name = QString::fromStdString(snapshot.entries[i].name);
            box->addItem(name, name);
            box->setItemData(static_cast<int>(i), QString::fromStdString(snapshot.entries[i].uuid), kIdRole);
            if (snapshot.entries[i].uuid == m_list.currentProfileId())
                current = static_cast<int>(i);
        }
        // current stays -1 when the current identifier is not in the snapshot, leaving no row
        // selected and the name edit empty.
        box->setCurrentIndex(current);
    }
    setProfileNameText(current >= 0 ? box->itemText(current) : QString());
}

// Rebuilds only when the list reports a change made elsewhere; if that change moved the current
// profile, the device is sent the new one, so panel and device agree before the action that
// follows.
void CDeviceProfileUI::takeInOutsideChanges() {
    const std::string before = m_list.currentProfileId();
    if (!m_list.refreshIfChanged())
        return;
    refreshFromList();
    if (m_list.currentProfileId() != before)
        sendCurrentToDevice();
}

// Codes for the list's ordinary limits stay silent, both naming errors share one message, and any
// other code is logged with lastError and shown as a store failure.
void CDeviceProfileUI::reportListResult(int result) {
    switch (result) {
    case kProfileDone:
    case kProfileRefused: // the limits of the list: nothing to say
    case kProfileNoSelection:
    case kProfileBadIndex:
        return;
    case kProfileBlankName:
    case kProfileInvalidName:
        showMessage(QStringLiteral("message_text_25"));
        return;
    default:
        debugOutput("profile list operation failed (" + std::to_string(result) + "): " + m_list.lastError());
        showMessage(QStringLiteral("profile_store_failed_text"));
        return;
    }
}

// As in the other list actions, the combo is rebuilt even when the action fails, so it always
// shows the list's state.
void CDeviceProfileUI::addProfile() {
    takeInOutsideChanges();
    const int result = m_list.addProfile();
    refreshFromList();
    reportListResult(result);
}

void CDeviceProfileUI::deleteProfile() {
    takeInOutsideChanges();
    const int result = m_list.deleteProfile();
    refreshFromList();
    // The deleted profile must not stay loaded: the device's next save would bring its file back.
    if (result == kProfileDone)
        sendCurrentToDevice();
    reportListResult(result);
}

void CDeviceProfileUI::copyProfile() {
    takeInOutsideChanges();
    const int result = m_list.copyProfile();
    refreshFromList();
    reportListResult(result);
}

// A successful rename commits and reloads on the device without running the apply operation; a
// refusal gets its own message here instead of the silence reportListResult would give it. The
// code is returned to the caller.
int CDeviceProfileUI::renameProfile(const QString& name) {
    takeInOutsideChanges();
    const int result = m_list.renameProfile(name.toStdString());
    refreshFromList();
    if (result == kProfileDone)
        sendCurrentToDevice(false);
    else if (result == kProfileRefused)
        showMessage(QStringLiteral("message_text_5"));
    else
        reportListResult(result);
    return result;
}

void CDeviceProfileUI::importProfile() {
    takeInOutsideChanges();
    std::string path;
    // Needs a selected row and a dialog object; a cancelled dialog returns with no message.
    if (selectedIndex() < 0 || !m_dialogs || !m_dialogs->chooseOpenFile(kProfileFileFilter, path))
        return;
    const int result = m_list.importProfile(path);
    refreshFromList();
    // A bad file has its own message; every other code goes through reportListResult.
    if (result == kProfileBadFile)
        showMessage(QStringLiteral("profile_bad_file_text"));
    else
        reportListResult(result);
}

void CDeviceProfileUI::exportProfile() {
    takeInOutsideChanges();
    std::string path;
    if (selectedIndex() < 0 || !m_dialogs || !m_dialogs->chooseSaveFile(kProfileFileFilter, path))
        return;
    // A failed write is logged and shown with message_text_5; no combo refresh follows an export.
    const int result = m_list.exportProfile(path);
    if (result == kProfileWriteFailed) {
        debugOutput("profile export failed: " + m_list.lastError());
        showMessage(QStringLiteral("message_text_5"));
    } else {
        reportListResult(result);
    }
}

void CDeviceProfileUI::resetProfile() {
    takeInOutsideChanges();
    // Goes on only when a row is selected and the confirmation box returns 1.
    if (selectedIndex() < 0 || showMessage(QStringLiteral("message_text_22"), kMsgButtonsConfirmCancel) != 1)
        return;
    const int result = m_list.resetProfile();
    refreshFromList();
    if (result == kProfileDone)
        sendCurrentToDevice();
    reportListResult(result);
}

void CDeviceProfileUI::applyChosenProfile() {
    QComboBox* box = combo();
    if (!box || box->currentIndex() < 0)
        return;
    // By identifier: the row may stand for another profile if the list changed elsewhere meanwhile.
    const std::string uuid = box->currentData(kIdRole).toString().toStdString();
    const int result = m_list.selectProfileById(uuid);
    // The chosen identifier is no longer in the list: the list is re-read and redrawn, and nothing
    // is sent to the device.
    if (result == kProfileBadIndex) {
        takeInOutsideChanges();
        refreshFromList();
        return;
    }
    refreshFromList();
    if (result == kProfileDone)
        sendCurrentToDevice();
    reportListResult(result);
}

// The id is copied when the job is posted, so a later selection does not change what this job
// applies; nothing is posted without a device, a job queue or a profile ability.
void CDeviceProfileUI::sendCurrentToDevice(bool writeToDevice) {
    CZelvixUSBDevice* device = m_context.device;
    if (!device || !m_context.jobs || !abilityOf<ProfileAbility>(device))
        return;
    const std::string id = m_list.currentProfileId();
    // The QPointer lets the queued call find that the panel was destroyed meanwhile and drop the
    // result.
    QPointer<CDeviceProfileUI> self(this);
    ++m_pendingApplies;
    const bool posted = m_context.jobs->post([self, device, id, writeToDevice] {
        ProfileAbility* profile = abilityOf<ProfileAbility>(device);
        profile->setProfileName(id);
        std::vector<ProfileApplyStep> steps;
        // On the commit path steps stays empty.
        if (writeToDevice) {
            // The operation "v38ctl apply KIND" runs.
            OperationOutcome outcome;
            runOperation(*device, "profile-apply", {}, outcome);
            steps = outcome.steps;
        } else
            profile->commitAndReloadProfile();
        // Queued on the application object, so applyFinished runs on the UI thread after the job
        // has returned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, steps] {
                if (self)
                    self->applyFinished(steps);
            },
            Qt::QueuedConnection);
    });
    // A refused post undoes the count, since no applyFinished will follow.
    if (!posted)
        --m_pendingApplies;
}

// Balances the count raised when the job was posted. Only the first failed step is reported: a
// macros step with -1 gets message_text_7, a macros step with a positive result gets
// message_text_16 with that number, and any other failure gets the general apply message with its
// result.
void CDeviceProfileUI::applyFinished(const std::vector<ProfileApplyStep>& steps) {
    --m_pendingApplies;
    const ProfileApplyStep* failed = firstFailedStep(steps);
    if (!failed)
        return;
    debugOutput(std::string("profile write failed at ") + failed->name + " (" +
                std::to_string(failed->result) + ")");
    if (std::string_view(failed->name) == "macros" && failed->result == -1)
        showMessage(QStringLiteral("message_text_7"));
    else if (std::string_view(failed->name) == "macros" && failed->result > 0)
        showMessage(QStringLiteral("message_text_16"), kMsgButtonsConfirm, QString::number(failed->result));
    else
        showMessage(QStringLiteral("profile_apply_failed_text"), kMsgButtonsConfirm,
                    QString::number(failed->result));
}

// The box belongs to the host window, or to the panel's top-level window when there is none.
// Without a number the id goes to the box to be looked up; with one, the text is fetched here and
// each "%d" replaced, so result 3 turns "%d" into "3", and the finished text goes in with the id
// flag false.
int CDeviceProfileUI::showMessage(const QString& textId, int buttons, const QString& number) {
    QWidget* owner = hostWindow();
    if (!owner)
        owner = window();
    if (number.isEmpty())
        return ShowMessageBox(owner, QString(), textId, 96, true, buttons);
    QString text = LanguageTexts::current().text(textId);
    text.replace(QStringLiteral("%d"), number);
    return ShowMessageBox(owner, QString(), text, 96, false, buttons);
}

void CDeviceProfileUI::setFileDialogs(std::unique_ptr<FileDialogs> dialogs) {
    m_dialogs = std::move(dialogs);
}

void CDeviceProfileUI::cacheFeatureTabs() {
    // With no page nothing is marked cached, so a later call tries again; once cached, the tabs
    // are never looked up again.
    if (m_tabsCached || !m_context.page)
        return;
    m_tabsCached = true;
    // Tabs are found by object name among the page's descendants; a missing one stays null and
    // every later loop skips it.
    for (size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i] = m_context.page->findChild<QPushButton*>(QLatin1String(kTabNames[i]));
}

void CDeviceProfileUI::applyTabVisibility() {
    cacheFeatureTabs();
    for (const TabVisibility& row : kTabVisibility) {
        // Bit i of a mask stands for tab number i + 1; hidden is tested first, so a tab in both
        // masks ends hidden, and a tab in neither keeps its state.
        if (row.kind != static_cast<int>(m_list.deviceKind()))
            continue;
        for (size_t i = 0; i < m_tabs.size(); ++i) {
            if (!m_tabs[i])
                continue;
            if (row.hidden >> i & 1)
                m_tabs[i]->setVisible(false);
            else if (row.shown >> i & 1)
                m_tabs[i]->setVisible(true);
        }
    }
}

// Checks tab number 1 to 8 and unchecks the others; a number outside that range unchecks them all.
void CDeviceProfileUI::selectTab(int number) {
    cacheFeatureTabs();
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i])
            m_tabs[i]->setChecked(static_cast<int>(i) + 1 == number);
}

} // namespace v38
