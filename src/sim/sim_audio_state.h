// The virtual headset's audio layer kept between runs (--sim-state DIR): its properties live in
// "headset-audio.simstate" in the folder, loaded once and written again after every property the
// layer takes, so each v38ctl run and the window see what the previous one set.
#pragma once

#include "core/audio/virtual_audio_conf_lib.h"

#include <memory>
#include <string>

namespace v38::sim {

constexpr const char* kAudioStateFileName = "headset-audio.simstate";

// Loads the folder's file into library (a missing file: nothing) and saves after each write. False
// with error when the file exists and cannot be used; the layer then starts empty and is not saved.
bool keepAudioState(const std::string& folder, const std::shared_ptr<VirtualAudioConfLib>& library,
                    std::string& error);

} // namespace v38::sim
