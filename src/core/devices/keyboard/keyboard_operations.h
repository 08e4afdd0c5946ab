// The keyboard's steps of the setting operations (core/operations): the family's own calls, reached
// through the device base so that the table and the front ends name no family class.
#pragma once

#include "core/devices/keyboard/keyboard_system_change.h"
#include "core/operations/setting_operation.h"

namespace v38 {

// The attach's own check: the layout read went through. kLinkOk or the read's result.
int keyboardAttachCheck(CZelvixUSBDevice& device);
// The first attach without adoption of the onboard record: layout, profile, panels, light thread.
void keyboardAttachKeepingProfile(CZelvixUSBDevice& device);
// key POSITION CODE and key-default POSITION: the key list, then macros and key table.
int keyboardKeyStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int keyboardKeyDefaultStep(CZelvixUSBDevice& device, const OperationValues& values,
                           OperationOutcome& outcome);
// colour POSITION RRGGBB: one custom key colour.
int keyboardColourStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
// custom-set GROUP.
int keyboardCustomSetStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
// One system field: the settings, save, the mode record.
int keyboardSystemStep(CZelvixUSBDevice& device, KeyboardSystemField field, int value,
                       OperationOutcome& outcome);
// The record write's own reason after a failed mode-record step (the read-back's result).
int keyboardRecordRefusal(CZelvixUSBDevice& device);

} // namespace v38
