// ProfileWatch: keeps a panel showing the device object's state. When the object says the shown profile
// was replaced (its first attach among others: the panels are built before the layout and profile are
// read), the panel re-reads the object at once if it is visible, else when it is next shown.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CZelvixUSBDevice* liveDevice() const;

    QPointer<DevicePage> m_page;
    CZelvixUSBDevice* m_device;
    QWidget* m_panel;
    std::function<void()> m_refresh;
    // A notice came while the panel was hidden.
    bool m_pending = false;
};

} // namespace v38
