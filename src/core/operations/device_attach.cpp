/*
 * Runs a device object's first attach. On the receiver route with an open link, a receiver that
 * does not reach its device stops the attach before anything changes. Otherwise the family's
 * attach runs (or the keyboard's profile-keeping variant), the attach is counted, and the family's
 * row in kChecks decides whether it is done or incomplete.
 */
#include "core/operations/device_attach.h"

#include "core/devices/device_abilities.h"
#include "core/devices/keyboard/keyboard_operations.h"
#include "core/devices/mouse/mouse_operations.h"
#include "core/devices/mousepad/pad_operations.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/protocol/device_link.h"

namespace v38 {
namespace {

using AttachCheck = int (*)(CZelvixUSBDevice&);

struct FamilyCheck {
    DeviceKindIndex kind;
    AttachCheck check;
};

// What a family's later steps need from the attach; a family not listed needs nothing read.
constexpr FamilyCheck kChecks[] = {
    {kKindIndexKeyboard, keyboardAttachCheck},
    {kKindIndexMouse, mouseAttachCheck},
    {kKindIndexMousePad, padAttachCheck},
};

} // namespace

AttachOutcome runDeviceAttach(CZelvixUSBDevice& device, Adoption adoption) {
    DeviceLink& link = device.commandLink();
    if (device.onReceiverRoute() && link.isOpen() && !isReceiverLinked(device))
        return {kAttachUnreachable, 0};
    if (adoption == Adoption::KeepProfile && device.kindIndex() == kKindIndexKeyboard)
        keyboardAttachKeepingProfile(device);
    else
        device.onDeviceAttached();
    device.noteAttached();
    // A family with no row in kChecks skips the check and counts as done; the first failing
    // check's code becomes the outcome's detail.
    for (const FamilyCheck& family : kChecks)
        if (family.kind == device.kindIndex())
            if (const int result = family.check(device); result != kLinkOk)
                return {kAttachIncomplete, result};
    return {kAttachDone, 0};
}

} // namespace v38
