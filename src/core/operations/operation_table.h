// The table of setting operations: every change the window's panels and v38ctl make to a device, one
// entry per kind and setting, each range written once here. Front ends parse their input against an
// entry's arguments and call runOperation; nothing else changes a setting.
#pragma once

#include "core/devices/key_macro_write.h"
#include "core/operations/setting_operation.h"

#include <span>
#include <string_view>

namespace v38 {

std::span<const SettingOperation> operationTable();
// The entry of kind and name, or null.
const SettingOperation* findOperation(DeviceKindIndex kind, std::string_view name);
// The index of an entry's argument by name, or -1.
int argumentIndex(const SettingOperation& operation, std::string_view name);
// Whether value lies in the argument's range.
bool argumentAccepts(const OperationArgument& argument, int64_t value);

// The kind whose entries apply to the device object.
DeviceKindIndex operationKindOf(const CZelvixUSBDevice& device);

// Runs the entry of the device's kind named name: every value is checked against its argument first
// (a required one missing, or one outside its range, is kOperationBadArgument with nothing changed),
// then the steps run in order. kOperationDone, or why not; outcome tells the steps' results.
int runOperation(CZelvixUSBDevice& device, std::string_view name, const OperationValues& values,
                 OperationOutcome& outcome);

// Light arguments by index, the same in every kind's "light" entry.
enum LightArgument : size_t {
    kLightEffect,
    kLightBrightness,
    kLightSpeed,
    kLightDirection,
    kLightMulticolour,
    kLightColour,
    kLightKeepHold, // 1: synchronised lighting keeps running (a colour preset); otherwise it ends
    kLightAudioMode,
    kLightAudioBackground,
    kLightAudioForeground,
    kLightAudioMulticolour,
    kLightAudioEdit, // 0 background, 1 foreground
};

// What the light values given do to a LightInfo record (the values not given keep their field).
void applyLightValues(const OperationValues& values, LightSetting& light);

// What a "macro-write" or "key-write" outcome says of the two writes, as writeKeysAndMacros reports them
// (macros -1 when the steps did not run; the capacity is macro-write's).
KeysAndMacrosWrite keysAndMacrosWritten(const OperationOutcome& outcome);

} // namespace v38
