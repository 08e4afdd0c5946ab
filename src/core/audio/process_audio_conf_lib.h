// The audio layer of the process: the ALSA mixer of the headset's sound card unless another layer
// was set at start-up (the virtual one under --simulate).
#pragma once

#include "core/audio/audio_conf_lib.h"

#include <memory>

namespace v38 {

std::shared_ptr<AudioConfLib> processAudioConfLib();
void setProcessAudioConfLib(std::shared_ptr<AudioConfLib> library);

} // namespace v38
