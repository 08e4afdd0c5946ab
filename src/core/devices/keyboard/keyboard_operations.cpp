/*
 * Adapts the generic setting operations to the keyboard. Each step downcasts the device to the
 * keyboard class and returns kOperationWrongDevice (or null) when that fails, then calls the
 * keyboard's own method. Steps that talk to the device record themselves in the OperationOutcome
 * through finish, which marks a step ok only for kLinkOk and otherwise stores a refusal code. The
 * key steps only edit the in-memory key list and then run the "key-write" operation, so the write
 * follows the same sequence the key panel uses. The remaining functions expose the layout, value
 * list, onboard record and last record check for display and verification.
 */
#include "core/devices/keyboard/keyboard_operations.h"

#include "core/devices/keyboard/keyboard_custom_set.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/lighting_part.h"
#include "core/operations/operation_table.h"
#include "core/protocol/device_link.h"

namespace v38 {
namespace {

// dynamic_cast yields null for any device that is not a keyboard; every caller checks for this
// before going on.
CZelvixKeyboardDevice* keyboardOf(CZelvixUSBDevice& device) {
    return dynamic_cast<CZelvixKeyboardDevice*>(&device);
}

// The step is marked ok only for kLinkOk. On success the function returns kOperationDone instead
// of the link code. On failure it returns the raw result and stores refusal, which a caller may
// take from somewhere other than result.
int finish(OperationOutcome& outcome, const char* step, int result, int refusal) {
    outcome.steps.push_back({step, result, result == kLinkOk});
    if (result == kLinkOk)
        return kOperationDone;
    outcome.refusal = refusal;
    return result;
}

int keyStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome, bool set) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    if (!keyboard)
        return kOperationWrongDevice;
    const auto position = static_cast<int>(values.at(0));
    // A position the layout maps to no key slot is refused before the key list changes.
    if (keyboard->layout().keySlotOf(static_cast<size_t>(position)) == kNoSlot)
        return kKeyRefused;
    if (set) {
        // The packed code splits into its top, middle and low bytes: for example, 0x020304 gives
        // 2, 3 and 4, in the brace order of the key function.
        const auto code = static_cast<uint32_t>(values.at(1));
        keyboard->setKeyAssignment(position, {static_cast<uint8_t>(code >> 16),
                                              static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)});
    } else {
        keyboard->setKeyDefault(position);
    }
    // The key panel's write of the edited list, one sequence for both.
    return runOperation(device, "key-write", {}, outcome);
}

} // namespace

int keyboardAttachCheck(CZelvixUSBDevice& device) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    // Reports whatever the last attachLayout stored, which is the layout read's result.
    return keyboard ? keyboard->attachResult() : kOperationWrongDevice;
}

void keyboardAttachKeepingProfile(CZelvixUSBDevice& device) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    if (!keyboard)
        return;
    // Same order as a normal attach but without reading the onboard record, so the profile's
    // lighting and flags stay as they are.
    keyboard->attachLayout();
    keyboard->reloadShownProfile();
    if (LightingPart* lighting = keyboard->ability<LightingPart>())
        lighting->startLightThread();
}

int keyboardKeyStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return keyStep(device, values, outcome, true);
}

int keyboardKeyDefaultStep(CZelvixUSBDevice& device, const OperationValues& values,
                           OperationOutcome& outcome) {
    return keyStep(device, values, outcome, false);
}

int keyboardColourStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    if (!keyboard)
        return kOperationWrongDevice;
    // Same byte split as the key code: 0x102030 gives red 0x10, green 0x20 and blue 0x30.
    const auto rgb = static_cast<uint32_t>(values.at(1));
    const int result =
        keyboard->setCustomKeyColours({static_cast<int>(values.at(0))}, static_cast<uint8_t>(rgb >> 16),
                                      static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    // The colour write's own result doubles as the refusal.
    return finish(outcome, "colours", result, result);
}

int keyboardCustomSetStep(CZelvixUSBDevice& device, const OperationValues& values,
                          OperationOutcome& outcome) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    if (!keyboard)
        return kOperationWrongDevice;
    const int result = chooseCustomSet(*keyboard, static_cast<int>(values.at(0)));
    return finish(outcome, "custom-set", result, result);
}

int keyboardSystemStep(CZelvixUSBDevice& device, KeyboardSystemField field, int value,
                       OperationOutcome& outcome) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    if (!keyboard)
        return kOperationWrongDevice;
    const int result = changeKeyboardSystemSetting(*keyboard, field, value);
    // On failure the refusal is taken from the keyboard's last record check rather than from the
    // returned result.
    return finish(outcome, "mode-record", result, keyboard->lastModeRecordCheck().result);
}

int keyboardRecordRefusal(CZelvixUSBDevice& device) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    return keyboard ? keyboard->lastModeRecordCheck().result : kOperationWrongDevice;
}

const KeyboardLayout* keyboardLayout(CZelvixUSBDevice& device) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    return keyboard ? &keyboard->layout() : nullptr;
}

const std::vector<uint8_t>* keyboardEffectCodes(CZelvixUSBDevice& device) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    return keyboard ? &keyboard->valueList() : nullptr;
}

int keyboardReadRecord(CZelvixUSBDevice& device, ModeRecordBytes& record, int& slot) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    return keyboard ? keyboard->readOnboardRecord(record, slot) : kOperationWrongDevice;
}

int keyboardRecordCheck(CZelvixUSBDevice& device, std::vector<std::string_view>& differing) {
    CZelvixKeyboardDevice* keyboard = keyboardOf(device);
    if (!keyboard)
        return kOperationWrongDevice;
    // The names are views into the static group table, so the copies stay valid after the
    // keyboard's check is replaced.
    differing = keyboard->lastModeRecordCheck().differing;
    return keyboard->lastModeRecordCheck().result;
}

} // namespace v38
