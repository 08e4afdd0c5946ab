/*
 * Keeps one audio layer for the whole process behind one mutex. The first request builds it,
 * unless a layer was set earlier: an ALSA mixer for the headset's card, with a PipeWire equaliser
 * for the same card. The keep-at-exit flag is stored apart from the layer, so a choice made before
 * the layer exists still reaches it when it is built. cancelAudioWaits takes a copy of the pointer
 * under the lock and calls the layer after the lock is released.
 */
#include "core/audio/process_audio_conf_lib.h"

#include "core/audio/alsa_audio_conf_lib.h"

#include <mutex>

namespace v38 {

namespace {

// The headset's USB identity, which names its sound card.
constexpr uint16_t kHeadsetVendor = 0x0C76;
constexpr uint16_t kHeadsetProduct = 0x1630;

// Function-local statics are built on first use, so callers never see them uninitialised.
std::mutex& processLock() {
    static std::mutex lock;
    return lock;
}

bool& keptAtExit() {
    static bool kept = false;
    return kept;
}

std::shared_ptr<AudioConfLib>& processLibrary() {
    static std::shared_ptr<AudioConfLib> library;
    return library;
}

} // namespace

std::shared_ptr<AudioConfLib> processAudioConfLib() {
    std::lock_guard guard(processLock());
    std::shared_ptr<AudioConfLib>& library = processLibrary();
    // Only a call that finds no layer builds one; a layer set by setProcessAudioConfLib is
    // returned as it is.
    if (!library) {
        auto equaliser = std::make_unique<PipeWireEqualiser>(
            std::make_unique<ProcessPipeWireSession>(), equaliserStateFolder(),
            EqualiserSinkIdentity{-1, kHeadsetVendor, kHeadsetProduct});
        auto alsa = std::make_shared<AlsaAudioConfLib>(
            AlsaCardLookup{"/proc/asound", kHeadsetVendor, kHeadsetProduct}, std::move(equaliser));
        // Applies a keepAudioEffectsAtExit choice made before this layer existed.
        alsa->keepEqualiserAtExit(keptAtExit());
        library = std::move(alsa);
    }
    return library;
}

void keepAudioEffectsAtExit(bool keep) {
    std::lock_guard guard(processLock());
    keptAtExit() = keep;
    // The cast gives null when there is no layer yet or it is another kind, such as the virtual
    // one; then only the stored flag changes.
    if (auto* alsa = dynamic_cast<AlsaAudioConfLib*>(processLibrary().get()))
        alsa->keepEqualiserAtExit(keep);
}

void cancelAudioWaits() {
    std::shared_ptr<AudioConfLib> library;
    {
        std::lock_guard guard(processLock());
        library = processLibrary();
    }
    // The copy keeps the layer alive even if another thread replaces it meanwhile, and cancelWaits
    // runs without the lock held.
    if (library)
        library->cancelWaits();
}

void setProcessAudioConfLib(std::shared_ptr<AudioConfLib> library) {
    std::lock_guard guard(processLock());
    // Setting null makes the next processAudioConfLib build the ALSA layer again.
    processLibrary() = std::move(library);
}

} // namespace v38
