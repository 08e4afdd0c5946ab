/*
 * Implements the mouse's operation steps over the generic device base. Each step downcasts to the
 * mouse object and returns kOperationWrongDevice for any other device. It checks its arguments,
 * then lets the mouse object or the change helpers update the profile and the record.
 * Record-writing steps go through recordWrite and finishSteps, which append each step to the
 * outcome and let the first failed step decide the result. The key steps finish by running the
 * table's key-write operation. The accessors hand out pointers into the mouse object, or null.
 */
#include "core/devices/mouse/mouse_operations.h"

#include "core/devices/mouse/zelvix_mouse_device.h"
#include "core/operations/operation_table.h"

#include <string>

namespace v38 {
namespace {

CZelvixMouseDevice* mouseOf(CZelvixUSBDevice& device) {
    // A null result marks a device of another family, and every caller checks for it before use.
    return dynamic_cast<CZelvixMouseDevice*>(&device);
}

// The steps as they ran; the first that failed decides the result.
int finishSteps(OperationOutcome& outcome, std::vector<ProfileApplyStep> steps) {
    int result = kOperationDone;
    // Every step is appended to the outcome whatever its result; steps that are done or skipped
    // never change the result.
    for (const ProfileApplyStep& step : steps) {
        if (!step.done && !step.skipped && result == kOperationDone)
            result = step.result == kMouseDone ? kLinkFailed : step.result;
        outcome.steps.push_back(step);
    }
    return result;
}

int recordWrite(OperationOutcome& outcome, const MouseSettingWrite& write) {
    // A refused change never reached the record, so no step is recorded and the object's refusal
    // code is returned.
    if (write.change != kMouseDone)
        return write.change;
    // A single step named mode-record, done only when the write returned kMouseDone. A link
    // failure or a differing read-back becomes the operation's result.
    return finishSteps(outcome, {{"mode-record", write.record, write.record == kMouseDone}});
}

int keyStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome, bool set) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    // values[0] is the button position; a negative value turns into a huge size_t and fails the
    // size check.
    const auto button = static_cast<int>(values.at(0));
    if (static_cast<size_t>(button) >= mouse->keyList().size())
        return kMouseBadStage;
    mouse->selectKey(button);
    const auto code = static_cast<uint32_t>(values.at(1));
    // values[1] packs three bytes as 0xAABBCC, taken high byte first into the function's fields,
    // so 0x010203 gives 1, 2, 3.
    const KeyFunction function{static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 8),
                               static_cast<uint8_t>(code)};
    const int result = set ? mouse->setKeyAssignment(button, function) : mouse->setKeyDefault(button);
    if (result != kMouseDone)
        return result == kKeyOnlyLeftButton ? result : kMouseBadStage;
    // The key panel's write of the edited list, one sequence for both.
    return runOperation(device, "key-write", {}, outcome);
}

} // namespace

int mouseAttachCheck(CZelvixUSBDevice& device) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    // The attach counts as linked only once the layout's information block was read.
    return mouse->layout().infoRead ? kLinkOk : kLinkFailed;
}

int mouseKeyStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return keyStep(device, values, outcome, true);
}

int mouseKeyDefaultStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return keyStep(device, values, outcome, false);
}

MouseSettingsSnapshot takeMouseSettingsSnapshot(CZelvixUSBDevice& device) {
    const CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return {};
    return {mouse->stages(), mouse->activeStage(), mouse->mouseSettings(), mouse->dpiScale()};
}

FieldRange mouseDpiRange(CZelvixUSBDevice& device) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse || !mouse->dpiScale().valid())
        return {0, 0};
    // The range runs from the DPI of step 0 up to the highest DPI the scale reports.
    return {mouse->dpiScale().dpiOfStep(0), mouse->dpiScale().highestDpi()};
}

int mouseDpiStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    const DpiScale& scale = mouse->dpiScale();
    if (!scale.valid())
        return kMouseNoDpiRange;
    const auto stage = static_cast<int>(values.at(0));
    const auto dpi = static_cast<int>(values.at(1));
    // A DPI outside the range is refused before anything changes; a DPI inside it is rounded to a
    // step by setStageDpi.
    if (dpi < scale.dpiOfStep(0) || dpi > scale.highestDpi())
        return kOperationBadArgument;
    const MouseSettingWrite write = changeStageDpi(*mouse, stage, dpi);
    if (write.change != kMouseDone)
        return write.change;
    // Reads the step the stage now holds, so the note shows the rounded DPI rather than the
    // requested one. The index is valid here because the change was accepted.
    const int step = mouse->stages()[static_cast<size_t>(stage)].dpiX;
    outcome.note = "stage " + std::to_string(stage) + " dpi " + std::to_string(scale.dpiOfStep(step)) +
                   " step " + std::to_string(step);
    return recordWrite(outcome, write);
}

int mouseStageEnableStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    return recordWrite(outcome,
                       changeStageEnabled(*mouse, static_cast<int>(values.at(0)), values.at(1) != 0));
}

int mouseActiveStageStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    return recordWrite(outcome, changeActiveStage(*mouse, static_cast<int>(values.at(0))));
}

int mouseStageColourStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    // values[1] packs the colour as 0xRRGGBB, so 0xFF8000 gives red 255, green 128 and blue 0.
    const auto rgb = static_cast<uint32_t>(values.at(1));
    return recordWrite(outcome, changeStageColour(*mouse, static_cast<int>(values.at(0)),
                                                  static_cast<uint8_t>(rgb >> 16),
                                                  static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)));
}

int mousePollingStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    return recordWrite(outcome, changePollingRate(*mouse, static_cast<int>(values.at(0))));
}

int mousePointerStep(CZelvixUSBDevice& device, MousePointerField field, int value,
                     OperationOutcome& outcome) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    // Pointer settings change only the profile; no record is written, so the outcome gets no
    // steps.
    const int result = changePointerSetting(*mouse, field, value);
    if (result != kMouseDone)
        return result;
    // The note reads the field back from the object's settings after the change.
    outcome.note = std::to_string(mousePointerField(mouse->mouseSettings(), field));
    return kOperationDone;
}

int mouseRecoilSaveStep(CZelvixUSBDevice& device, const OperationValues&, OperationOutcome& outcome) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    if (!mouse)
        return kOperationWrongDevice;
    const int result = mouse->writeRecoilPatterns();
    // The raw write result is kept as the refusal and is also turned into the step's result
    // through finishSteps.
    outcome.refusal = result;
    return finishSteps(outcome, {{"recoil", result, result == kMouseDone}});
}

const MouseLayout* mouseLayout(CZelvixUSBDevice& device) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    return mouse ? &mouse->layout() : nullptr;
}

const std::vector<int>* mouseEffectCodes(CZelvixUSBDevice& device) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    return mouse ? &mouse->lightValueList() : nullptr;
}

// slot and record are outputs the mouse object fills.
int mouseReadRecord(CZelvixUSBDevice& device, int& slot, MouseRecordBytes& record) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    return mouse ? mouse->readOnboardRecord(slot, record) : kOperationWrongDevice;
}

const std::vector<std::string>* mouseVerifyDifferences(CZelvixUSBDevice& device) {
    CZelvixMouseDevice* mouse = mouseOf(device);
    return mouse ? &mouse->lastVerifyDifferences() : nullptr;
}

} // namespace v38
