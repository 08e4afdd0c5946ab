/*
 * Maps the headset's audio properties onto the ALSA mixer of its USB sound card, and sends
 * equaliser properties to an optional PipeWireEqualiser. initialise finds the card through its
 * usbid, opens and loads its mixer, passes the card identity to the equaliser and picks the
 * capture and monitor elements. Every other call fails or reports nothing until that mixer exists.
 * The playback endpoint answers only to equaliser names. The recording endpoint answers to capture
 * properties, or to monitor properties when the name starts with "AA". Results are 0 for success,
 * 1 for failure, and kAudioPropertyUnavailable when the equaliser says it cannot act.
 */
#include "core/audio/alsa_audio_conf_lib.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace v38 {
namespace {

// The usbid scan only tries cards 0 to 31, so a card with a higher number is never found.
constexpr int kMaxCards = 32;
// deviceById gives the endpoints these fixed ids. readProperty and writeProperty tell playback
// from recording only by id, never by type.
constexpr uint32_t kPlaybackId = 1;
constexpr uint32_t kRecordingId = 2;

// ALSA dB values come in hundredths and callers divide them by 100 first. For example, a maximum
// of 1200 is shown as "12.00".
std::string formatted(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Six decimals for the 0 to 1 volume scalar. For example, level 32 in a range of 0 to 64 gives
// "0.500000".
std::string scalarText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// AudioValue has two alternatives, so the std::get of float is reached only when the value is not
// an int32_t.
double numberOf(const AudioValue& value) {
    if (const int32_t* number = std::get_if<int32_t>(&value))
        return *number;
    return static_cast<double>(std::get<float>(value));
}

// Which equaliser property a name is: kEqualiserSwitch for "Enable_EQ_GFX", 0-9 for "EQ_Slider1"-"10".
constexpr int kNotEqualiser = -2;
constexpr int kEqualiserSwitch = -1;

// Builds the ten slider names on each call and compares the name with them. "EQ_Slider0",
// "EQ_Slider11" and every other name give kNotEqualiser.
int equaliserBand(const std::string& name) {
    if (name == "Enable_EQ_GFX")
        return kEqualiserSwitch;
    for (int b = 0; b < 10; ++b)
        if (name == "EQ_Slider" + std::to_string(b + 1))
            return b;
    return kNotEqualiser;
}

// kApplied becomes 0 and kUnavailable becomes kAudioPropertyUnavailable. Every other equaliser
// result becomes 1.
int propertyResult(int equaliserResult) {
    if (equaliserResult == PipeWireEqualiser::kApplied)
        return 0;
    return equaliserResult == PipeWireEqualiser::kUnavailable ? kAudioPropertyUnavailable : 1;
}

} // namespace

// Formats the ids as lowercase four-digit hex, so vendor 0x320F and product 0x5055 give
// "320f:5055". It then lowercases the first line of each card's usbid and accepts the first card
// whose line begins with that text. Missing files, empty files and lines of 64 or more characters
// are skipped.
int findUsbSoundCard(const AlsaCardLookup& lookup) {
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%04x:%04x", lookup.vendorId, lookup.productId);
    for (int card = 0; card < kMaxCards; ++card) {
        std::ifstream file(lookup.procAsound + "/card" + std::to_string(card) + "/usbid");
        std::string line;
        if (file && std::getline(file, line) && line.size() < 64) {
            std::transform(line.begin(), line.end(), line.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (line.rfind(wanted, 0) == 0)
                return card;
        }
    }
    return -1;
}

// The opened mixer and the two elements the headset uses.
struct AlsaAudioConfLib::Mixer {
    // Owned by this struct and closed by its destructor, so resetting mixer_ releases the ALSA
    // mixer.
    snd_mixer_t* handle = nullptr;
    snd_mixer_elem_t* capture = nullptr; // microphone capture volume and switch
    snd_mixer_elem_t* monitor = nullptr; // microphone playback (sidetone) volume and switch

    ~Mixer() {
        if (handle)
            snd_mixer_close(handle);
    }

    // Returns the first active element, in mixer order, that has a volume in the requested
    // direction and one of the listed names. An element named "Mic" or "Headset" can match both
    // sides, so capture and monitor may point to the same element.
    snd_mixer_elem_t* find(bool captureSide) const {
        for (snd_mixer_elem_t* elem = snd_mixer_first_elem(handle); elem; elem = snd_mixer_elem_next(elem)) {
            if (!snd_mixer_selem_is_active(elem))
                continue;
            const std::string_view name = snd_mixer_selem_get_name(elem);
            if (captureSide && snd_mixer_selem_has_capture_volume(elem) &&
                (name == "Mic" || name == "Capture" || name == "Headset"))
                return elem;
            if (!captureSide && snd_mixer_selem_has_playback_volume(elem) &&
                (name == "Mic" || name == "Sidetone" || name == "Headset Sidetone"))
                return elem;
        }
        return nullptr;
    }
};

// Touches no hardware. initialise must succeed before reads, writes or endpoint queries return
// anything but failure.
AlsaAudioConfLib::AlsaAudioConfLib(AlsaCardLookup lookup, std::unique_ptr<PipeWireEqualiser> equaliser)
    : lookup_(std::move(lookup)), equaliser_(std::move(equaliser)) {}

void AlsaAudioConfLib::keepEqualiserAtExit(bool keep) {
    if (equaliser_)
        equaliser_->setKeptAtExit(keep);
}

void AlsaAudioConfLib::cancelWaits() {
    if (equaliser_)
        equaliser_->cancel();
}

// Returns the equaliser's reason only for equaliser property names. Other names, or a missing
// equaliser, give empty text.
std::string AlsaAudioConfLib::propertyNote(const std::string& name) {
    return equaliser_ && equaliserBand(name) != kNotEqualiser ? equaliser_->reason() : std::string();
}

AlsaAudioConfLib::~AlsaAudioConfLib() = default;

int AlsaAudioConfLib::initialise() {
    // Dropped first, so a failed re-initialise leaves no old mixer behind and deviceCount reports
    // 0.
    mixer_.reset();
    const int card = findUsbSoundCard(lookup_);
    if (card < 0) {
        lastError_ = "no sound card of the headset";
        return 1;
    }
    // The mixer is built in a local and moved into mixer_ only when every step succeeds. On
    // failure, the local's destructor closes any handle that was already opened.
    auto mixer = std::make_unique<Mixer>();
    const std::string name = "hw:" + std::to_string(card);
    // Each step runs only while the result is not negative. The first negative result's text goes
    // into lastError_.
    int result = snd_mixer_open(&mixer->handle, 0);
    if (result >= 0)
        result = snd_mixer_attach(mixer->handle, name.c_str());
    if (result >= 0)
        result = snd_mixer_selem_register(mixer->handle, nullptr, nullptr);
    if (result >= 0)
        result = snd_mixer_load(mixer->handle);
    if (result < 0) {
        lastError_ = "cannot open the mixer of " + name + ": " + snd_strerror(result);
        return 1;
    }
    // The equaliser gets the card before the elements are looked up, so it has the identity even
    // when no capture element exists.
    if (equaliser_)
        equaliser_->setIdentity({card, lookup_.vendorId, lookup_.productId});
    mixer->capture = mixer->find(true);
    mixer->monitor = mixer->find(false);
    mixer_ = std::move(mixer);
    lastError_.clear();
    return 0;
}

// There is no list to build, so this only reports whether initialise succeeded.
int AlsaAudioConfLib::createDeviceList() {
    return mixer_ ? 0 : 1;
}

int AlsaAudioConfLib::deviceCount(AudioFlow flow) {
    if (!mixer_)
        return 0;
    // Playback exists whenever the mixer is open. Recording exists only when a capture element was
    // found.
    return flow == AudioFlow::Playback || mixer_->capture ? 1 : 0;
}

bool AlsaAudioConfLib::deviceById(AudioFlow flow, int index, AudioEndpoint& endpoint) {
    // Each flow has at most one endpoint, at index 0.
    if (index != 0 || deviceCount(flow) == 0)
        return false;
    // Reset so the feature words stay zero. The endpoint is always marked active.
    endpoint = AudioEndpoint{};
    endpoint.id = flow == AudioFlow::Playback ? kPlaybackId : kRecordingId;
    endpoint.type = flow == AudioFlow::Playback ? kEndpointSpeakers : kEndpointMicrophone;
    endpoint.active = 1;
    return true;
}

int AlsaAudioConfLib::readProperty(const AudioEndpoint& endpoint, const std::string& name, std::string& value,
                                   std::optional<int> channel) {
    // Equaliser names on the playback endpoint are handled here. value is left unchanged unless
    // the equaliser reports kApplied.
    if (mixer_ && endpoint.id == kPlaybackId && equaliser_ && equaliserBand(name) != kNotEqualiser) {
        const int band = equaliserBand(name);
        bool on = false;
        int32_t bandValue = 0;
        const int result =
            band == kEqualiserSwitch ? equaliser_->readEnabled(on) : equaliser_->readBand(band, bandValue);
        if (result == PipeWireEqualiser::kApplied)
            value = band == kEqualiserSwitch ? (on ? "1" : "0") : std::to_string(bandValue);
        return propertyResult(result);
    }
    if (!mixer_ || endpoint.id != kRecordingId)
        return 1;
    // Processes pending mixer events, so values changed elsewhere since load are seen.
    snd_mixer_handle_events(mixer_->handle);
    // "GetAA" needs its own test because it does not start with "AA". The prefix is stripped:
    // "AAVolumeControl" becomes "VolumeControl" and "GetAAMaxVol" becomes "GetMaxVol".
    const bool monitor = name.rfind("AA", 0) == 0 || name.rfind("GetAA", 0) == 0;
    snd_mixer_elem_t* elem = monitor ? mixer_->monitor : mixer_->capture;
    if (!elem)
        return 1;
    const std::string property =
        monitor ? (name.rfind("GetAA", 0) == 0 ? "Get" + name.substr(5) : name.substr(2)) : name;
    // Reads are limited to channel 0 or 1. With no channel, or with kAllChannels, channel 0 is
    // read.
    const auto ch = static_cast<snd_mixer_selem_channel_id_t>(std::clamp(channel.value_or(0), 0, 1));
    long minimum = 0, maximum = 0, level = 0;
    int on = 1;
    // The step is the dB span per volume step. For example, a range of -1200 to 0 hundredths over
    // volume 0 to 24 gives 1200/100/24 = "0.50". An empty volume range gives "0.00".
    if (property == "GetMaxVol" || property == "GetMinVol" || property == "GetVolStep") {
        long volumeMin = 0, volumeMax = 0;
        const bool ok = monitor
                            ? snd_mixer_selem_get_playback_dB_range(elem, &minimum, &maximum) >= 0 &&
                                  snd_mixer_selem_get_playback_volume_range(elem, &volumeMin, &volumeMax) >= 0
                            : snd_mixer_selem_get_capture_dB_range(elem, &minimum, &maximum) >= 0 &&
                                  snd_mixer_selem_get_capture_volume_range(elem, &volumeMin, &volumeMax) >= 0;
        if (!ok)
            return 1;
        if (property == "GetMaxVol")
            value = formatted(maximum / 100.0);
        else if (property == "GetMinVol")
            value = formatted(minimum / 100.0);
        else
            value = formatted(volumeMax > volumeMin ? (maximum - minimum) / 100.0 / (volumeMax - volumeMin)
                                                    : 0.0);
        return 0;
    }
    if (property == "VolumeControl") {
        if ((monitor ? snd_mixer_selem_get_playback_dB(elem, ch, &level)
                     : snd_mixer_selem_get_capture_dB(elem, ch, &level)) < 0)
            return 1;
        value = formatted(level / 100.0);
        return 0;
    }
    // The level's position within the volume range. An empty or inverted range fails, so it is
    // never divided by.
    if (property == "VolumeScalarControl") {
        const bool ok = monitor ? snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum) >= 0 &&
                                      snd_mixer_selem_get_playback_volume(elem, ch, &level) >= 0
                                : snd_mixer_selem_get_capture_volume_range(elem, &minimum, &maximum) >= 0 &&
                                      snd_mixer_selem_get_capture_volume(elem, ch, &level) >= 0;
        if (!ok || maximum <= minimum)
            return 1;
        value = scalarText(static_cast<double>(level - minimum) / static_cast<double>(maximum - minimum));
        return 0;
    }
    // The switch is reported inverted: on (sounding) gives "0" and off (muted) gives "1". An
    // element without a switch fails.
    if (property == "MuteControl") {
        const bool hasSwitch =
            monitor ? snd_mixer_selem_has_playback_switch(elem) : snd_mixer_selem_has_capture_switch(elem);
        if (!hasSwitch || (monitor ? snd_mixer_selem_get_playback_switch(elem, ch, &on)
                                   : snd_mixer_selem_get_capture_switch(elem, ch, &on)) < 0)
            return 1;
        value = on ? "0" : "1";
        return 0;
    }
    return 1;
}

int AlsaAudioConfLib::writeProperty(const AudioEndpoint& endpoint, const std::string& name, AudioValue value,
                                    std::optional<int> channel) {
    if (mixer_ && endpoint.id == kPlaybackId && equaliser_ && equaliserBand(name) != kNotEqualiser) {
        const int band = equaliserBand(name);
        // Non-finite input is refused. Band values are limited to ±1e6 before the int32_t cast, so
        // the cast cannot overflow. The switch is on for any nonzero value.
        const double number = numberOf(value);
        if (!std::isfinite(number))
            return 1;
        return propertyResult(
            band == kEqualiserSwitch
                ? equaliser_->setEnabled(number != 0)
                : equaliser_->setBand(band, static_cast<int32_t>(std::clamp(number, -1e6, 1e6))));
    }
    if (!mixer_ || endpoint.id != kRecordingId)
        return 1;
    // Only "AA" is recognised here. The Get properties are read-only, so they fall through to
    // failure.
    const bool monitor = name.rfind("AA", 0) == 0;
    snd_mixer_elem_t* elem = monitor ? mixer_->monitor : mixer_->capture;
    if (!elem)
        return 1;
    const std::string property = monitor ? name.substr(2) : name;
    // With no channel, all channels are set. An explicit channel is passed to ALSA as given.
    const int ch = channel.value_or(kAllChannels);
    if (property == "VolumeScalarControl") {
        long minimum = 0, maximum = 0;
        if ((monitor ? snd_mixer_selem_get_playback_volume_range(elem, &minimum, &maximum)
                     : snd_mixer_selem_get_capture_volume_range(elem, &minimum, &maximum)) < 0)
            return 1;
        // The scalar is limited to 0 to 1 and rounded onto the element's range. For example, 0.5
        // over 0 to 31 gives lround(15.5) = 16.
        const double scalar = std::clamp(numberOf(value), 0.0, 1.0);
        const long level = minimum + std::lround(scalar * static_cast<double>(maximum - minimum));
        int result = 0;
        if (ch == kAllChannels)
            result = monitor ? snd_mixer_selem_set_playback_volume_all(elem, level)
                             : snd_mixer_selem_set_capture_volume_all(elem, level);
        else
            result = monitor ? snd_mixer_selem_set_playback_volume(
                                   elem, static_cast<snd_mixer_selem_channel_id_t>(ch), level)
                             : snd_mixer_selem_set_capture_volume(
                                   elem, static_cast<snd_mixer_selem_channel_id_t>(ch), level);
        return result < 0 ? 1 : 0;
    }
    if (property == "MuteControl") {
        // A nonzero value means mute, so the switch is turned off. It always applies to all
        // channels, whatever channel is given.
        const int on = numberOf(value) != 0 ? 0 : 1;
        const int result = monitor ? snd_mixer_selem_set_playback_switch_all(elem, on)
                                   : snd_mixer_selem_set_capture_switch_all(elem, on);
        return result < 0 ? 1 : 0;
    }
    return 1;
}

// Returns empty text until initialise succeeds. The seven zeros parse into three zero words, so
// kFeatureMagicVoice is clear.
std::string AlsaAudioConfLib::supportFeature(const AudioEndpoint&) {
    // Seven items, none of them a voice effect, equaliser or surround.
    return mixer_ ? "0,0,0,0,0,0,0" : std::string();
}

} // namespace v38
