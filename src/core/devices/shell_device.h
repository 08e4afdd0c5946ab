// What the main window tells every device object: hidden to the tray, lighting control, foreground.
// Device objects implement it; the window broadcasts to those of the kinds each call concerns.
#pragma once

#include "core/devices/device_kinds.h"

namespace v38 {

class ShellDevice {
public:
    virtual ~ShellDevice() = default;
    virtual DeviceKindIndex shellDeviceKind() const = 0;
    // Mice and keyboards skip their status polling while the window is hidden.
    virtual void setWindowHidden(int hidden) = 0;
    // Mouse pads, mice and keyboards: whether the program drives the lighting in software.
    virtual void setLightControl(int on) = 0;
    // Mouse pads, mice and keyboards: the window is active, or hovered while inactive.
    virtual void setWindowForeground(int foreground) = 0;
};

} // namespace v38
