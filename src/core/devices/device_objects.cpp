/*
 * Builds the device object for a set-up by its kind index. Keyboard, mouse and mouse pad get their
 * own family classes, and a headset identity gets the headset class. Every other set-up gets the
 * generic device object.
 */
#include "core/devices/device_objects.h"

#include "core/devices/generic_device.h"
#include "core/devices/headset/zelvix_hs6533_device.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/mouse/zelvix_mouse_device.h"
#include "core/devices/mousepad/zelvix_mouse_pad_device.h"

namespace v38 {

std::unique_ptr<CZelvixUSBDevice> makeDeviceObject(DeviceSetup setup) {
    switch (setup.kindIndex) {
    case kKindIndexKeyboard:
        return std::make_unique<CZelvixKeyboardDevice>(std::move(setup));
    case kKindIndexMouse:
        return std::make_unique<CZelvixMouseDevice>(std::move(setup));
    case kKindIndexMousePad:
        return std::make_unique<CZelvixMousePadDevice>(std::move(setup));
    default:
        // The headset's object carries no kind index of its own: its identity tells it.
        if (cableKindOf(setup.identity.kind) == kKindHeadset)
            return std::make_unique<CZelvixHS6533Device>(std::move(setup));
        // kKindIndexNone also lands here, so a set-up with no kind still yields a generic object
        // rather than nullptr.
        return std::make_unique<GenericDevice>(std::move(setup));
    }
}

} // namespace v38
