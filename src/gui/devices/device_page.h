// DevicePage: the page of one device object in "device_switch": the device picture, the feature tabs
// and the function pages ("device_function_switch", "device_key_function_switch") that hold the
// panels of later subsystems. The kind table says which tabs and panels a kind has. The page observes
// the device's function pages; its key picture view observes the device's lights.
#pragma once

#include "core/devices/device_job_queue.h"
#include "core/devices/device_kinds.h"
#include "core/devices/function_pages.h"
#include "core/macros/macro_name_list.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QStackedWidget;

namespace v38 {

class CDeviceKeyButtonUI;
class CSelectPanelUI;
class KeyPictureView;
class CZelvixUSBDevice;

// The page type that shows the third key function tab: the mouse's recoil patterns (no feature tab of
// its own; the gun key group's button and "--page mouse:recoil" lead there).
constexpr int kRecoilPageType = 7;

class DevicePage : public QWidget, public FunctionPagesListener, public MacroNameListListener {
    Q_OBJECT
public:
    // The feature tabs in page-type order (type = index + 1).
    static const std::vector<const char*>& featureTabNames();

    // jobs: the device session's executor, on which the panels run their device operations (in order
    // with the list's attach, resync and polls); null for a page without a device.
    DevicePage(DeviceKindIndex kindIndex, CZelvixUSBDevice* device, QWidget* parent = nullptr,
               DeviceJobQueue* jobs = nullptr);
    ~DevicePage() override;

    DeviceKindIndex kindIndex() const { return m_kindIndex; }
    CZelvixUSBDevice* device() const { return m_device; }
    // The device object goes before the page: the page stops observing it.
    void detachDevice();
    QStackedWidget* functionSwitch() const { return m_functionSwitch; }
    QStackedWidget* keyFunctionSwitch() const { return m_keyFunctionSwitch; }
    // The container of the device picture.
    QWidget* pictureArea() const { return m_picture; }

    CSelectPanelUI* selectPanel() const { return m_picturePanel; }
    const std::vector<CDeviceKeyButtonUI*>& pictureButtons() const { return m_buttons; }

    KeyPictureView* keyPictureView() const { return m_keyPicture; }
    // The queue on which the page's panels run their device operations, in the order asked: the
    // device session's (a page without a session has one of its own, which no device uses).
    DeviceJobQueue& jobs() { return *m_jobs; }

    // Shows the page of a type as its feature tab does; a type without a tab of the kind (the recoil
    // patterns' page type of the mouse) keeps the feature tab that is checked.
    void showPageType(int type);

    // FunctionPagesListener
    void functionPagesChanged(const FunctionPages& pages) override;
    // MacroNameListListener: the names reach the panels on the window's thread.
    void macroNamesChanged(const std::vector<std::string>& names) override;

signals:
    // The device's macros were added, imported, renamed or deleted.
    void macroNamesUpdated(const QStringList& names);

private:
    // The panel of that place, or an empty frame of its name where none is built for the kind.
    QWidget* panelOrPlaceholder(const char* name, QWidget* parent);
    void buildFeatureTabs(QWidget* row);
    void buildFunctionPages();
    // Tab of the feature row that is checked for a page type.
    void checkFeatureTab(int type);

    DeviceKindIndex m_kindIndex;
    CZelvixUSBDevice* m_device;
    QWidget* m_picture = nullptr;
    QStackedWidget* m_functionSwitch = nullptr;
    QStackedWidget* m_keyFunctionSwitch = nullptr;
    CSelectPanelUI* m_picturePanel = nullptr;
    std::vector<CDeviceKeyButtonUI*> m_buttons;
    KeyPictureView* m_keyPicture = nullptr;
    std::unique_ptr<DeviceJobQueue> m_ownJobs;
    DeviceJobQueue* m_jobs;
};

} // namespace v38
