// The keyboard's steps of the setting operations (core/operations): the family's own calls, reached
// through the device base so that the table and the front ends name no family class.
#pragma once

#include "core/devices/keyboard/keyboard_layout.h"
#include "core/devices/keyboard/keyboard_mode_record.h"
#include "core/devices/keyboard/keyboard_system_change.h"

#include "core/operations/setting_operation.h"
#include <cstdint>
#include <string_view>
#include <vector>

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

// What "show keyboard" and "apply keyboard --verify" read of the keyboard object; null (or
// kOperationWrongDevice) for another device.
const KeyboardLayout* keyboardLayout(CZelvixUSBDevice& device);
const std::vector<uint8_t>* keyboardEffectCodes(CZelvixUSBDevice& device);
int keyboardReadRecord(CZelvixUSBDevice& device, ModeRecordBytes& record, int& slot);
// The last record write's read-back result, and the owned byte groups that came back different.
int keyboardRecordCheck(CZelvixUSBDevice& device, std::vector<std::string_view>& differing);

} // namespace v38
