// ProfileWatch: keeps a settings panel showing the device's profile. When the device object says the
// shown profile was replaced, the panel re-reads the object if it is visible (a hidden panel reads it
// when it is shown again).
#pragma once

#include "core/devices/panel_refresh.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace v38 {

class CZelvixUSBDevice;
class DevicePage;
struct DevicePanelContext;

class ProfileWatch : public QObject, public PanelRefreshListener {
    Q_OBJECT
public:
    // Lives as the panel's child; refresh runs on the window's thread.
    ProfileWatch(const DevicePanelContext& context, QWidget* panel, std::function<void()> refresh);
    ~ProfileWatch() override;

    void profileShown() override;

private:
    CZelvixUSBDevice* liveDevice() const;

    QPointer<DevicePage> m_page;
    CZelvixUSBDevice* m_device;
    QWidget* m_panel;
    std::function<void()> m_refresh;
};

} // namespace v38
