// The headset's steps of the setting operations (core/operations): its audio settings, reached
// through the device base so that the table and the front ends name no family class.
#pragma once

#include "core/devices/headset/headset_audio.h"
#include "core/devices/headset/headset_panel_state.h"
#include "core/operations/setting_operation.h"

namespace v38 {

// The audio settings as the panels and v38ctl change them. Each leaves the audio layer's answer in
// outcome.refusal (1 applied, kAudioUnavailable, or unsupported) and returns kOperationDone when the
// setting was kept; eq-custom and eq-delete refuse a curve that does not exist (kHeadsetNoCurve),
// eq-save a name that exists (kHeadsetNameTaken) or does not fit (kHeadsetCurveRefused).
int headsetEqualiserStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int headsetCustomEqualiserStep(CZelvixUSBDevice& device, const OperationValues& values,
                               OperationOutcome& outcome);
int headsetBandStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
// eq-save NAME adds a curve of the bands (the note is its number); without a name the bands go into
// the selected curve (kHeadsetNoCurve when none is selected).
int headsetSaveCurveStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int headsetDeleteCurveStep(CZelvixUSBDevice& device, const OperationValues& values,
                           OperationOutcome& outcome);
// Microphone and monitor switch and volume are kept only when the audio layer took them.
int headsetMicStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int headsetMicVolumeStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int headsetMonitorStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int headsetMonitorVolumeStep(CZelvixUSBDevice& device, const OperationValues& values,
                             OperationOutcome& outcome);
int headsetMagicStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);
int headsetMagicTypeStep(CZelvixUSBDevice& device, const OperationValues& values, OperationOutcome& outcome);

// The headset's audio settings and the audio layer's state (an empty view for another device).
HeadsetAudioView headsetAudioView(CZelvixUSBDevice& device);

constexpr int kHeadsetNoCurve = -510;
constexpr int kHeadsetNameTaken = -511;
constexpr int kHeadsetCurveRefused = -512;
constexpr int kHeadsetNotTaken = -513;

} // namespace v38
