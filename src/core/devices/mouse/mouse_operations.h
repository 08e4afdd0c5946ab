// The mouse's steps of the setting operations (core/operations): the family's own calls, reached
// through the device base so that the table and the front ends name no family class.
#pragma once

#include "core/devices/mouse/mouse_layout.h"
#include "core/devices/mouse/mouse_mode_record.h"
#include "core/devices/mouse/mouse_results.h"
#include "core/devices/mouse/mouse_setting_changes.h"

#include "core/operations/setting_operation.h"
#include <string>
#include <vector>

namespace v38 {

// The attach's own check: the layout (information block) was read. kLinkOk, or kLinkFailed.
int mouseAttachCheck(CZelvixUSBDevice& device);
// key BUTTON CODE and key-default BUTTON: the key list, then macros and key table.
int mouseKeyStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int mouseKeyDefaultStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
// dpi STAGE DPI: the DPI must lie in the mouse's own range; the note says what the stage holds after
// rounding to the mouse's step ("stage S dpi D step N").
int mouseDpiStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int mouseStageEnableStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int mouseActiveStageStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int mouseStageColourStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int mousePollingStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
// A desktop pointer setting, kept in the profile only; the note is "VALUE" as stored.
int mousePointerStep(CZelvixUSBDevice& device, MousePointerField field, int value, OperationOutcome& outcome);
// The recoil panel's save: the four patterns of the data folder into the mouse.
int mouseRecoilSaveStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
// The DPI range the mouse reports ({0, 0} before its layout was read).
FieldRange mouseDpiRange(CZelvixUSBDevice& device);

// What "show mouse" and "apply mouse --verify" read of the mouse object; null (or
// kOperationWrongDevice) for another device.
const MouseLayout* mouseLayout(CZelvixUSBDevice& device);
const std::vector<int>* mouseEffectCodes(CZelvixUSBDevice& device);
int mouseReadRecord(CZelvixUSBDevice& device, int& slot, MouseRecordBytes& record);
const std::vector<std::string>* mouseVerifyDifferences(CZelvixUSBDevice& device);
// What the DPI panel shows of the mouse object, taken on its session; empty for another device.
MouseSettingsSnapshot takeMouseSettingsSnapshot(CZelvixUSBDevice& device);

} // namespace v38
