/*
 * Reaches the pad's own members from a generic device: each function casts to
 * CZelvixMousePadDevice and answers kOperationWrongDevice or null for any other device.
 */
#include "core/devices/mousepad/pad_operations.h"

#include "core/devices/mousepad/zelvix_mouse_pad_device.h"

#include <algorithm>

namespace v38 {

int padAttachCheck(CZelvixUSBDevice& device) {
    auto* pad = dynamic_cast<CZelvixMousePadDevice*>(&device);
    if (!pad)
        return kOperationWrongDevice;
    // The attach reads the block into a zeroed one; a pad always reports its firmware there.
    const auto& info = pad->infoBlock();
    // An all-zero block counts as unread, since the attach starts from zeros.
    return std::any_of(info.begin(), info.end(), [](uint8_t byte) { return byte != 0; }) ? kLinkOk
                                                                                         : kLinkFailed;
}

const std::array<uint8_t, kDeviceInfoSize>* padInfoBlock(CZelvixUSBDevice& device) {
    auto* pad = dynamic_cast<CZelvixMousePadDevice*>(&device);
    return pad ? &pad->infoBlock() : nullptr;
}

int padAdoptRecord(CZelvixUSBDevice& device, PadRecordBytes& mirror) {
    auto* pad = dynamic_cast<CZelvixMousePadDevice*>(&device);
    if (!pad)
        return kOperationWrongDevice;
    const int result = pad->adoptOnboardRecord();
    // The mirror is copied out only after a successful adoption; a failure leaves the caller's
    // mirror untouched.
    if (result == kLinkOk)
        mirror = pad->mirror();
    return result;
}

const std::vector<uint8_t>* padEffectCodes(CZelvixUSBDevice& device) {
    auto* pad = dynamic_cast<CZelvixMousePadDevice*>(&device);
    return pad ? &pad->lightValueList() : nullptr;
}

} // namespace v38
