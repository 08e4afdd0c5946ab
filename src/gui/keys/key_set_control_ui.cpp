/*
 * Implements the key assignment panel. A click on a picture key reads the device's key list on the
 * page's job queue, then shows that key's function in the group pages. List choices and edits
 * become a key code, which is set in the device's key list. Save runs the key write operation and
 * reports macros that did not fit. Every device access goes through onDevice, and results come
 * back through keysRead, which redraws the picture captions and the shown code. The selected
 * position, the current and default codes, m_values and the edited flag are state that the
 * handlers share, and most handlers do nothing while no key is selected.
 */
#include "gui/keys/key_set_control_ui.h"

#include "core/operations/operation_table.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/key_macro_write.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/keys/key_assignment.h"
#include "core/macros/macro_store.h"
#include "gui/devices/device_key_button_ui.h"
#include "gui/devices/device_page.h"
#include "gui/keys/key_capture.h"
#include "gui/settings/profile_watch.h"
#include "gui/ui/language_texts.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <memory>
#include <utility>

namespace v38 {

namespace {

// The feature page of the key assignment (the page type of "key_Op_tab").
constexpr int kKeyPageType = 2;

// What a read of the device gives the panel.
struct KeysAndMacros {
    // One record per key position; it stays empty when the device has no key table ability.
    std::vector<KeyAssignmentRecord> keys;
    // Names in the order the store lists them; it stays empty when the device has no data folder.
    QStringList macros;
};

// Runs on the job queue's thread. It reads the key table through the key table ability and the
// macro names from a store pointed at the device's data folder; each part is skipped independently
// when the device lacks it.
KeysAndMacros readKeysAndMacros(CZelvixUSBDevice& device) {
    KeysAndMacros read;
    if (KeyTableAbility* table = abilityOf<KeyTableAbility>(&device))
        read.keys = table->keyAssignments();
    if (const std::string folder = device.dataFolder(); !folder.empty()) {
        MacroStore store;
        store.setFolder(folder);
        for (const MacroEntry& entry : store.readList())
            read.macros << QString::fromStdString(entry.name);
    }
    return read;
}

using Panel = CKeySetControlUI;
// Each route handler ignores the notification and forwards to one panel method; only
// modifierChosen uses the index.
void functionChosen(Panel& p, const Notification&, int) {
    p.chooseFunction();
}
void endConditionChosen(Panel& p, const Notification&, int) {
    p.chooseEndCondition();
}
// A list choice, or leaving a numeric edit, takes the controls' current code.
void listChosen(Panel& p, const Notification&, int) {
    p.takeChoice();
}
void modifierChosen(Panel& p, const Notification&, int index) {
    p.chooseModifier(index);
}
void edited(Panel& p, const Notification&, int) {
    p.markEdited();
}
// The assign button takes the choice the same way that leaving a control does.
void assignPressed(Panel& p, const Notification&, int) {
    p.takeChoice();
}
void defaultPressed(Panel& p, const Notification&, int) {
    p.restoreDefault();
}
void cancelPressed(Panel& p, const Notification&, int) {
    p.cancelChanges();
}
void savePressed(Panel& p, const Notification&, int) {
    p.saveToDevice();
}
void editRecoilPressed(Panel& p, const Notification&, int) {
    p.showRecoilPatterns();
}

// Gives each numeric edit two routes: typing only enables the edit buttons, and the value is taken
// when focus leaves.
#define KEYSET_EDIT(name)                                                                                    \
    {"killfocus", name, RouteMatch::Plain, &listChosen}, {                                                   \
        "textchanged", name, RouteMatch::Plain, &edited                                                      \
    }

// Routes are keyed by notification type and control name. The Indexed entry matches the five
// modifier options, whose names end in the index 0 to 4 set up in the constructor, and passes that
// index on.
constexpr Route<Panel> kRoutes[] = {
    {"itemselect", "keyset_function_combo", RouteMatch::Plain, &functionChosen},
    {"itemselect", "keyset_macro_over_combo", RouteMatch::Plain, &endConditionChosen},
    {"itemselect", "keyset_mousekey_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_mouseswing_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_mousewheel_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_mousedpi_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_media_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_system_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_macro_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_gunkey_combo", RouteMatch::Plain, &listChosen},
    {"itemselect", "keyset_combokey_combo", RouteMatch::Plain, &listChosen},
    KEYSET_EDIT("keyset_mouseswing_num_edit"),
    KEYSET_EDIT("keyset_mouseswing_delay_edit"),
    KEYSET_EDIT("keyset_mouseswing_speed_edit"),
    KEYSET_EDIT("keyset_mousewheel_num_edit"),
    KEYSET_EDIT("keyset_mousewheel_delay_edit"),
    KEYSET_EDIT("keyset_mousewheel_speed_edit"),
    KEYSET_EDIT("keyset_mousefire_interval_edit"),
    KEYSET_EDIT("keyset_mousefire_num_edit"),
    KEYSET_EDIT("keyset_macro_cycle_edit"),
    {"selectchanged", "key_ComBox_check_", RouteMatch::Indexed, &modifierChosen},
    {"click", "key_butt_keysave", RouteMatch::Plain, &assignPressed},
    {"click", "key_butt_keydefalut", RouteMatch::Plain, &defaultPressed},
    {"click", "key_butt_keycancel", RouteMatch::Plain, &cancelPressed},
    {"click", "key_butt_prosave", RouteMatch::Plain, &savePressed},
    {"click", "keyset_edit_recoil_btn", RouteMatch::Plain, &editRecoilPressed},
};

#undef KEYSET_EDIT

// Picture buttons are named key_<position>. For example, key_17 gives 17, while key_x or a name
// without the prefix gives -1, which every caller skips.
int positionOfButton(const QWidget* button) {
    const QString name = button->objectName();
    if (!name.startsWith(QLatin1String("key_")))
        return -1;
    bool ok = false;
    const int position = name.mid(4).toInt(&ok);
    return ok ? position : -1;
}

} // namespace

// Any early return leaves m_ready false, and makeKeySetControl then deletes the panel. This
// happens when the layout or the group pages cannot be bound, or when the message label, the
// selected label, the layout or any of the four edit buttons is missing.
CKeySetControlUI::CKeySetControlUI(const DevicePanelContext& context, QWidget* parent)
    : PanelBase(parent), m_context(context), m_keyboard(context.kindIndex == kKindIndexKeyboard) {
    if (!loadLayout(QStringLiteral("KeySetControl")))
        return;
    // The page's option groups are window-wide by name: each kind's panel has its own.
    for (int i = 0; i < 5; ++i)
        if (QWidget* option = findControl(QStringLiteral("key_ComBox_check_%1").arg(i)))
            option->setProperty("group", QStringLiteral("keyset_modifier_%1").arg(context.kindIndex));
    // The group pages find their own controls in the layout just loaded; the panel is unusable
    // without them.
    if (!m_pages.bind(*this))
        return;
    m_pages.setKeyboard(m_keyboard);
    m_message = findControlAs<QLabel>(QStringLiteral("keyset_message_label"));
    m_selectedLabel = findControlAs<QLabel>(QStringLiteral("keyset_selected_label"));
    m_layout = findControl(QStringLiteral("keyset_layout"));
    for (const char* name :
         {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave", "key_butt_keydefalut"})
        if (auto* button = findControlAs<QPushButton>(QLatin1String(name)))
            m_editButtons.push_back(button);
    // All four edit buttons must be found, because setEdited treats them as one set.
    if (!m_message || !m_selectedLabel || !m_layout || m_editButtons.size() != 4)
        return;
    m_ready = true;
    // Texts are applied and the pages refilled before the routes are added, so the filling does
    // not trigger handlers.
    LanguageTexts::current().apply(this);
    m_pages.refillTexts();
    m_message->hide();
    addRoutes(kRoutes);

    // The capture reports a row of its table, and captureKey turns that row into the selected
    // key's new function.
    m_capture = new KeyCapture(m_pages.keyEdit(), [this](int row) { captureKey(row); });
    // The picture's keys select; only while the key page is shown (on the others they paint colours).
    if (m_context.page) {
        for (CDeviceKeyButtonUI* button : m_context.page->pictureButtons()) {
            const int position = positionOfButton(button);
            if (position < 0)
                continue;
            // Each connection keeps its own position, and the page type is checked at click time
            // because the same picture buttons serve other pages.
            connect(button, &QPushButton::clicked, this, [this, position] {
                DevicePage* page = m_context.page;
                if (page && page->device() && page->device()->functionPages().pageType() == kKeyPageType)
                    selectKey(position);
            });
        }
        // Macros added, renamed or deleted on the macro page: the macro list at once, and the key
        // list, whose bindings a deletion moves.
        connect(m_context.page, &DevicePage::macroNamesUpdated, this, [this](const QStringList& names) {
            // The names are set at once, so the macro list and functionText use them before the
            // re-read from the device returns.
            m_pages.setMacroNames(names);
            refresh();
        });
    }
    // The panel starts with nothing selected: the hint is shown, the layout is disabled and all
    // four edit buttons are disabled, the default button included.
    refreshSelection();
    setEdited(false);
    refresh();
}

// Without a job queue or a device, nothing runs and done is never called, so a caller's state set
// before the call is not undone.
template <class Work, class Done>
void CKeySetControlUI::onDevice(Work work, Done done) {
    if (!m_context.jobs || !m_context.device)
        return;
    CZelvixUSBDevice* device = m_context.device;
    // The QPointer notices if the panel is deleted. It is checked on the queue thread before
    // posting back, and again on the panel's thread before done runs, because deletion can happen
    // between the two.
    QPointer<CKeySetControlUI> self(this);
    // The page stops its queue before the device or the panel goes, so both outlive a running job.
    m_context.jobs->post([device, self, work = std::move(work), done = std::move(done)]() mutable {
        // The result is kept behind a shared_ptr, so the posted lambda carries only a pointer and
        // done receives the value moved out.
        auto result = std::make_shared<decltype(work(*device))>(work(*device));
        QObject* target = self.data();
        if (!target)
            return;
        // A queued call runs done in the target's thread (the panel's event loop), never on the
        // queue thread.
        QMetaObject::invokeMethod(
            target,
            [self, result, done = std::move(done)]() mutable {
                if (self)
                    done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

// The macro names are set before keysRead, so showCode checks the shown code's macro index against
// the new count.
void CKeySetControlUI::refresh() {
    onDevice(readKeysAndMacros, [this](KeysAndMacros read) {
        m_pages.setMacroNames(read.macros);
        keysRead(std::move(read.keys));
    });
}

// Stores the list and redraws the captions. The selected key is re-shown only when its assigned
// code differs from m_current or m_values.group is negative; callers set group to -1 to force
// this. An unchanged code therefore does not reset controls that are being edited.
void CKeySetControlUI::keysRead(std::vector<KeyAssignmentRecord> keys) {
    m_keys = std::move(keys);
    refreshCaptions();
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_keys.size()) {
        const KeyAssignmentRecord& key = m_keys[static_cast<size_t>(m_selected)];
        // The default is updated even when the shown controls are kept.
        m_default = defaultCode(key);
        if (assignedCode(key) != m_current || m_values.group < 0) {
            m_current = assignedCode(key);
            showCode(m_current);
        }
    }
}

// Refills the texts, the selection display and the key list each time the panel becomes visible,
// provided it was built completely.
void CKeySetControlUI::showEvent(QShowEvent* event) {
    // The language, the profile or the macros may have changed while the panel was hidden.
    if (m_ready) {
        m_pages.refillTexts();
        refreshSelection();
        refresh();
    }
    PanelBase::showEvent(event);
}

void CKeySetControlUI::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_ready)
        retranslate();
    PanelBase::changeEvent(event);
}

// Redraws every text the panel composes itself; the layout's own texts are left to the language
// setting.
void CKeySetControlUI::retranslate() {
    m_pages.refillTexts();
    m_pages.showKeyName(m_values);
    refreshSelection();
    refreshCaptions();
    // The message is copied first, because showMessage overwrites m_shownMessage with its own
    // arguments.
    const Message shown = m_shownMessage;
    showMessage(shown.textId, shown.number, shown.hasNumber, shown.error);
}

// The selection happens in showSelection only after a fresh list arrives, so a position that is
// out of range in the new list is ignored there.
void CKeySetControlUI::selectKey(int position) {
    if (!m_ready || position < 0)
        return;
    // The key list as the device holds it now (it is read when the device is attached, and other
    // panels change it).
    onDevice(
        [](CZelvixUSBDevice& device) {
            std::vector<KeyAssignmentRecord> keys;
            if (KeyTableAbility* table = abilityOf<KeyTableAbility>(&device))
                keys = table->keyAssignments();
            return keys;
        },
        [this, position](std::vector<KeyAssignmentRecord> keys) {
            m_keys = std::move(keys);
            refreshCaptions();
            showSelection(position);
        });
}

void CKeySetControlUI::showSelection(int position) {
    // This also rejects negative positions, which become huge when cast to size_t.
    if (static_cast<size_t>(position) >= m_keys.size())
        return;
    // On a mouse, a key for which holdsOnlyLeftButton holds is refused with a message, and the
    // previous selection stays.
    if (!m_keyboard && holdsOnlyLeftButton(m_keys, position)) {
        showMessage(QStringLiteral("message_text_6"));
        return;
    }
    // Another key: what was chosen for the last one and not taken is dropped.
    m_selected = position;
    showMessage(QString());
    const KeyAssignmentRecord& key = m_keys[static_cast<size_t>(position)];
    m_current = assignedCode(key);
    m_default = defaultCode(key);
    showCode(m_current);
    refreshSelection();
    // Re-applies the edited flag, so the buttons follow the new selected state.
    setEdited(m_edited);
    // Tells the device which key is selected; the answer is discarded.
    onDevice(
        [position](CZelvixUSBDevice& device) {
            if (KeyTableAbility* table = abilityOf<KeyTableAbility>(&device))
                table->selectKey(position);
            return 0;
        },
        [](int) {});
}

// Replaces m_values completely from the code, the default and the macro count, including the group
// that keysRead tests, then fills the controls.
void CKeySetControlUI::showCode(KeyCode code) {
    m_values = showKeyCode(code, m_default, m_pages.macroCount());
    m_pages.show(m_values);
}

// Shows the page of the chosen group. The keyboard group is cleared to no key and no modifier
// before the choice is taken, so an unchanged code takes nothing.
void CKeySetControlUI::chooseFunction() {
    if (m_selected < 0)
        return;
    const int group = m_pages.chosenGroup();
    m_pages.showPage(group);
    if (group == kGroupKeyboard) {
        // A new key function starts empty: no key and no modifier.
        m_pages.keyEdit()->clear();
        m_pages.setModifierOption(-1);
        m_values.usage = 0;
        m_values.keyTextEmpty = true;
        m_values.keyNameId = {};
    }
    // The macro page's repeat field follows the end condition, as in chooseEndCondition.
    if (group == kGroupMacro)
        m_pages.updateRepeatField();
    takeChoice();
}

void CKeySetControlUI::chooseEndCondition() {
    m_pages.updateRepeatField();
    takeChoice();
}

// The option index is not used; takeChoice reads the chosen modifier from the pages.
void CKeySetControlUI::chooseModifier(int) {
    takeChoice();
}

void CKeySetControlUI::markEdited() {
    if (m_selected >= 0)
        setEdited(true);
}

// A key arriving while nothing is selected, or a negative row, is ignored.
void CKeySetControlUI::captureKey(int row) {
    if (m_selected < 0 || row < 0)
        return;
    // The modifier the key field shows stays with the next key.
    KeyPanelValues values = m_pages.read(m_values);
    // The captured key is folded into the values just read from the controls, shown, and then
    // taken as a code.
    captureKeyIntoPanel(values, row);
    m_values = values;
    m_pages.show(m_values);
    takeChoice();
}

// Reads the controls into m_values and builds a code from them together with the current code, the
// default and the macro count.
void CKeySetControlUI::takeChoice() {
    if (m_selected < 0)
        return;
    m_values = m_pages.read(m_values);
    const KeyCode code = collectKeyCode(m_values, m_current, m_default, m_pages.macroCount());
    // Leaving an edit that was not changed takes nothing.
    if (code == m_current)
        return;
    takeCode(code);
}

// Sets m_current and the edited flag before the device answers, so the buttons enable at once. The
// device's answer and a fresh key list then come back through keysRead.
void CKeySetControlUI::takeCode(KeyCode code) {
    const int position = m_selected;
    m_current = code;
    setEdited(true);
    onDevice(
        [position, code](CZelvixUSBDevice& device) {
            // Without the ability the result is a refusal with an empty list. keysRead then
            // empties m_keys, and nothing is re-shown.
            std::pair<int, std::vector<KeyAssignmentRecord>> result{kKeyRefused, {}};
            if (KeyTableAbility* table = abilityOf<KeyTableAbility>(&device)) {
                result.first = table->setKeyAssignment(position, code);
                result.second = table->keyAssignments();
            }
            return result;
        },
        [this](std::pair<int, std::vector<KeyAssignmentRecord>> result) {
            if (result.first == kKeyOnlyLeftButton)
                showMessage(QStringLiteral("message_text_6"));
            // Any answer other than 1 forces keysRead to redraw the selected key from the list, so
            // m_current becomes whatever the device kept.
            if (result.first != 1)
                m_values.group = -1; // shown again from the key list
            keysRead(std::move(result.second));
        });
}

// Shows the default at once; the device's answer to setKeyDefault is handled as in takeCode.
void CKeySetControlUI::restoreDefault() {
    if (m_selected < 0)
        return;
    const int position = m_selected;
    m_current = m_default;
    showCode(m_current);
    setEdited(true);
    onDevice(
        [position](CZelvixUSBDevice& device) {
            std::pair<int, std::vector<KeyAssignmentRecord>> result{kKeyRefused, {}};
            if (KeyTableAbility* table = abilityOf<KeyTableAbility>(&device)) {
                result.first = table->setKeyDefault(position);
                result.second = table->keyAssignments();
            }
            return result;
        },
        [this](std::pair<int, std::vector<KeyAssignmentRecord>> result) {
            if (result.first == kKeyOnlyLeftButton)
                showMessage(QStringLiteral("message_text_6"));
            if (result.first != 1)
                m_values.group = -1;
            keysRead(std::move(result.second));
        });
}

// Only a mouse panel switches the page to the recoil patterns; for other kinds this does nothing.
void CKeySetControlUI::showRecoilPatterns() {
    if (m_context.page && m_context.kindIndex == kKindIndexMouse)
        m_context.page->showPageType(kRecoilPageType);
}

// Runs even with no key selected. It reverts the key list on the device, forces the selected key
// to be redrawn and disables the edit buttons.
void CKeySetControlUI::cancelChanges() {
    showMessage(QString());
    onDevice(
        [](CZelvixUSBDevice& device) {
            std::vector<KeyAssignmentRecord> keys;
            if (KeyTableAbility* table = abilityOf<KeyTableAbility>(&device)) {
                table->revertKeyAssignments();
                keys = table->keyAssignments();
            }
            return keys;
        },
        [this](std::vector<KeyAssignmentRecord> keys) {
            m_values.group = -1;
            keysRead(std::move(keys));
            setEdited(false);
        });
}

void CKeySetControlUI::saveToDevice() {
    showMessage(QString());
    // Copied so that the queued work uses the key that was selected when Save was pressed.
    const int selected = m_selected;
    struct Saved {
        // A nonzero macros count is reported using the macro capacity, and a positive count also
        // resets a macro on the selected key.
        KeysAndMacrosWrite write{.macros = 0};
        int capacity = 0;
        std::vector<KeyAssignmentRecord> keys;
    };
    onDevice(
        [selected](CZelvixUSBDevice& device) {
            Saved saved;
            KeyTableAbility* table = abilityOf<KeyTableAbility>(&device);
            if (!table)
                return saved;
            // The operation the key commands of v38ctl end with.
            OperationOutcome outcome;
            // The operation's outcome is decoded into macro and key results by
            // keysAndMacrosWritten.
            runOperation(device, "key-write", {}, outcome);
            saved.write = keysAndMacrosWritten(outcome);
            if (MacroAbility* macros = abilityOf<MacroAbility>(&device))
                saved.capacity = macros->macroCapacity();
            // Macros that do not fit: the selected key gives up the macro it was just given.
            if (saved.write.macros > 0 && selected >= 0) {
                const std::vector<KeyAssignmentRecord> keys = table->keyAssignments();
                if (static_cast<size_t>(selected) < keys.size()) {
                    const uint8_t type = keys[static_cast<size_t>(selected)].assigned[0];
                    // Only a macro or repeating macro function is reset to the default; any other
                    // function on the selected key stays.
                    if (type == kKeyTypeMacro || type == kKeyTypeMacroRepeat)
                        table->setKeyDefault(selected);
                }
            }
            // The list is read after any reset, so the panel shows the reset.
            saved.keys = table->keyAssignments();
            return saved;
        },
        [this](Saved saved) {
            m_values.group = -1;
            keysRead(std::move(saved.keys));
            // A macro problem is reported in place of the key result, and the edited flag stays
            // set.
            if (saved.write.macros != 0) {
                const KeyWriteMessage message = macroWriteMessage(saved.write.macros, saved.capacity);
                showMessage(
                    QString::fromLatin1(message.textId.data(), static_cast<int>(message.textId.size())),
                    message.number, message.hasNumber);
                return;
            }
            // Only a key result of exactly 1 counts as success.
            if (saved.write.keys != 1) {
                showMessage(QStringLiteral("keyset_write_failed"));
                return;
            }
            setEdited(false);
            // Shown as a note, not an error, and the edit buttons are disabled.
            showMessage(QStringLiteral("keyset_saved"), 0, false, false);
        });
}

// The default button needs only a selection; the other three need a selection and an edit. For
// example, with a key selected but not edited, only the default button is enabled.
void CKeySetControlUI::setEdited(bool edited) {
    m_edited = edited;
    const bool selected = m_selected >= 0;
    for (QPushButton* button : m_editButtons) {
        const bool isDefault = button->objectName() == QLatin1String("key_butt_keydefalut");
        button->setEnabled(isDefault ? selected : selected && edited);
    }
}

// Stores the arguments for retranslate; an empty id clears and hides the label.
void CKeySetControlUI::showMessage(const QString& textId, int number, bool hasNumber, bool error) {
    if (!m_message)
        return;
    m_shownMessage = {textId, number, hasNumber, error};
    if (textId.isEmpty()) {
        m_message->clear();
        m_message->setProperty("textid", QVariant());
        m_message->hide();
        return;
    }
    QString text = LanguageTexts::current().text(textId);
    // Every %d in the looked-up text is replaced by the number.
    if (hasNumber)
        text.replace(QLatin1String("%d"), QString::number(number));
    m_message->setProperty("textid", QVariant());
    m_message->setText(text);
    m_message->setProperty("role", error ? QStringLiteral("error") : QStringLiteral("note"));
    // Unpolishing and repolishing make the style sheet apply the changed role property.
    m_message->style()->unpolish(m_message);
    m_message->style()->polish(m_message);
    m_message->show();
}

// With no selection, the layout is shown but disabled and the label shows the hint. The picture
// marks only the button at the selected position.
void CKeySetControlUI::refreshSelection() {
    const bool selected = m_selected >= 0;
    m_layout->setEnabled(selected);
    if (!selected) {
        m_layout->setVisible(true);
        m_selectedLabel->setText(LanguageTexts::current().text(QStringLiteral("keyset_select_hint")));
    } else {
        m_selectedLabel->setText(keyName(m_selected));
    }
    if (m_context.page) {
        for (CDeviceKeyButtonUI* button : m_context.page->pictureButtons()) {
            const int position = positionOfButton(button);
            if (position >= 0)
                button->setSelected(position == m_selected ? 1 : 0);
        }
    }
}

// Joins the texts of the function's ids with " + ". A macro whose index is below the macro count
// becomes the first id's text plus the macro's name. A function without ids is shown as the
// device-function text with the type in two hex digits and p1,p2 in four; for example, type 0x0A,
// p1 1 and p2 2 give "0a 0102".
QString CKeySetControlUI::functionText(KeyCode code, KeyCode defaultCode) const {
    const KeyFunctionName name = keyFunctionName(code, defaultCode);
    QStringList parts;
    for (std::string_view id : name.ids)
        parts << keyText(id);
    if (name.macroIndex >= 0 && name.macroIndex < m_pages.macroCount())
        parts = {parts.value(0) + QStringLiteral(": ") + m_pages.macroName(name.macroIndex)};
    if (parts.isEmpty())
        return QStringLiteral("%1 %2 %3")
            .arg(keyText("keyset_device_function"))
            .arg(int{code.type}, 2, 16, QLatin1Char('0'))
            .arg(code.p1 << 8 | code.p2, 4, 16, QLatin1Char('0'));
    return parts.join(QStringLiteral(" + "));
}

// Takes the text of the last picture button with that position. On a mouse, or when that text is
// empty, the default function's name replaces it, unless the default has no ids or is a macro.
QString CKeySetControlUI::keyName(int position) const {
    QString name;
    if (m_context.page) {
        for (CDeviceKeyButtonUI* button : m_context.page->pictureButtons())
            if (positionOfButton(button) == position)
                name = button->text();
    }
    // A mouse's buttons are named by their factory function; a keyboard's by the legend.
    if ((name.isEmpty() || !m_keyboard) && static_cast<size_t>(position) < m_keys.size()) {
        const KeyCode code = defaultCode(m_keys[static_cast<size_t>(position)]);
        const KeyFunctionName function = keyFunctionName(code, KeyCode{0xFF, 0xFF, 0xFF});
        if (!function.ids.empty() && function.macroIndex < 0)
            name = functionText(code, KeyCode{0xFF, 0xFF, 0xFF});
    }
    return name;
}

// Runs only when the panel has a device page, and skips buttons whose position is outside the
// list.
void CKeySetControlUI::refreshCaptions() {
    if (!m_context.page)
        return;
    const QString assigned = LanguageTexts::current().text(QStringLiteral("Key_Set"));
    for (CDeviceKeyButtonUI* button : m_context.page->pictureButtons()) {
        const int position = positionOfButton(button);
        if (position < 0 || static_cast<size_t>(position) >= m_keys.size())
            continue;
        const KeyAssignmentRecord& key = m_keys[static_cast<size_t>(position)];
        // The mark is shown only on keys whose assigned code differs from their default.
        const bool changed = assignedCode(key) != defaultCode(key);
        button->setKeySetMarkHidden(!changed);
        const QString name = keyName(position);
        const QString function = functionText(assignedCode(key), defaultCode(key));
        // The tooltip is the key name, a newline, then the Key_Set text and the function; the
        // accessible description repeats the second part.
        button->setToolTip(name + QLatin1Char('\n') + assigned + QLatin1Char(' ') + function);
        button->setAccessibleName(name);
        button->setAccessibleDescription(assigned + QLatin1Char(' ') + function);
    }
    if (m_selected >= 0)
        m_selectedLabel->setText(keyName(m_selected));
}

// Returns null, and builds nothing, for a device without a key table ability; it also returns null
// when the panel is not ready, deleting the panel first.
QWidget* makeKeySetControl(const DevicePanelContext& context, QWidget* parent) {
    if (!abilityOf<KeyTableAbility>(context.device))
        return nullptr;
    auto* panel = new CKeySetControlUI(context, parent);
    if (!panel->isReady()) {
        delete panel;
        return nullptr;
    }
    // The keys are known once the device has attached, which may come after the panel is built.
    new ProfileWatch(context, panel, [panel] { panel->refresh(); });
    return panel;
}

} // namespace v38
