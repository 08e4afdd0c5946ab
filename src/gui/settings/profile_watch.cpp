/*
 * Ties a panel to its device's panel-refresh notices. The constructor registers as a listener and
 * filters the panel's events, and the destructor unregisters from whichever device liveDevice
 * gives. Each notice becomes a refresh at once if the panel is visible, or on its next Show.
 */
#include "gui/settings/profile_watch.h"

#include "core/devices/zelvix_usb_device.h"
#include "gui/devices/device_page.h"
#include "gui/devices/device_panels.h"

#include <QEvent>
#include <QWidget>

namespace v38 {

ProfileWatch::ProfileWatch(const DevicePanelContext& context, QWidget* panel, std::function<void()> refresh)
    : QObject(panel), m_page(context.page), m_device(context.device), m_panel(panel),
      m_refresh(std::move(refresh)) {
    // A context without a device gets no notices, only the event filter.
    if (m_device)
        m_device->panelRefresh().addListener(this);
    panel->installEventFilter(this);
}

ProfileWatch::~ProfileWatch() {
    if (CZelvixUSBDevice* device = liveDevice())
        device->panelRefresh().removeListener(this);
}

CZelvixUSBDevice* ProfileWatch::liveDevice() const {
    // The page lets its device go before the page (and its panels) go.
    return m_page ? m_page->device() : m_device;
}

void ProfileWatch::profileShown() {
    QPointer<ProfileWatch> self(this);
    // The notice is re-posted to this object's thread, where visibility is read and refresh runs;
    // the guard drops it if the watch is deleted first.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            if (self->m_panel->isVisible())
                self->m_refresh();
            else
                self->m_pending = true;
        },
        Qt::QueuedConnection);
}

bool ProfileWatch::eventFilter(QObject* watched, QEvent* event) {
    // A pending flag is used up by the next Show, so several notices while hidden cause one
    // refresh.
    if (watched == m_panel && event->type() == QEvent::Show && m_pending) {
        m_pending = false;
        m_refresh();
    }
    // The event is passed on, so the panel still handles Show.
    return QObject::eventFilter(watched, event);
}

} // namespace v38
