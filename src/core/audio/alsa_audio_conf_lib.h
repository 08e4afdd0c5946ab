// AlsaAudioConfLib: the headset's audio settings on Linux, through the ALSA mixer of the sound card
// whose USB identity is the headset's (as /proc/asound/cardN/usbid gives it). The recording endpoint's
// volume, dB level and mute are the card's microphone capture volume and switch; the monitor ("AA"
// properties) is the card's microphone playback volume and switch, the sidetone. The equaliser and
// the voice effects have no mixer counterpart: their properties fail, and the supported-feature list
// offers none, so the headset's fall-backs apply.
#pragma once

#include "core/audio/audio_conf_lib.h"
#include "core/audio/pipewire_equaliser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace v38 {

struct AlsaCardLookup {
    std::string procAsound = "/proc/asound";
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// The ALSA card number whose usbid names this vendor and product; -1 when none (cards 0-31).
int findUsbSoundCard(const AlsaCardLookup& lookup);

class AlsaAudioConfLib : public AudioConfLib {
public:
    // equaliser may be null: the equaliser's properties then fail like the voice effects'.
    explicit AlsaAudioConfLib(AlsaCardLookup lookup, std::unique_ptr<PipeWireEqualiser> equaliser = nullptr);
    ~AlsaAudioConfLib() override;
    AlsaAudioConfLib(const AlsaAudioConfLib&) = delete;
    AlsaAudioConfLib& operator=(const AlsaAudioConfLib&) = delete;

    // Finds the card and opens its mixer; 1 with lastError() set when either fails.
    int initialise() override;
    int createDeviceList() override;
    int deviceCount(AudioFlow flow) override;
    bool deviceById(AudioFlow flow, int index, AudioEndpoint& endpoint) override;
    int readProperty(const AudioEndpoint& endpoint, const std::string& name, std::string& value,
                     std::optional<int> channel = std::nullopt) override;
    int writeProperty(const AudioEndpoint& endpoint, const std::string& name, AudioValue value,
                      std::optional<int> channel = std::nullopt) override;
    std::string supportFeature(const AudioEndpoint& endpoint) override;
    std::string propertyNote(const std::string& name) override;
    void cancelWaits() override;

    // The equaliser's filter chain stays when this layer ends (for a tool whose setting must outlast
    // it); by default it goes with the layer.
    void keepEqualiserAtExit(bool keep);

    const std::string& lastError() const { return lastError_; }

private:
    struct Mixer;

    AlsaCardLookup lookup_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<PipeWireEqualiser> equaliser_;
    std::string lastError_;
};

} // namespace v38
