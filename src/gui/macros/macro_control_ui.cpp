/*
 * Manages a device's macros: the list of stored macros, a step editor for the selected one,
 * recording from the live keyboard and mouse, and writing to the device. Notifications reach the
 * methods through kRoutes. showSelectedMacro loads the chosen macro's steps into m_steps. syncRows
 * mirrors m_steps into the row widgets of m_actionList, and m_syncing stops that mirroring from
 * feeding selection back. An edit flows through applyStepEdit, then syncRows and saveMacro, and
 * where asked, writeDevice. A recording locks the controls and installs the input hook; the hook's
 * callbacks feed the recorder, which appends to m_steps. Device writes run on the job queue, and
 * their outcome is queued back to writeFinished on the panel's thread.
 */
#include "gui/macros/macro_control_ui.h"

#include "core/operations/operation_table.h"

#include "core/devices/device_abilities.h"
#include "core/devices/device_job_queue.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/macros/macro_delete.h"
#include "core/profiles/profile_kinds.h"
#include "gui/app/msg_wnd.h"
#include "gui/macros/macro_step_row.h"
#include "gui/macros/record_input_hook.h"
#include "gui/ui/language_texts.h"
#include "gui/ui/menu_file.h"
#include "gui/ui/resource_paths.h"
#include "gui/ui/window_base.h"

#include <QCheckBox>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace v38 {

namespace {

// distanceOf clamps every pointer-move distance to 0..255 before it goes into a step.
constexpr int kDistanceMax = 255;
// Shared by the import and export file dialogs.
constexpr const char* kMacroFilter = "Macro Files(*.mac *.MAC)";

// Controls that act on the selected macro (a recording needs one to go to).
constexpr const char* kMacroControls[] = {"macro_action_layout", "mouse_move_layout",
                                          "macro_btn_export",    "macro_btn_name_sub",
                                          "macro_btn_name_edit", "macro_btn_starredio"};
// Controls that stay still while a recording runs.
constexpr const char* kLockedWhileRecording[] = {"macro_name_tab",
                                                 "macro_tab_macroaction_edit",
                                                 "macro_tab_macrodelay_edit",
                                                 "mouse_move_layout",
                                                 "macro_btn_save",
                                                 "macro_btn_cancel"};

using Panel = CMacroControlUI;

// Only the operation is set; the edit's other fields keep their defaults, so the operation acts on
// whatever m_steps currently has selected.
void stepEdit(Panel& panel, StepEditOp op) {
    MacroStepEdit edit;
    edit.op = op;
    panel.editSteps(edit);
}

// Each entry pairs a notification name and a control name with a handler. Renaming is reached both
// by the rename button and by Return in the name edit. The four pointer-move buttons match with
// RouteMatch::ExactCase, the rest with RouteMatch::Plain.
constexpr Route<Panel> kRoutes[] = {
    {"itemselect", "macro_name_list", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.showSelectedMacro(); }},
    {"click", "macro_btn_name_add", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.addMacro(); }},
    {"click", "macro_btn_name_sub", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.deleteCommand(); }},
    {"click", "macro_btn_name_edit", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.renameCommand(); }},
    {"return", "macro_edit_macroname", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.renameCommand(); }},
    {"click", "macro_btn_save", RouteMatch::Plain, [](Panel& p, const Notification&, int) { p.saveMacro(); }},
    {"click", "macro_btn_cancel", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.reloadMacro(); }},
    {"click", "macro_btn_import", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.importCommand(); }},
    {"click", "macro_btn_export", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.exportCommand(); }},
    {"click", "macro_btn_up", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { stepEdit(p, StepEditOp::Up); }},
    {"click", "macro_btn_down", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { stepEdit(p, StepEditOp::Down); }},
    {"click", "macro_btn_uptop", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { stepEdit(p, StepEditOp::Top); }},
    {"click", "macro_btn_downbottom", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { stepEdit(p, StepEditOp::Bottom); }},
    {"click", "macro_btn_delete", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { stepEdit(p, StepEditOp::Delete); }},
    {"click", "macro_btn_deleteall", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { stepEdit(p, StepEditOp::DeleteAll); }},
    {"click", "macro_inset_moveleftkey_btn", RouteMatch::ExactCase,
     [](Panel& p, const Notification&, int) { p.insertMove(PointerMove::Left); }},
    {"click", "macro_inset_moverightkey_btn", RouteMatch::ExactCase,
     [](Panel& p, const Notification&, int) { p.insertMove(PointerMove::Right); }},
    {"click", "macro_inset_moveupkey_btn", RouteMatch::ExactCase,
     [](Panel& p, const Notification&, int) { p.insertMove(PointerMove::Up); }},
    {"click", "macro_inset_movedownkey_btn", RouteMatch::ExactCase,
     [](Panel& p, const Notification&, int) { p.insertMove(PointerMove::Down); }},
    {"click", "macro_btn_starredio", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) {
         // The record button always appends. Whether pauses are recorded or fixed follows the
         // "macro_check_time" checkbox at the moment of the click.
         p.startRecording(p.useFixedTime() ? DelayMode::Fixed : DelayMode::Recorded, RecordMode::Append);
     }},
    {"click", "macro_btn_stopredio", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.stopRecording(); }},
    {"itemactivate", "macro_action", RouteMatch::Plain,
     [](Panel& p, const Notification&, int) { p.openStepMenu(); }},
};

// An entry of the step menu that starts a recording. A delayMode of 2 or 3 is cast straight to
// DelayMode; 0 is resolved at choose time.
struct MenuStart {
    const char* item;
    int delayMode; // 0: recorded or fixed as "macro_check_time" says
    RecordMode mode;
};
// The "previous" entries insert before the selected step and the "later" entries insert after it.
// "macro_action_edit" replaces it.
constexpr MenuStart kMenuStarts[] = {
    {"redio_previous_record_time", 0, RecordMode::InsertBefore},
    {"redio_previous_constant_time", 2, RecordMode::InsertBefore},
    {"redio_previous_ignore_time", 3, RecordMode::InsertBefore},
    {"redio_later_record_time", 0, RecordMode::InsertAfter},
    {"redio_later_constant_time", 2, RecordMode::InsertAfter},
    {"redio_later_ignore_time", 3, RecordMode::InsertAfter},
    {"macro_action_edit", 3, RecordMode::Replace},
};

// menuChosen builds "<prefix>_down", "<prefix>_up" and "<prefix>_click" from each prefix, so
// "left_click" inserts a left-button click.
constexpr std::pair<const char*, MouseButton> kMenuButtons[] = {
    {"left", MouseButton::Left},       {"right", MouseButton::Right}, {"middle", MouseButton::Middle},
    {"forward", MouseButton::Forward}, {"back", MouseButton::Back},
};

} // namespace

// The layout is loaded before the routes are added and controls are bound, because both look
// controls up by name. The store's folder is set before loadMacroList reads the list; without a
// device the folder is left as the store keeps it.
CMacroControlUI::CMacroControlUI(const DevicePanelContext& context, Clock& clock, QWidget* parent)
    : PanelBase(parent), m_context(context), m_recorder(clock) {
    setObjectName(QStringLiteral("MacroControlItem"));
    loadLayout(QStringLiteral("MacroControl"));
    addRoutes(kRoutes);
    // The hook only forwards key and button events to the recorder methods. It is installed in
    // startRecording and removed in stopRecording.
    m_hook = std::make_unique<RecordInputHook>(
        [this](int key, bool pressed) { recordKey(key, pressed); },
        [this](MouseButton button, bool pressed, QPoint at) { recordMouse(button, pressed, at); });
    // Returns the message box's result; deleteCommand treats 1 as the confirmation. The box
    // belongs to the host window when there is one, else to the panel.
    m_ask = [this](const QString& text, bool isTextId, int buttons) {
        WindowBase* window = hostWindow();
        return ShowMessageBox(window ? static_cast<QWidget*>(window) : this, QString(), text, 96, isTextId,
                              buttons);
    };
    // An empty path means the dialog was cancelled, and every caller returns on it.
    m_choosePath = [this](bool save) {
        const QString filter = QLatin1String(kMacroFilter);
        return save ? QFileDialog::getSaveFileName(this, QString(), QString(), filter)
                    : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    bindControls();
    if (m_context.device)
        m_store.setFolder(m_context.device->dataFolder());
    loadMacroList();
}

CMacroControlUI::~CMacroControlUI() {
    // The hook goes with the panel; the window's device list must not stay disabled.
    if (recording())
        setLocked(false);
    m_hook.reset();
}

void CMacroControlUI::bindControls() {
    m_nameList = findControlAs<QListWidget>(QStringLiteral("macro_name_list"));
    m_actionList = findControlAs<QListWidget>(QStringLiteral("macro_action_list"));
    if (m_actionList) {
        m_actionList->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_actionList, &QListWidget::customContextMenuRequested, this, [this] { openStepMenu(); });
        // While syncRows sets the current row itself, m_syncing is true, so the programmatic
        // selection does not get written back into m_steps.
        connect(m_actionList, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!m_syncing)
                m_steps.select(row);
        });
    }
    // Five digits at most, so a typed value can reach 99999. Distances are clamped later by
    // distanceOf, and the fixed pause is capped by the recorder.
    const QRegularExpression digits(QStringLiteral("\\d{0,5}"));
    for (const char* name : {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit",
                             "mouse_y_down_edit", "macro_fixed_time_edit"}) {
        auto* edit = findControlAs<QLineEdit>(QLatin1String(name));
        if (!edit)
            continue;
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
        // The four distance edits start at 10. The fixed-time edit starts at the step list's
        // initial fixed delay.
        const bool distance = QLatin1String(name) != QLatin1String("macro_fixed_time_edit");
        edit->setText(distance ? QStringLiteral("10") : QString::number(MacroStepList::kInitialFixedDelay));
        // Finishing a distance edit normalises its text at once, e.g. "300" becomes "255".
        if (distance)
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { distanceOf(edit); });
    }
    // The stop button is shown only during a recording; setLocked swaps it with the start button.
    if (auto* stop = findControl(QStringLiteral("macro_btn_stopredio")))
        stop->hide();
    // The macro controls stay disabled until showSelectedMacro finds a loadable macro.
    setMacroControlsEnabled(false);
}

QString CMacroControlUI::message(const char* id) const {
    return LanguageTexts::current().text(QLatin1String(id));
}

// --- the macro list

void CMacroControlUI::setMacroControlsEnabled(bool enabled) {
    for (const char* name : kMacroControls)
        if (QWidget* control = findControl(QLatin1String(name)))
            control->setEnabled(enabled);
}

// Each item keeps the macro's guid under Qt::UserRole. The selection is then cleared, so the step
// list empties and the controls disable; callers that want a macro shown select one afterwards.
void CMacroControlUI::loadMacroList() {
    if (!m_nameList)
        return;
    m_nameList->clear();
    for (const MacroEntry& entry : m_store.readList()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), m_nameList);
        item->setData(Qt::UserRole, QString::fromStdString(entry.guid));
        item->setSizeHint(QSize(0, 30));
    }
    m_nameList->setCurrentRow(-1);
    showSelectedMacro();
}

int CMacroControlUI::selectedMacroIndex() const {
    return m_nameList ? m_nameList->currentRow() : -1;
}

int CMacroControlUI::macroCount() const {
    return m_nameList ? m_nameList->count() : 0;
}

void CMacroControlUI::selectMacro(int index) {
    if (!m_nameList)
        return;
    m_nameList->setCurrentRow(index);
    showSelectedMacro();
}

// Any unsaved edits in m_steps are replaced, which is why reloadMacro serves as the cancel button.
// A failed load behaves like no selection: no steps, and the controls disabled.
void CMacroControlUI::showSelectedMacro() {
    const int index = selectedMacroIndex();
    MacroDocument document;
    if (index >= 0 && m_store.loadSteps(index, document) == kMacroDone) {
        setMacroControlsEnabled(true);
        m_steps.setSteps(std::move(document.events));
    } else {
        setMacroControlsEnabled(false);
        m_steps.setSteps({});
    }
    syncRows();
}

// Returns the name the store chose, or an empty string when the store refused. The last row is
// then selected.
QString CMacroControlUI::addMacro() {
    std::string name;
    if (m_store.addMacro(name) != kMacroDone)
        return {};
    loadMacroList();
    selectMacro(m_nameList->count() - 1);
    reloadDeviceNames();
    return QString::fromStdString(name);
}

// Two confirmations can be needed. The first is always asked. The second is asked only when some
// profile binds this macro, and cancelling either leaves everything untouched.
void CMacroControlUI::deleteCommand() {
    if (m_ask(QStringLiteral("message_text_4"), true, kMsgButtonsConfirmCancel) != 1)
        return;
    const int index = selectedMacroIndex();
    if (index < 0 || !m_context.device)
        return;
    // The profile kind is the mouse kind only for the mouse index; every other panel is treated as
    // a keyboard.
    const DeviceKindCode kind =
        m_context.kindIndex == kKindIndexMouse ? kProfileKindMouse : kProfileKindKeyboard;
    const std::string defaultProfile = m_context.device->defaultProfilePath();
    if (profilesBindMacro(m_store.folder(), kind, defaultProfile, index) &&
        m_ask(QStringLiteral("message_text_2"), true, kMsgButtonsConfirmCancel) != 1)
        return;
    int repaired = 0;
    // Deleting also rewrites the profiles that referred to the macro. On failure only an error
    // message is shown and the list is not reloaded.
    const int result = deleteMacroRepairingProfiles(m_store.folder(), kind, defaultProfile, index, repaired);
    if (result != kMacroDone) {
        m_ask(QStringLiteral("message_text_5"), true, kMsgButtonsConfirm);
        return;
    }
    loadMacroList();
    if (m_nameList->count() > 0)
        selectMacro(0);
    // The device's own key list comes from its profile, which the repair may have changed.
    CZelvixUSBDevice* device = m_context.device;
    // The profile reload is posted before writeDevice posts its own write.
    if (m_context.jobs)
        m_context.jobs->post([device] {
            if (ProfileAbility* profile = abilityOf<ProfileAbility>(device)) {
                profile->commitAndReloadProfile();
                profile->loadNameLists();
            }
        });
    writeDevice();
}

// A blank name returns silently. On success the list item takes the new text, and the edit is
// emptied for the next rename.
void CMacroControlUI::renameCommand() {
    const int index = selectedMacroIndex();
    auto* edit = findControlAs<QLineEdit>(QStringLiteral("macro_edit_macroname"));
    if (index < 0 || !edit)
        return;
    const QString name = edit->text();
    const int result = m_store.renameMacro(index, name.toStdString());
    if (result == kMacroBlankName)
        return;
    if (result != kMacroDone) {
        m_ask(QStringLiteral("message_text_5"), true, kMsgButtonsConfirm);
        return;
    }
    if (QListWidgetItem* item = m_nameList->item(index))
        item->setText(name);
    edit->clear();
    reloadDeviceNames();
}

void CMacroControlUI::importCommand() {
    const QString path = m_choosePath(false);
    if (path.isEmpty())
        return;
    std::string name;
    size_t skipped = 0;
    // skipped is filled by the store and not used here.
    const int result = m_store.importMacro(path.toStdString(), name, skipped);
    if (result != kMacroDone) {
        if (result != kMacroRefused) // at 50 macros nothing happens
            m_ask(QStringLiteral("macro_import_failed"), true, kMsgButtonsConfirm);
        return;
    }
    loadMacroList();
    selectMacro(m_nameList->count() - 1);
    reloadDeviceNames();
}

void CMacroControlUI::reloadDeviceNames() {
    // The device re-reads the names; the key assignment offers them from there.
    if (CZelvixUSBDevice* device = m_context.device; device && m_context.jobs)
        m_context.jobs->post([device] {
            if (ProfileAbility* profile = abilityOf<ProfileAbility>(device))
                profile->loadNameLists();
        });
}

// Nothing happens without a selected macro or when the save dialog is cancelled.
void CMacroControlUI::exportCommand() {
    const int index = selectedMacroIndex();
    if (index < 0)
        return;
    const QString path = m_choosePath(true);
    if (path.isEmpty())
        return;
    if (m_store.exportMacro(index, path.toStdString()) != kMacroDone)
        m_ask(QStringLiteral("macro_export_failed"), true, kMsgButtonsConfirm);
}

void CMacroControlUI::saveMacro() {
    const int index = selectedMacroIndex();
    if (index < 0)
        return;
    // A pause typed but not yet finished is taken as it stands.
    for (int i = 0; i < m_rows.size(); ++i) {
        // Each row's delay text goes through the same SetDelay edit as a finished cell, so the
        // same clamping applies.
        MacroStepEdit edit;
        edit.op = StepEditOp::SetDelay;
        edit.step = i;
        const std::string text = m_rows[i]->delayEdit()->text().toStdString();
        edit.delayText = text;
        applyStepEdit(m_steps, edit, fixedDelay());
    }
    // Rows are refreshed before saving so they show the clamped values that are actually stored.
    syncRows();
    if (m_store.saveSteps(index, m_steps.steps()) != kMacroDone)
        m_ask(QStringLiteral("message_text_5"), true, kMsgButtonsConfirm);
}

void CMacroControlUI::reloadMacro() {
    showSelectedMacro();
}

// --- the step editor

MacroStepRow* CMacroControlUI::stepRow(int index) const {
    return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr;
}

void CMacroControlUI::selectRow(int index) {
    if (!m_actionList)
        return;
    m_actionList->setCurrentRow(index);
    if (QListWidgetItem* item = m_actionList->item(index))
        m_actionList->scrollToItem(item);
}

// m_syncing covers the whole rebuild, since takeItem, insertItem and selectRow can all emit
// currentRowChanged.
void CMacroControlUI::syncRows() {
    if (!m_actionList)
        return;
    m_syncing = true;
    const std::vector<MacroEvent>& steps = m_steps.steps();
    const int count = static_cast<int>(steps.size());
    // Rows are made only for steps that came in and dropped for steps that went: a recording adds
    // one step at a time to a list that may be long.
    while (m_rows.size() > count) {
        // Surplus rows are dropped from the end, and showStep below relabels the rest. For
        // example, rows A,B,C against steps A,C lose their last row, and row 1 is then shown as C.
        delete m_actionList->takeItem(m_rows.size() - 1);
        m_rows.removeLast();
    }
    if (m_rows.size() < count) {
        // Rows are inserted where the first mismatch is found. For example, rows A,B,D against
        // steps A,B,C,D stop at index 2, since D differs from C, and C's row is inserted there.
        int at = 0;
        while (at < m_rows.size() && m_rows[at]->step() == steps[static_cast<size_t>(at)])
            ++at;
        while (m_rows.size() < count) {
            auto* item = new QListWidgetItem();
            item->setSizeHint(QSize(0, MacroStepRow::kHeight));
            m_actionList->insertItem(at, item);
            auto* row = new MacroStepRow(steps[static_cast<size_t>(at)]);
            row->setDelayFinished([this](MacroStepRow* r, const QString& text) { delayFinished(r, text); });
            m_actionList->setItemWidget(item, row);
            m_rows.insert(at, row);
            ++at;
        }
    }
    // Every row is re-shown, so any mismatch left after the insertions is corrected here.
    for (int i = 0; i < count; ++i)
        m_rows[i]->showStep(steps[static_cast<size_t>(i)]);
    selectRow(m_steps.selected());
    m_syncing = false;
}

// Ignored with no macro selected or during a recording. When applyStepEdit reports no change,
// nothing is saved or written.
void CMacroControlUI::editSteps(const MacroStepEdit& edit, bool writeToDevice) {
    if (selectedMacroIndex() < 0 || recording())
        return;
    if (!applyStepEdit(m_steps, edit, fixedDelay()))
        return;
    syncRows();
    saveMacro();
    if (writeToDevice)
        writeDevice();
}

// The validator admits only digits, so a failed toInt means an empty field; it is shown as "0".
// "300" is clamped to 255 and written back.
int CMacroControlUI::distanceOf(QLineEdit* edit) {
    if (!edit)
        return 0;
    bool ok = false;
    const int value = std::clamp(edit->text().toInt(&ok), 0, kDistanceMax);
    edit->setText(QString::number(ok ? value : 0));
    return ok ? value : 0;
}

void CMacroControlUI::insertMove(PointerMove move) {
    // The array is indexed by the PointerMove value, so its order must follow the enum: Left,
    // Right, Up, Down.
    static constexpr const char* kEdits[] = {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit",
                                             "mouse_y_down_edit"};
    MacroStepEdit edit;
    edit.op = StepEditOp::InsertMove;
    edit.move = move;
    edit.distance = distanceOf(findControlAs<QLineEdit>(QLatin1String(kEdits[static_cast<int>(move)])));
    editSteps(edit);
}

void CMacroControlUI::delayFinished(MacroStepRow* row, const QString& text) {
    // indexOf yields -1 for a row no longer in m_rows, and the edit is then dropped.
    const int index = static_cast<int>(m_rows.indexOf(row));
    if (index < 0 || recording())
        return;
    MacroStepEdit edit;
    edit.op = StepEditOp::SetDelay;
    edit.step = index;
    const std::string typed = text.toStdString();
    edit.delayText = typed;
    const bool changed = applyStepEdit(m_steps, edit, fixedDelay());
    // The cell shows what is stored: a value beyond 65535 is kept as 65535, an empty one as 0.
    row->delayEdit()->setText(QString::number(m_steps.steps()[static_cast<size_t>(index)].delay));
    if (!changed)
        return;
    syncRows();
    saveMacro();
    writeDevice();
}

// Names are compared case-insensitively. A recording entry wins first; otherwise a button entry
// inserts a step. An unknown name does nothing.
void CMacroControlUI::menuChosen(const QString& item) {
    for (const MenuStart& start : kMenuStarts) {
        if (item.compare(QLatin1String(start.item), Qt::CaseInsensitive) != 0)
            continue;
        DelayMode delay = start.delayMode == 0 ? (useFixedTime() ? DelayMode::Fixed : DelayMode::Recorded)
                                               : static_cast<DelayMode>(start.delayMode);
        startRecording(delay, start.mode);
        return;
    }
    for (const auto& [prefix, button] : kMenuButtons) {
        const QString name = QLatin1String(prefix);
        MacroStepEdit edit;
        edit.button = button;
        if (item.compare(name + "_down", Qt::CaseInsensitive) == 0 ||
            item.compare(name + "_up", Qt::CaseInsensitive) == 0) {
            edit.op = StepEditOp::InsertButton;
            // "left_down" gives a press and "left_up" a release of the same button.
            edit.down = item.endsWith(QLatin1String("_down"), Qt::CaseInsensitive);
        } else if (item.compare(name + "_click", Qt::CaseInsensitive) == 0) {
            edit.op = StepEditOp::InsertClick;
        } else {
            continue;
        }
        // The menu's insertions are stored; the next write to the device carries them.
        editSteps(edit, false);
        return;
    }
}

// The menu file is read again on every opening. The menu deletes itself when closed, so nothing is
// kept between openings.
void CMacroControlUI::openStepMenu() {
    if (recording() || selectedMacroIndex() < 0)
        return;
    QVector<MenuItem> items;
    if (!readMenuFile(menuFilePath(QStringLiteral("XML\\Menus\\macro_action_menu.xml")), items))
        return;
    QMenu* menu = buildMenu(items, this, [this](const QString& name) { menuChosen(name); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

// --- recording

bool CMacroControlUI::useFixedTime() const {
    // The cast is needed only because findControlAs is not const. A missing checkbox counts as
    // unchecked.
    auto* check =
        const_cast<CMacroControlUI*>(this)->findControlAs<QCheckBox>(QStringLiteral("macro_check_time"));
    return check && check->isChecked();
}

// The start button is not in kLockedWhileRecording because it is hidden rather than disabled.
// Disabling the host window's device selector keeps another device from being chosen
// mid-recording.
void CMacroControlUI::setLocked(bool locked) {
    for (const char* name : kLockedWhileRecording)
        if (QWidget* control = findControl(QLatin1String(name)))
            control->setEnabled(!locked);
    if (m_actionList) {
        // The steps stay readable while they come in; only the mouse cannot change them.
        m_actionList->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
        m_actionList->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    }
    if (QWidget* start = findControl(QStringLiteral("macro_btn_starredio")))
        start->setVisible(!locked);
    if (QWidget* stop = findControl(QStringLiteral("macro_btn_stopredio")))
        stop->setVisible(locked);
    if (WindowBase* window = hostWindow())
        if (QWidget* devices = window->findControl(window, QStringLiteral("device_select_layout")))
            devices->setEnabled(!locked);
}

// Without a selected macro there is nowhere for recorded steps to go, so nothing starts.
void CMacroControlUI::startRecording(DelayMode delayMode, RecordMode mode) {
    if (recording() || selectedMacroIndex() < 0)
        return;
    auto* fixedEdit = findControlAs<QLineEdit>(QStringLiteral("macro_fixed_time_edit"));
    bool ok = false;
    // With no edit the current fixed delay is kept. An empty edit fails toInt and gives 0 when the
    // mode is fixed.
    const int typed = fixedEdit ? fixedEdit->text().toInt(&ok) : fixedDelay();
    // A value beyond the pause's 16 bits is taken as 65535, and the field says so.
    m_recorder.start(mode, delayMode, delayMode == DelayMode::Fixed ? (ok ? typed : 0) : fixedDelay());
    if (fixedEdit && delayMode == DelayMode::Fixed)
        fixedEdit->setText(QString::number(m_recorder.fixedDelay()));
    // The lock comes before the hook is installed, which makes the stop button visible.
    // recordMouse only recognises clicks on a visible stop button.
    setLocked(true);
    m_hook->install();
    if (QWidget* stop = findControl(QStringLiteral("macro_btn_stopredio")))
        stop->setFocus();
}

// The hook is removed first so no event reaches a stopped recorder. The steps are then saved and
// written to the device.
void CMacroControlUI::stopRecording() {
    if (!recording())
        return;
    m_hook->remove();
    m_recorder.stop();
    setLocked(false);
    saveMacro();
    writeDevice();
}

// Rows are rebuilt only when the recorder reports that it changed m_steps.
void CMacroControlUI::recordKey(int linuxKey, bool pressed) {
    if (m_recorder.keyEvent(m_steps, linuxKey, pressed))
        syncRows();
}

void CMacroControlUI::recordMouse(MouseButton button, bool pressed, QPoint globalPosition) {
    bool onStop = false;
    // The button's rectangle is mapped to screen coordinates because the hook reports global
    // positions. The result is passed to the recorder as onStop.
    if (QWidget* stop = findControl(QStringLiteral("macro_btn_stopredio")); stop && stop->isVisible())
        onStop = QRect(stop->mapToGlobal(QPoint(0, 0)), stop->size()).contains(globalPosition);
    if (m_recorder.mouseEvent(m_steps, button, pressed, onStop))
        syncRows();
}

// stopRecording returns at once when no recording runs, so hiding is harmless otherwise.
void CMacroControlUI::hideEvent(QHideEvent* event) {
    // A recording ends when its page goes out of sight (device gone, another device chosen).
    stopRecording();
    PanelBase::hideEvent(event);
}

// --- the device

void CMacroControlUI::writeDevice() {
    // m_deviceWrites counts writes posted since the panel was made.
    CZelvixUSBDevice* device = m_context.device;
    if (!device || !m_context.jobs)
        return;
    ++m_deviceWrites;
    QPointer<CMacroControlUI> self(this);
    // The job runs off the panel's thread. The result goes back through a queued call, and self is
    // checked again inside it because the panel can be destroyed before the queued call runs.
    m_context.jobs->post([self, device] {
        // The operation "v38ctl macro KIND write" runs.
        OperationOutcome outcome;
        runOperation(*device, "macro-write", {}, outcome);
        const KeysAndMacrosWrite result = keysAndMacrosWritten(outcome);
        if (CMacroControlUI* panel = self.data())
            QMetaObject::invokeMethod(
                panel,
                [self, result] {
                    if (self)
                        self->writeFinished(result);
                },
                Qt::QueuedConnection);
    });
}

void CMacroControlUI::writeFinished(const KeysAndMacrosWrite& result) {
    // 0 means there is nothing to report. A negative count means the write failed and only the
    // error message is shown.
    if (result.macros == 0)
        return;
    if (result.macros < 0) {
        m_ask(QStringLiteral("message_text_7"), true, kMsgButtonsConfirm);
        return;
    }
    const int capacity = static_cast<int>(result.capacity);
    const bool tooLarge = result.macros > capacity;
    // For example, 1030 against a capacity of 1024 is too large and gives (6)/4+1 = 2. 253 within
    // capacity gives 253-250 = 3; the number replaces "%d" in the text.
    const int number = tooLarge ? (result.macros - capacity) / 4 + 1 : result.macros - 250;
    QString text = message(tooLarge ? "message_text_16" : "message_text_26");
    text.replace(QLatin1String("%d"), QString::number(number));
    // The text is already resolved, so it is passed with isTextId false.
    m_ask(text, false, kMsgButtonsConfirm);
}

QWidget* makeMacroPanel(const DevicePanelContext& context, QWidget* parent) {
    // Only keyboards and mice get a macro panel. Other kinds return nullptr.
    if (context.kindIndex != kKindIndexKeyboard && context.kindIndex != kKindIndexMouse)
        return nullptr;
    return new CMacroControlUI(context, systemClock(), parent);
}

} // namespace v38
