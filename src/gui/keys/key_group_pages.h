// The twelve function pages of the key assignment panel: the function list, each group's lists, edits
// and modifier options. It fills the lists from the key catalogue and moves KeyPanelValues into and
// out of the controls; the panel decides when.
#pragma once

#include "core/keys/key_code_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>

#include <array>

namespace v38 {

class PanelBase;

class KeyGroupPages {
public:
    // Finds the pages' controls in the panel. False when the layout lacks one of them.
    bool bind(PanelBase& panel);
    // The function list offers every group a kind can take (keyboards take no DPI and no gun key).
    void setKeyboard(bool keyboard);
    // The list items' texts in the current language.
    void refillTexts();
    // The key field: the name of the values' key in the current language (keyboard key group only).
    void showKeyName(const KeyPanelValues& values);
    void setMacroNames(const QStringList& names);
    int macroCount() const { return static_cast<int>(m_macroNames.size()); }
    QString macroName(int index) const { return m_macroNames.value(index); }

    // Shows the values: the function list's item and page, the page's controls. Group -1 hides the
    // pages ("keyset_layout").
    void show(const KeyPanelValues& values);
    // The values the controls hold; what the controls do not show (the captured key) comes from base.
    KeyPanelValues read(const KeyPanelValues& base) const;
    // Group of the function list's chosen item, -1 for none.
    int chosenGroup() const;
    // Shows the page of a group without touching its controls.
    void showPage(int group);
    // Modifier option 0 to 4 checked, -1 none.
    void setModifierOption(int option);
    // "keyset_macro_cycle_layout" follows the end condition.
    void updateRepeatField();

    QComboBox* functionCombo() const { return m_function; }
    QLineEdit* keyEdit() const { return m_keyEdit; }
    QPushButton* modifierOption(int index) const { return m_modifiers[static_cast<size_t>(index)]; }
    // The group's combo (groups 1, 4, 7, 8, 10, 11), or null.
    QComboBox* listCombo(int group) const;

private:
    void fillList(QComboBox* combo, int group);
    void fillFunctionList();

    bool m_keyboard = false;
    QStringList m_macroNames;
    QPointer<QWidget> m_layout;
    QPointer<QStackedWidget> m_pages;
    QPointer<QComboBox> m_function, m_mouseKey, m_swingDirection, m_wheelDirection, m_dpi, m_media, m_system,
        m_macro, m_macroOver, m_gunKey, m_comboKey;
    QPointer<QLineEdit> m_swingCount, m_swingDelay, m_swingSpeed, m_wheelCount, m_wheelDelay, m_wheelSpeed,
        m_fireInterval, m_fireCount, m_repeat, m_keyEdit;
    QPointer<QWidget> m_repeatLayout;
    std::array<QPointer<QPushButton>, 5> m_modifiers;
};

// A language text by id.
QString keyText(std::string_view id);

} // namespace v38
