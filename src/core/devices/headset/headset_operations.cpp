/*
 * Maps each headset audio operation onto the CZelvixHS6533Device behind a generic device.
 * headsetOf() casts the device, and a wrong device answers kOperationWrongDevice before any call.
 * audioResult() stores the device's result in outcome.refusal and turns it into the step's answer.
 * The equaliser and voice-effect steps count as done even when the layer refuses, while the
 * microphone and monitor steps answer kHeadsetNotTaken unless the result is 1. The curve steps
 * first map bad arguments and taken names onto their own codes.
 */
#include "core/devices/headset/headset_operations.h"

#include "core/devices/headset/zelvix_hs6533_device.h"

#include <string>

namespace v38 {
namespace {

// Null for any device that is not this headset class.
CZelvixHS6533Device* headsetOf(CZelvixUSBDevice& device) {
    return dynamic_cast<CZelvixHS6533Device*>(&device);
}

// The equaliser and the voice effect stay in the profile even when the audio layer refuses them; the
// microphone and monitor do not.
int audioResult(OperationOutcome& outcome, int result, bool keptAnyway) {
    outcome.refusal = result;
    return result == 1 || keptAnyway ? kOperationDone : kHeadsetNotTaken;
}

// The wrong-device check runs before call, so outcome is untouched in that case.
template <class Call>
int withHeadset(CZelvixUSBDevice& device, OperationOutcome& outcome, bool keptAnyway, Call call) {
    CZelvixHS6533Device* headset = headsetOf(device);
    if (!headset)
        return kOperationWrongDevice;
    return audioResult(outcome, call(*headset), keptAnyway);
}

} // namespace

int headsetEqualiserStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return withHeadset(device, outcome, true, [&](CZelvixHS6533Device& h) {
        return h.selectEqualiser(static_cast<int>(values.at(0)));
    });
}

int headsetCustomEqualiserStep(CZelvixUSBDevice& device, const OperationValues& values,
                               OperationOutcome& outcome) {
    CZelvixHS6533Device* headset = headsetOf(device);
    if (!headset)
        return kOperationWrongDevice;
    const int result = headset->selectCustomEqualiser(static_cast<int>(values.at(0)));
    // A missing curve returns before audioResult, so outcome.refusal is not set.
    if (result == kHeadsetBadArgument)
        return kHeadsetNoCurve;
    return audioResult(outcome, result, true);
}

int headsetBandStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return withHeadset(device, outcome, true, [&](CZelvixHS6533Device& h) {
        return h.setBand(static_cast<int>(values.at(0)), static_cast<int>(values.at(1)));
    });
}

int headsetSaveCurveStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    CZelvixHS6533Device* headset = headsetOf(device);
    if (!headset)
        return kOperationWrongDevice;
    // Without a name the bands go into the selected curve.
    const int result = headset->saveCustomEqualiser(values.text);
    // -1 with no name means no curve is selected. -1 with a name, like any result other than 1 or
    // 0, becomes kHeadsetCurveRefused. No path here sets outcome.refusal.
    if (result == kHeadsetBadArgument && values.text.empty())
        return kHeadsetNoCurve;
    if (result == 0)
        return kHeadsetNameTaken;
    if (result != 1)
        return kHeadsetCurveRefused;
    // The note is the selected curve index after the save, read from the device's view.
    outcome.note = std::to_string(headset->audioView().selectedCurve);
    return kOperationDone;
}

int headsetDeleteCurveStep(CZelvixUSBDevice& device, const OperationValues& values,
                           OperationOutcome& outcome) {
    CZelvixHS6533Device* headset = headsetOf(device);
    if (!headset)
        return kOperationWrongDevice;
    const int result = headset->deleteCustomEqualiser(static_cast<int>(values.at(0)));
    // As with eq-custom, an unknown index returns without setting outcome.refusal.
    if (result == kHeadsetBadArgument)
        return kHeadsetNoCurve;
    return audioResult(outcome, result, true);
}

int headsetMicStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    // keptAnyway is false, so a refusal or a missing layer answers kHeadsetNotTaken.
    return withHeadset(device, outcome, false,
                       [&](CZelvixHS6533Device& h) { return h.setMicEnabled(values.at(0) != 0); });
}

int headsetMicVolumeStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return withHeadset(device, outcome, false, [&](CZelvixHS6533Device& h) {
        return h.setMicVolume(static_cast<int>(values.at(0)));
    });
}

int headsetMonitorStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return withHeadset(device, outcome, false,
                       [&](CZelvixHS6533Device& h) { return h.setMonitorEnabled(values.at(0) != 0); });
}

int headsetMonitorVolumeStep(CZelvixUSBDevice& device, const OperationValues& values,
                             OperationOutcome& outcome) {
    return withHeadset(device, outcome, false, [&](CZelvixHS6533Device& h) {
        return h.setMonitorVolume(static_cast<int>(values.at(0)));
    });
}

int headsetMagicStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    // keptAnyway is true, as for the equaliser, so the setting stays even when the layer refuses
    // it.
    return withHeadset(device, outcome, true,
                       [&](CZelvixHS6533Device& h) { return h.setMagicEnabled(values.at(0) != 0); });
}

int headsetMagicTypeStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome) {
    return withHeadset(device, outcome, true, [&](CZelvixHS6533Device& h) {
        return h.selectMagicVoice(static_cast<int>(values.at(0)));
    });
}

HeadsetAudioView headsetAudioView(CZelvixUSBDevice& device) {
    CZelvixHS6533Device* headset = headsetOf(device);
    // Any other device gets a value-initialised view.
    return headset ? headset->audioView() : HeadsetAudioView{};
}

} // namespace v38
