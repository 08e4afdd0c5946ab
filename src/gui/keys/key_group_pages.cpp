/*
 * Binds the key panel's function pages to their controls and copies key values in both directions.
 * bind finds every control, rejecting a layout that lacks one, and then fills the catalogue lists.
 * After that, show writes KeyPanelValues into the controls with signals blocked, and read builds
 * values from them. Combo items keep their language text id in kTextIdRole, which refillTexts uses
 * to redo the texts. The function list's item data is the group number, and the stacked pages are
 * indexed by group.
 */
#include "gui/keys/key_group_pages.h"

#include "core/keys/key_catalogue.h"
#include "gui/ui/language_texts.h"
#include "gui/ui/panel_base.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>

namespace v38 {

namespace {

// Language text ids of the two directions of swing and wheel.
constexpr std::string_view kDirectionNames[] = {"keyset_direction_first", "keyset_direction_second"};
// Item data role holding the text id of an item.
constexpr int kTextIdRole = Qt::UserRole + 1;

// Combo items are set without notifications: only the user's choices are notified.
void setComboIndex(QComboBox* combo, int index) {
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    // An index at or past the item count clears the selection: row 5 of a combo with three items
    // shows none.
    combo->setCurrentIndex(index < combo->count() ? index : -1);
    // The notification bridge judges a change against the index it last saw.
    combo->setProperty("_v38_combo_base", combo->currentIndex());
}

// Checks option chosen and unchecks the others; -1, or any number past the last option, leaves all
// unchecked. Only the first option's group is considered, and each button's signals are blocked.
void setModifier(const std::array<QPointer<QPushButton>, 5>& options, int chosen) {
    // An exclusive group keeps its checked button; "none selected" needs it open for a moment.
    QButtonGroup* group = options[0] ? options[0]->group() : nullptr;
    const bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false);
    for (size_t i = 0; i < options.size(); ++i) {
        if (!options[i])
            continue;
        const QSignalBlocker block(options[i]);
        options[i]->setChecked(static_cast<int>(i) == chosen);
    }
    if (exclusive)
        group->setExclusive(true);
}

void setNumber(QLineEdit* edit, int value) {
    if (edit)
        edit->setText(QString::number(value));
}

// Surrounding spaces are trimmed first, so " 7 " reads as 7.
int numberOf(const QLineEdit* edit) {
    // Not a number reads as 0.
    return edit ? edit->text().trimmed().toInt() : 0;
}

// The shown text is the id's language text. The id itself goes into kTextIdRole, and data goes
// into the default user role, where findData and currentData look.
void addItem(QComboBox* combo, std::string_view id, const QVariant& data) {
    combo->addItem(keyText(id), data);
    combo->setItemData(combo->count() - 1, QString::fromUtf8(id.data(), static_cast<int>(id.size())),
                       kTextIdRole);
}

} // namespace

QString keyText(std::string_view id) {
    return LanguageTexts::current().text(QString::fromUtf8(id.data(), static_cast<int>(id.size())));
}

bool KeyGroupPages::bind(PanelBase& panel) {
    auto combo = [&panel](const char* name) { return panel.findControlAs<QComboBox>(QLatin1String(name)); };
    auto edit = [&panel](const char* name) {
        auto* e = panel.findControlAs<QLineEdit>(QLatin1String(name));
        // Every numeric edit gets a 0 to 255 validator owned by the edit; the keyboard text edit
        // is exempt, since it shows key names.
        if (e && QLatin1String(name) != QLatin1String("keyset_keyboard_text_edit"))
            e->setValidator(new QIntValidator(0, 255, e));
        return e;
    };
    m_layout = panel.findControl(QStringLiteral("keyset_layout"));
    m_pages = panel.findControlAs<QStackedWidget>(QStringLiteral("function_switch_tablayout"));
    m_function = combo("keyset_function_combo");
    m_mouseKey = combo("keyset_mousekey_combo");
    m_swingDirection = combo("keyset_mouseswing_combo");
    m_wheelDirection = combo("keyset_mousewheel_combo");
    m_dpi = combo("keyset_mousedpi_combo");
    m_media = combo("keyset_media_combo");
    m_system = combo("keyset_system_combo");
    m_macro = combo("keyset_macro_combo");
    m_macroOver = combo("keyset_macro_over_combo");
    m_gunKey = combo("keyset_gunkey_combo");
    m_comboKey = combo("keyset_combokey_combo");
    m_swingCount = edit("keyset_mouseswing_num_edit");
    m_swingDelay = edit("keyset_mouseswing_delay_edit");
    m_swingSpeed = edit("keyset_mouseswing_speed_edit");
    m_wheelCount = edit("keyset_mousewheel_num_edit");
    m_wheelDelay = edit("keyset_mousewheel_delay_edit");
    m_wheelSpeed = edit("keyset_mousewheel_speed_edit");
    m_fireInterval = edit("keyset_mousefire_interval_edit");
    m_fireCount = edit("keyset_mousefire_num_edit");
    m_repeat = edit("keyset_macro_cycle_edit");
    m_keyEdit = edit("keyset_keyboard_text_edit");
    m_repeatLayout = panel.findControl(QStringLiteral("keyset_macro_cycle_layout"));
    // Modifier buttons are found as key_ComBox_check_0 to key_ComBox_check_4.
    for (size_t i = 0; i < m_modifiers.size(); ++i)
        m_modifiers[i] = panel.findControlAs<QPushButton>(QStringLiteral("key_ComBox_check_%1").arg(i));
    const bool modifiers = std::all_of(m_modifiers.begin(), m_modifiers.end(),
                                       [](const QPointer<QPushButton>& b) { return !b.isNull(); });
    // The page count must equal kKeyFunctionGroupCount because showPage uses the group number as
    // the page index. Nothing is filled when binding fails.
    if (!m_layout || !m_pages || m_pages->count() != kKeyFunctionGroupCount || !m_function || !m_mouseKey ||
        !m_swingDirection || !m_wheelDirection || !m_dpi || !m_media || !m_system || !m_macro ||
        !m_macroOver || !m_gunKey || !m_comboKey || !m_swingCount || !m_swingDelay || !m_swingSpeed ||
        !m_wheelCount || !m_wheelDelay || !m_wheelSpeed || !m_fireInterval || !m_fireCount || !m_repeat ||
        !m_keyEdit || !m_repeatLayout || !modifiers)
        return false;
    // Each of these groups has one catalogue list, and an item's data is its row in that list.
    for (int group :
         {kGroupMouseButton, kGroupDpi, kGroupMedia, kGroupSystem, kGroupGunKey, kGroupCombination})
        fillList(listCombo(group), group);
    // Direction and end-condition items carry no data; read uses their row.
    for (std::string_view id : kDirectionNames) {
        addItem(m_swingDirection, id, {});
        addItem(m_wheelDirection, id, {});
    }
    for (std::string_view id : kMacroEndConditions)
        addItem(m_macroOver, id, {});
    fillFunctionList();
    return true;
}

void KeyGroupPages::fillList(QComboBox* combo, int group) {
    const KeyListView list = keyListOfGroup(group);
    for (size_t i = 0; i < list.size; ++i)
        addItem(combo, list.items[i].nameId, static_cast<int>(i));
}

// Signals are blocked during the rebuild. For a keyboard, only groups that groupOfferedForKeyboard
// accepts are added, so a row no longer equals a group and the group is kept as item data.
void KeyGroupPages::fillFunctionList() {
    const QSignalBlocker block(m_function);
    m_function->clear();
    for (int group = 0; group < kKeyFunctionGroupCount; ++group)
        if (!m_keyboard || groupOfferedForKeyboard(group))
            addItem(m_function, kFunctionGroupNames[static_cast<size_t>(group)], group);
}

// Once bound, this rebuilds the function list at once; before bind only the flag is set, and
// bind's own fill uses it.
void KeyGroupPages::setKeyboard(bool keyboard) {
    m_keyboard = keyboard;
    if (m_function)
        fillFunctionList();
}

void KeyGroupPages::refillTexts() {
    // The macro combo is left out: its items are macro names without text ids, and items without
    // an id would be skipped anyway.
    for (QComboBox* combo : {m_function.data(), m_mouseKey.data(), m_swingDirection.data(),
                             m_wheelDirection.data(), m_dpi.data(), m_media.data(), m_system.data(),
                             m_macroOver.data(), m_gunKey.data(), m_comboKey.data()}) {
        if (!combo)
            continue;
        for (int i = 0; i < combo->count(); ++i) {
            const QString id = combo->itemData(i, kTextIdRole).toString();
            if (!id.isEmpty())
                combo->setItemText(i, LanguageTexts::current().text(id));
        }
    }
    if (m_keyEdit)
        m_keyEdit->setPlaceholderText(keyText("keyset_keyboard_hint"));
}

void KeyGroupPages::showKeyName(const KeyPanelValues& v) {
    if (v.group != kGroupKeyboard || !m_keyEdit)
        return;
    // An unknown key shows its usage in hex with at least two digits: usage 5 gives "0x05", usage
    // 0x1a gives "0x1a".
    m_keyEdit->setText(v.keyTextEmpty ? QString()
                       : v.unknownKey ? QStringLiteral("0x%1").arg(int{v.usage}, 2, 16, QLatin1Char('0'))
                                      : keyText(v.keyNameId));
}

void KeyGroupPages::setMacroNames(const QStringList& names) {
    m_macroNames = names;
    if (!m_macro)
        return;
    const QSignalBlocker block(m_macro);
    // The chosen row is kept across the refill; when the new list is shorter than that row,
    // setComboIndex leaves no selection.
    const int chosen = m_macro->currentIndex();
    m_macro->clear();
    for (int i = 0; i < names.size(); ++i)
        m_macro->addItem(names[i], i);
    setComboIndex(m_macro, chosen);
}

QComboBox* KeyGroupPages::listCombo(int group) const {
    switch (group) {
    case kGroupMouseButton:
        return m_mouseKey;
    case kGroupDpi:
        return m_dpi;
    case kGroupMedia:
        return m_media;
    case kGroupSystem:
        return m_system;
    case kGroupGunKey:
        return m_gunKey;
    case kGroupCombination:
        return m_comboKey;
    default:
        return nullptr;
    }
}

// Reads the item's data, not its row, because the keyboard list skips groups.
int KeyGroupPages::chosenGroup() const {
    if (!m_function || m_function->currentIndex() < 0)
        return -1;
    return m_function->currentData().toInt();
}

void KeyGroupPages::setModifierOption(int option) {
    setModifier(m_modifiers, option);
}

void KeyGroupPages::showPage(int group) {
    if (m_pages && group >= 0 && group < m_pages->count())
        m_pages->setCurrentIndex(group);
}

void KeyGroupPages::updateRepeatField() {
    if (m_repeatLayout && m_macroOver)
        m_repeatLayout->setVisible(m_macroOver->currentIndex() == kMacroRepeatItem);
}

void KeyGroupPages::show(const KeyPanelValues& v) {
    // A group the function list lacks, such as one left out for keyboards, hides the pages just
    // like group -1.
    const int item = m_function->findData(v.group);
    m_layout->setVisible(v.group >= 0 && item >= 0);
    if (v.group < 0 || item < 0)
        return;
    // The function combo is set first, then the page, then only that page's controls; other pages
    // keep what they held.
    setComboIndex(m_function, item);
    showPage(v.group);
    switch (v.group) {
    case kGroupSwing:
    case kGroupWheel: {
        const bool swing = v.group == kGroupSwing;
        setComboIndex(swing ? m_swingDirection : m_wheelDirection, v.direction);
        setNumber(swing ? m_swingCount : m_wheelCount, v.count);
        setNumber(swing ? m_swingDelay : m_wheelDelay, v.delay);
        setNumber(swing ? m_swingSpeed : m_wheelSpeed, v.speed);
        break;
    }
    case kGroupFire:
        setNumber(m_fireInterval, v.interval);
        setNumber(m_fireCount, v.count);
        break;
    case kGroupKeyboard:
        setModifier(m_modifiers, v.modifierOption);
        showKeyName(v);
        break;
    case kGroupMacro:
        setComboIndex(m_macro, v.macroItem);
        setComboIndex(m_macroOver, v.endCondition);
        setNumber(m_repeat, v.repeatCount);
        updateRepeatField();
        break;
    default:
        if (QComboBox* combo = listCombo(v.group))
            setComboIndex(combo, v.item);
        break;
    }
}

KeyPanelValues KeyGroupPages::read(const KeyPanelValues& base) const {
    KeyPanelValues v = base;
    v.group = chosenGroup();
    switch (v.group) {
    case kGroupSwing:
    case kGroupWheel: {
        const bool swing = v.group == kGroupSwing;
        // With no row chosen, the direction and, below, the end condition fall back to row 0,
        // while macroItem stays -1.
        v.direction = std::max(0, (swing ? m_swingDirection : m_wheelDirection)->currentIndex());
        v.count = numberOf(swing ? m_swingCount : m_wheelCount);
        v.delay = numberOf(swing ? m_swingDelay : m_wheelDelay);
        v.speed = numberOf(swing ? m_swingSpeed : m_wheelSpeed);
        break;
    }
    case kGroupFire:
        v.interval = numberOf(m_fireInterval);
        v.count = numberOf(m_fireCount);
        break;
    case kGroupKeyboard:
        // The last checked option wins, and -1 means none is checked. The key itself is not read
        // back: only whether the field is empty, with the rest coming from base.
        v.modifierOption = -1;
        for (size_t i = 0; i < m_modifiers.size(); ++i)
            if (m_modifiers[i]->isChecked())
                v.modifierOption = static_cast<int>(i);
        v.keyTextEmpty = m_keyEdit->text().isEmpty();
        break;
    case kGroupMacro:
        v.macroItem = m_macro->currentIndex();
        v.endCondition = std::max(0, m_macroOver->currentIndex());
        v.repeatCount = numberOf(m_repeat);
        break;
    default:
        if (QComboBox* combo = listCombo(v.group))
            v.item = combo->currentIndex();
        break;
    }
    return v;
}

} // namespace v38
