/*
 * Turns the Qt signals and events of a widget tree's controls into Notification values (a type,
 * the sender, and two integer parameters) and hands each one to a single sink callback. attach
 * walks a root and all of its descendants and wires each control according to the first of its
 * classes that matches: colour palette, button, combo box, slider (scroll bars excluded), list
 * widget, line edit, or text edit. The bookkeeping for each control is kept in dynamic properties
 * on that control. This includes the check state at press, the combo index and list row before a
 * change, and whether a change came from user input. eventFilter covers what signals cannot:
 * context menus, focus for edits, and arming combos and lists so that only user-made changes are
 * reported.
 */
#include "gui/ui/notification_bridge.h"

#include "gui/controls/colour_picker.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTimer>

namespace v38 {

namespace {
// Per-control state kept on the control itself, so it goes away with it.
const char kAttached[] = "_v38_attached";
// Holds a button's checked state as it stood at press, for the clicked handler to compare against.
const char kWasChecked[] = "_v38_was_checked";
// The combo index that counts as "old" for the next activated signal.
const char kComboBase[] = "_v38_combo_base";
// True only while a user input event on the list (or its viewport) is being delivered.
const char kListArmed[] = "_v38_list_armed";
const char kListRow[] = "_v38_list_row";
// Set when a slider action moves the value, so the following valueChanged is reported once.
const char kSliderPending[] = "_v38_slider_pending";
// Marks a control whose focus changes are reported.
const char kEditKind[] = "_v38_edit";

// Only presses, double clicks, key presses and wheel turns count; releases and moves do not re-arm
// anything.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// A line edit owned by a combo box or spin box belongs to that control, so it gets no wiring of
// its own.
bool isInnerEdit(QWidget* edit) {
    QWidget* parent = edit->parentWidget();
    return qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent);
}
} // namespace

NotificationBridge::NotificationBridge(Sink sink, QObject* parent)
    : QObject(parent), m_sink(std::move(sink)) {}

// With no sink set, the notification is dropped.
void NotificationBridge::raise(QWidget* sender, const QString& type, qintptr wParam, qintptr lParam) {
    if (m_sink)
        m_sink(Notification{type, sender, wParam, lParam});
}

// findChildren is recursive, so the whole subtree is covered. A null root is ignored.
void NotificationBridge::attach(QWidget* root) {
    if (!root)
        return;
    attachControl(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        attachControl(child);
}

void NotificationBridge::attachControl(QWidget* control) {
    // Makes attaching idempotent: attaching a subtree again wires only the controls that were
    // added since.
    if (control->property(kAttached).toBool())
        return;
    control->setProperty(kAttached, true);
    // Any control may ask for "menu" on a context-menu request (list rows with their own menus).
    if (control->property("notifymenu").toBool())
        control->installEventFilter(this);
    // The first matching branch wins. For example, a QCheckBox goes only through attachButton.
    if (auto* palette = qobject_cast<CColorPaletteUI*>(control)) {
        connect(palette, &CColorPaletteUI::colourPicked, this, [this, palette](quint32 argb) {
            // The picked ARGB value travels as wParam; lParam stays at its default.
            raise(palette, notify::kColorChanged, static_cast<qintptr>(argb));
        });
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        attachButton(button);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        attachCombo(combo);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        // Scroll bars are QAbstractSliders too, but they raise nothing.
        if (!qobject_cast<QScrollBar*>(slider))
            attachSlider(slider);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        attachList(list);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Returns without marking the edit, so its focus changes are not reported either.
        if (isInnerEdit(edit))
            return;
        edit->setProperty(kEditKind, true);
        edit->installEventFilter(this);
        // textEdited is emitted only for user edits, not for setText, so programmatic text changes
        // raise nothing.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { raise(edit, notify::kTextChanged); });
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { raise(edit, notify::kReturn); });
    } else if (qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
        control->setProperty(kEditKind, true);
        control->installEventFilter(this);
    }
}

void NotificationBridge::attachButton(QAbstractButton* button) {
    const QString groupName = button->property("group").toString();
    // Checkable buttons with the same "group" property share one exclusive QButtonGroup. The group
    // is created on first use and owned by the bridge.
    if (!groupName.isEmpty() && button->isCheckable()) {
        QButtonGroup*& group = m_groups[groupName];
        if (!group) {
            group = new QButtonGroup(this);
            group->setExclusive(true);
        }
        // Turning auto-exclusivity off leaves the group as the only thing that enforces
        // exclusivity.
        button->setAutoExclusive(false);
        group->addButton(button);
    }
    const bool isCheckBox = qobject_cast<QCheckBox*>(button) != nullptr;
    // pressed comes before clicked, so the state recorded here is the state before the click.
    connect(button, &QAbstractButton::pressed, this, [this, button, isCheckBox] {
        button->setProperty(kWasChecked, button->isChecked());
        // Check boxes raise an extra notification at press, ahead of the click.
        if (isCheckBox)
            raise(button, notify::kCheckClick);
    });
    // Qt emits toggled before clicked; the contract wants "click" first, so both come from clicked.
    connect(button, &QAbstractButton::clicked, this, [this, button](bool checked) {
        // The sink may delete the button while handling "click", so the button is checked before
        // it is used again.
        QPointer<QAbstractButton> guard(button);
        raise(button, notify::kClick);
        if (!guard || !button->isCheckable())
            return;
        const bool was = button->property(kWasChecked).toBool();
        const bool grouped = button->group() != nullptr || button->autoExclusive();
        // For grouped buttons, only a newly checked button reports; re-clicking a checked radio
        // (was true, checked true) raises nothing. For other buttons, any change reports, e.g. a
        // check box going from true to false.
        if (grouped ? (checked && !was) : (checked != was))
            raise(button, notify::kSelectChanged);
    });
}

void NotificationBridge::attachCombo(QComboBox* combo) {
    // Seeds the "old" index with the index at attach time.
    combo->setProperty(kComboBase, combo->currentIndex());
    combo->installEventFilter(this);
    // activated is emitted only for user choices. With base 2, picking row 5 raises wParam 5 and
    // lParam 2; picking 5 again raises nothing.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const int old = combo->property(kComboBase).toInt();
        combo->setProperty(kComboBase, index);
        if (index != old)
            raise(combo, notify::kItemSelect, index, old);
    });
}

void NotificationBridge::attachSlider(QAbstractSlider* slider) {
    connect(slider, &QAbstractSlider::sliderMoved, this,
            [this, slider] { raise(slider, notify::kMoveValueChanged); });
    connect(slider, &QAbstractSlider::sliderReleased, this,
            [this, slider] { raise(slider, notify::kValueChanged); });
    // actionTriggered comes before the value moves: remember that this change is the user's.
    connect(slider, &QAbstractSlider::actionTriggered, this, [slider](int action) {
        // Runs only for actions outside a drag that really move the position. Drags report through
        // sliderMoved and sliderReleased instead.
        if (action != QAbstractSlider::SliderNoAction && !slider->isSliderDown() &&
            slider->sliderPosition() != slider->value())
            slider->setProperty(kSliderPending, true);
    });
    // Programmatic setValue never sets the pending flag, so it raises nothing here.
    connect(slider, &QAbstractSlider::valueChanged, this, [this, slider] {
        if (!slider->property(kSliderPending).toBool())
            return;
        slider->setProperty(kSliderPending, false);
        raise(slider, notify::kValueChanged);
    });
}

void NotificationBridge::attachList(QListWidget* list) {
    // The current row is tracked on every change, programmatic ones included, so "old" is always
    // the row just left.
    list->setProperty(kListRow, list->currentRow());
    list->installEventFilter(this);
    // Mouse input reaches the viewport, not the list itself, so both are watched.
    list->viewport()->installEventFilter(this);
    connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
        const int old = list->property(kListRow).toInt();
        list->setProperty(kListRow, row);
        // Row changes made while no user input is being delivered only update the tracked row.
        if (!list->property(kListArmed).toBool())
            return;
        list->setProperty(kListArmed, false);
        raise(list, notify::kItemSelect, row, old);
    });
    // An item that shows its own row widget is reported with that widget as sender; otherwise the
    // list is the sender.
    auto rowSender = [list](QListWidgetItem* item) -> QWidget* {
        QWidget* row = item ? list->itemWidget(item) : nullptr;
        return row ? row : list;
    };
    connect(list, &QListWidget::itemPressed, this,
            [this, rowSender](QListWidgetItem* item) { raise(rowSender(item), notify::kItemClick); });
    connect(list, &QListWidget::itemActivated, this,
            [this, rowSender](QListWidgetItem* item) { raise(rowSender(item), notify::kItemActivate); });
}

bool NotificationBridge::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Handling the context menu consumes the event (returns true), so no default menu follows.
    if (type == QEvent::ContextMenu && watched->property("notifymenu").toBool()) {
        raise(static_cast<QWidget*>(watched), notify::kMenu);
        return true;
    }
    // Combos return here so that they never fall into the list handling below.
    if (auto* combo = qobject_cast<QComboBox*>(watched)) {
        // The index before a user action is the "old" index of the change it makes.
        if (isUserInput(type))
            combo->setProperty(kComboBase, combo->currentIndex());
        return false;
    }
    // For a viewport, the list is its parent, so input on rows arms the list as well.
    if (isUserInput(type)) {
        QListWidget* list = qobject_cast<QListWidget*>(watched);
        if (!list && watched->parent())
            list = qobject_cast<QListWidget*>(watched->parent());
        if (list) {
            // The selection change this input makes, if any, happens while it is delivered.
            list->setProperty(kListArmed, true);
            QPointer<QListWidget> guard(list);
            // A zero-delay timer runs after the current event has been delivered. It disarms the
            // list, so a later programmatic change is not taken for the user's. The list may be
            // gone by then, hence the guard.
            QTimer::singleShot(0, list, [guard] {
                if (guard)
                    guard->setProperty(kListArmed, false);
            });
            return false;
        }
    }
    // The event is not consumed; the edit still gets its focus event.
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched->property(kEditKind).toBool()) {
        raise(static_cast<QWidget*>(watched),
              type == QEvent::FocusIn ? notify::kSetFocus : notify::kKillFocus);
    }
    return false;
}

// Rows outside the range and a null combo are ignored. Hidden rows are also disabled and made
// unselectable, so the keyboard cannot choose them. Each step applies only when the view is a
// QListView or the model is a QStandardItemModel.
void NotificationBridge::setComboItemHidden(QComboBox* combo, int row, bool hidden) {
    if (!combo || row < 0 || row >= combo->count())
        return;
    if (auto* view = qobject_cast<QListView*>(combo->view()))
        view->setRowHidden(row, hidden);
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
        if (QStandardItem* item = model->item(row)) {
            Qt::ItemFlags flags = item->flags();
            item->setFlags(hidden ? flags & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                                  : flags | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
}

} // namespace v38
