// The audio layer of the process: the ALSA mixer of the headset's sound card unless another layer
// was set at start-up (the virtual one under --simulate).
#pragma once

#include "core/audio/audio_conf_lib.h"

#include <memory>

namespace v38 {

std::shared_ptr<AudioConfLib> processAudioConfLib();
void setProcessAudioConfLib(std::shared_ptr<AudioConfLib> library);
// Whether the headset's equaliser stays in effect after the process ends: a command-line tool keeps
// what it set; the window removes it when it closes (the default).
void keepAudioEffectsAtExit(bool keep);
// The window is closing: calls of the audio layer in progress on a device's worker end their waits.
void cancelAudioWaits();

} // namespace v38
