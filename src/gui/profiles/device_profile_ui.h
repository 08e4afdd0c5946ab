// CDeviceProfileUI ("DeviceProfileItem"): the profile panel of a device page. It shows the device
// kind's profile list (the core's ProfileList, whose files are authoritative) and asks it to add,
// delete, copy, rename, import, export and reset profiles; choosing a profile writes it to the device
// on the page's job queue. After every change the combo box is rebuilt from the list, so nothing is
// ever written by a row number the window kept. The panel also keeps the page's feature tabs.
#pragma once

#include "core/devices/device_abilities.h"
#include "core/devices/device_kinds.h"
#include "core/profiles/profile_list.h"
#include "gui/devices/device_panels.h"
#include "gui/ui/panel_base.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace v38 {

class FileDialogs;

class CDeviceProfileUI : public PanelBase {
    Q_OBJECT
public:
    // Timer of "device_profile_combo": a choice is applied when the user has stopped choosing.
    static constexpr int kApplyTimer = 1055;
    static constexpr int kApplyDelayMs = 400;

    CDeviceProfileUI(const DevicePanelContext& context, QWidget* parent = nullptr);
    ~CDeviceProfileUI() override;

    // Set-up, in this order; the constructor runs it for the page's device.
    void setDeviceKind(DeviceKindCode kind);
    void setFolders(const std::string& dataFolder, const std::string& defaultProfilePath);
    // Reads the list (made from the defaults on first start), shows it, and applies the kind's tab
    // visibility. The list's result.
    int loadProfileList();

    // The list as the combo box shows it.
    int selectedIndex() const;
    QString currentProfileId() const { return QString::fromStdString(m_list.currentProfileId()); }
    int profileCount() const { return m_list.profileCount(); }
    QString profileNameText() const;
    void setProfileNameText(const QString& text);
    bool isProfileMenuShown() const;
    void showProfileMenu(bool show);

    // The operations behind the panel's buttons. Each takes in changes made elsewhere first, shows
    // what it could not do in a message box and rebuilds the combo box from the list.
    void addProfile();
    void deleteProfile();
    void copyProfile();
    // 1 done, 0 the name is taken, 2 blank (nothing happens for an empty name), or a ProfileResult.
    int renameProfile(const QString& name);
    void importProfile();
    void exportProfile();
    void resetProfile();
    // The profile of the combo box's current row becomes the selected one and is written to the device.
    void applyChosenProfile();

    // Feature tabs of the page: number t (1 "cursor_Op_tab", 2 "macro_Op_tab", 3 "system_Op_tab",
    // 4 "key_Op_tab", 5 "deng_Op_tab", 6 "6533_voice_Op_tab", 7 "magic_Op_tab", 8 "Virtual7.1_Op_tab")
    // becomes the checked one; a number outside 1-8 unchecks all.
    void selectTab(int number);

    // The file dialogs the import and export ask (tests give prepared answers).
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);
    // Device writes asked for and not yet reported back.
    int pendingApplies() const { return m_pendingApplies; }
    const ProfileList& profileList() const { return m_list; }

private:
    QComboBox* combo();
    QLineEdit* nameEdit();
    QWidget* menu();
    // Takes in what another process changed; when the device's profile went, the device follows.
    void takeInOutsideChanges();
    // Rebuilds the combo box from the list and shows the current profile.
    void refreshFromList();
    // Shows a failed list operation (nothing for a plain refusal).
    void reportListResult(int result);
    // The list's current profile becomes the device's and is written to it on the page's queue; with
    // writeToDevice false it is only reloaded (a rename: the object's copy must carry the new name).
    void sendCurrentToDevice(bool writeToDevice = true);
    void applyFinished(const std::vector<ProfileApplyStep>& steps);
    int showMessage(const QString& textId, int buttons = 0, const QString& number = QString());
    void cacheFeatureTabs();
    void applyTabVisibility();

    DevicePanelContext m_context;
    ProfileList m_list;
    std::unique_ptr<FileDialogs> m_dialogs;
    std::array<QPointer<QPushButton>, 8> m_tabs;
    bool m_tabsCached = false;
    int m_pendingApplies = 0;
};

QWidget* makeDeviceProfilePanel(const DevicePanelContext& context, QWidget* parent);

} // namespace v38
