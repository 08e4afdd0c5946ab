// CKeySetControlUI ("KeySetControlItem"): the key assignment panel of a keyboard or a mouse. A click on
// a key of the device picture shows the key's function; the function list and its page change it in
// the device's key list; Save writes the macros and the key table to the device. Every device
// operation runs on the page's job queue; the panel re-reads the key list when one is done.
#pragma once

#include "core/keys/key_code_view.h"
#include "core/profiles/profile_records.h"
#include "gui/devices/device_panels.h"
#include "gui/keys/key_group_pages.h"
#include "gui/ui/panel_base.h"

#include <QPointer>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace v38 {

class KeyCapture;

class CKeySetControlUI : public PanelBase {
    Q_OBJECT
public:
    CKeySetControlUI(const DevicePanelContext& context, QWidget* parent = nullptr);

    // False when the skin lacks the panel's layout or one of its controls.
    bool isReady() const { return m_ready; }

    // A key of the picture was clicked: shows its function (a mouse's only left button is refused).
    void selectKey(int position);
    int selectedKey() const { return m_selected; }
    // The function list's choice: its page, then the choice is taken.
    void chooseFunction();
    void chooseEndCondition();
    void chooseModifier(int option);
    // The controls' code into the device's key list for the selected key.
    void takeChoice();
    // The selected key back to its default function (taken, not yet written).
    void restoreDefault();
    // Drops the changes not yet written: the key list as the saved profile has it.
    void cancelChanges();
    // Writes the macros and the key table to the device and saves the profile.
    void saveToDevice();
    // A mouse's recoil patterns, which its gun keys fire, in place of this panel; the Keys tab brings
    // this panel back.
    void showRecoilPatterns();
    // An edit was typed into: its value is taken when the edit is left.
    void markEdited();
    // A key taken by the key field (a row of the capture table).
    void captureKey(int row);
    // Re-reads the key list and the macro names from the device.
    void refresh();

    KeyGroupPages& pages() { return m_pages; }
    KeyCode currentCode() const { return m_current; }
    QLabel* messageLabel() const { return m_message; }
    KeyCapture* keyCapture() const { return m_capture; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Runs work(device) on the page's queue, then done(result) on this thread.
    template <class Work, class Done>
    void onDevice(Work work, Done done);
    // Selects a key of the key list just read.
    void showSelection(int position);
    void takeCode(KeyCode code);
    void showCode(KeyCode code);
    void keysRead(std::vector<KeyAssignmentRecord> keys);
    void refreshCaptions();
    void refreshSelection();
    void setEdited(bool edited);
    void showMessage(const QString& textId, int number = 0, bool hasNumber = false, bool error = true);
    // Texts the panel composes, in the language just chosen.
    void retranslate();
    QString functionText(KeyCode code, KeyCode defaultCode) const;
    QString keyName(int position) const;

    DevicePanelContext m_context;
    bool m_ready = false;
    bool m_keyboard = false;
    KeyGroupPages m_pages;
    KeyCapture* m_capture = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_selectedLabel = nullptr;
    QWidget* m_layout = nullptr;
    std::vector<QPushButton*> m_editButtons;
    int m_selected = -1;
    // A choice was taken and not yet written.
    bool m_edited = false;
    KeyCode m_current{}, m_default{};
    KeyPanelValues m_values;
    // The message shown, to show it again in another language.
    struct Message {
        QString textId;
        int number = 0;
        bool hasNumber = false;
        bool error = true;
    } m_shownMessage;
    // The device's key list as last read (one record per key position).
    std::vector<KeyAssignmentRecord> m_keys;
};

// The maker of the "KeySetControlItem" place (keyboards and mice).
QWidget* makeKeySetControl(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
