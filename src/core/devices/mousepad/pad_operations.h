// The mouse pad's step of the attach (core/operations) and what "show mousepad" reads, reached
// through the device base.
#pragma once

#include "core/devices/mousepad/pad_mode_record.h"
#include "core/operations/setting_operation.h"
#include "core/protocol/device_link.h"

#include <array>
#include <cstdint>
#include <vector>

namespace v38 {

// The attach's own check: the information block was read. kLinkOk, or kLinkFailed.
int padAttachCheck(CZelvixUSBDevice& device);

// The information block, the onboard record taken over (then its mirror) and the effect codes; null
// (or kOperationWrongDevice) for another device.
const std::array<uint8_t, kDeviceInfoSize>* padInfoBlock(CZelvixUSBDevice& device);
int padAdoptRecord(CZelvixUSBDevice& device, PadRecordBytes& mirror);
const std::vector<uint8_t>* padEffectCodes(CZelvixUSBDevice& device);

} // namespace v38
