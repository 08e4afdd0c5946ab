// The panels that fill the named places of a device page ("DeviceProfileItem", "LightControlItem",
// ...), made by one table from the place's name. A place whose panel is not built for the kind stays
// an empty frame of that name, so the page's tab numbers stay alike.
#pragma once

#include "core/devices/device_kinds.h"

#include <QString>

class QWidget;

namespace v38 {

class CZelvixUSBDevice;
class DeviceJobQueue;
class DevicePage;

// What a panel is given: its page, the page's device object (null on a page without one) and the
// page's job queue, on which every device write of the panel runs.
struct DevicePanelContext {
    DevicePage* page = nullptr;
    DeviceKindIndex kindIndex = kKindIndexKeyboard;
    CZelvixUSBDevice* device = nullptr;
    DeviceJobQueue* jobs = nullptr;
};

// The panel for the place of that name, or null when no panel is built for it (yet).
QWidget* createDevicePanel(const QString& placeName, const DevicePanelContext& context, QWidget* parent);

} // namespace v38
