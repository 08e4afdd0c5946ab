#include "core/audio/process_audio_conf_lib.h"

#include "core/audio/alsa_audio_conf_lib.h"

#include <mutex>

namespace v38 {

namespace {

// The headset's USB identity, which names its sound card.
constexpr uint16_t kHeadsetVendor = 0x0C76;
constexpr uint16_t kHeadsetProduct = 0x1630;

std::mutex& processLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<AudioConfLib>& processLibrary() {
    static std::shared_ptr<AudioConfLib> library;
    return library;
}

} // namespace

std::shared_ptr<AudioConfLib> processAudioConfLib() {
    std::lock_guard guard(processLock());
    std::shared_ptr<AudioConfLib>& library = processLibrary();
    if (!library)
        library = std::make_shared<AlsaAudioConfLib>(
            AlsaCardLookup{"/proc/asound", kHeadsetVendor, kHeadsetProduct});
    return library;
}

void setProcessAudioConfLib(std::shared_ptr<AudioConfLib> library) {
    std::lock_guard guard(processLock());
    processLibrary() = std::move(library);
}

} // namespace v38
