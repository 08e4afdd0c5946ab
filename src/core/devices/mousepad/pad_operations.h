// The mouse pad's step of the attach (core/operations), reached through the device base.
#pragma once

#include "core/operations/setting_operation.h"

namespace v38 {

// The attach's own check: the information block was read. kLinkOk, or kLinkFailed.
int padAttachCheck(CZelvixUSBDevice& device);

} // namespace v38
