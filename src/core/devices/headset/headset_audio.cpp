/*
 * Drives the headset's audio settings through the AudioConfLib layer. start() initialises the
 * layer once, picks the playback and recording endpoints and seeds properties the layer does not
 * hold yet from the profile. readState() copies what the layer holds back into the settings, and
 * each write method sets one property. Every layer call goes through endpoint(), which answers
 * null until start() found a playback endpoint. Results pass through noteResult() or note(), which
 * keep a per-feature state in states_ and the layer's explanation in notes_, so a panel can ask
 * featureState() after any call.
 */
#include "core/devices/headset/headset_audio.h"

#include "core/platform/debug_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace v38 {

namespace {

// The monitor's volume is one channel: channel 0 is the one every monitor volume property is read
// and written on, so the level shown is always the level set (a mono sidetone has no channel 1).
constexpr int kMonitorChannel = 0;

// Accepts 1-64 characters. strtod reads the leading number and what follows it is not checked, so
// only text with no number at the start, or an infinity or NaN, is rejected.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty() || text.size() > 64)
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Two decimals of a numeric property value, e.g. "-6.5" gives "-6.50"; "" when the text holds no
// number, which callers treat as unread.
std::string levelText(const std::string& raw) {
    double value = 0;
    if (!parseNumber(raw, value))
        return {};
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Layer scalar 0.0-1.0 to percent, rounded to nearest: 0.456 gives 46. Values outside the range
// are clamped first, so 1.7 gives 100.
int percentOf(double scalar) {
    return static_cast<int>(std::lround(std::clamp(scalar, 0.0, 1.0) * kHeadsetVolumeMax));
}

// Band index 0-9 to its property name: 0 gives "EQ_Slider1", 9 gives "EQ_Slider10".
std::string bandName(int band) {
    return "EQ_Slider" + std::to_string(band + 1);
}

} // namespace

// A value outside the enumerators gives "", here and in the state names below.
const char* audioFeatureName(AudioFeature feature) {
    switch (feature) {
    case AudioFeature::Equaliser:
        return "equaliser";
    case AudioFeature::Microphone:
        return "microphone";
    case AudioFeature::Monitor:
        return "monitor";
    case AudioFeature::MagicVoice:
        return "magic";
    }
    return "";
}

const char* audioFeatureStateName(AudioFeatureState state) {
    switch (state) {
    case AudioFeatureState::Unknown:
        return "unknown";
    case AudioFeatureState::Applied:
        return "applied";
    case AudioFeatureState::Unsupported:
        return "unsupported";
    case AudioFeatureState::Unavailable:
        return "unavailable";
    }
    return "";
}

// Every feature starts Unavailable, not Unknown, until start() or a read or write notes otherwise.
HeadsetAudio::HeadsetAudio(std::shared_ptr<AudioConfLib> library) : library_(std::move(library)) {
    states_.fill(AudioFeatureState::Unavailable);
}

// Null before a successful start() and for a direction with no chosen endpoint. The recording
// endpoint may be absent even when available_ is set, so recording-side callers still check.
const AudioEndpoint* HeadsetAudio::endpoint(bool playback) const {
    const std::optional<AudioEndpoint>& chosen = playback ? endpoints_.playback : endpoints_.recording;
    return available_ && chosen ? &*chosen : nullptr;
}

// Only the first word of the recording endpoint's feature flags is tested.
bool HeadsetAudio::magicVoiceOffered() const {
    const AudioEndpoint* recording = endpoint(false);
    return recording && (recording->features[0] & kFeatureMagicVoice) != 0;
}

// A failure keeps whatever note is already stored; only success clears it.
void HeadsetAudio::note(AudioFeature feature, bool ok) {
    states_[static_cast<size_t>(feature)] = ok ? AudioFeatureState::Applied : AudioFeatureState::Unsupported;
    if (ok)
        notes_[static_cast<size_t>(feature)].clear();
}

// Library 0 becomes headset 1 and Applied. kAudioPropertyUnavailable becomes the Unavailable state
// and kAudioUnavailable, and any other code becomes Unsupported and kAudioRefused (0). Either
// failure stores the layer's note for the property.
int HeadsetAudio::noteResult(AudioFeature feature, int libraryResult, const char* name) {
    const auto index = static_cast<size_t>(feature);
    if (libraryResult == 0) {
        note(feature, true);
        return 1;
    }
    // What would hold the setting is missing here (not a refusal of the value): say so, and why.
    states_[index] = libraryResult == kAudioPropertyUnavailable ? AudioFeatureState::Unavailable
                                                                : AudioFeatureState::Unsupported;
    notes_[index] = library_->propertyNote(name);
    return libraryResult == kAudioPropertyUnavailable ? kAudioUnavailable : kAudioRefused;
}

// With no endpoint, value is left as it was. Otherwise it is cleared before the layer is asked,
// and the result is true only for library result 0.
bool HeadsetAudio::read(bool playback, const char* name, std::string& value, std::optional<int> channel) {
    const AudioEndpoint* target = endpoint(playback);
    if (!target)
        return false;
    value.clear();
    return library_->readProperty(*target, name, value, channel) == 0;
}

// With no endpoint the feature is marked Unavailable without calling the layer, and its note stays
// as it was.
int HeadsetAudio::write(AudioFeature feature, bool playback, const char* name, AudioValue value,
                        std::optional<int> channel) {
    const AudioEndpoint* target = endpoint(playback);
    if (!target) {
        states_[static_cast<size_t>(feature)] = AudioFeatureState::Unavailable;
        return kAudioUnavailable;
    }
    return noteResult(feature, library_->writeProperty(*target, name, value, channel), name);
}

// Seeds a property only when reading it fails and an endpoint exists, so a property the layer
// already answers keeps its value. The write's result is ignored and no feature state changes.
void HeadsetAudio::initialiseProperty(bool playback, const char* name, AudioValue value,
                                      std::optional<int> channel) {
    std::string current;
    if (!read(playback, name, current, channel) && endpoint(playback))
        library_->writeProperty(*endpoint(playback), name, value, channel);
}

int HeadsetAudio::start(const HeadsetSystemSettings& s, const EqBands& bands) {
    if (started_)
        return available_ ? 1 : 0;
    // Set before anything can fail, so a failed start is never retried: later calls only report
    // available_.
    started_ = true;
    // No library gives 0 with available_ false, so every write answers kAudioUnavailable.
    if (!library_)
        return 0;
    if (library_->initialise() != 0) {
        startupMessage_ = "ConfLibInit called failed!";
        debugOutput(startupMessage_);
        return 0;
    }
    if (library_->createDeviceList() != 0) {
        debugOutput("headset: the audio endpoint list was not created");
        return 0;
    }
    endpoints_ = chooseEndpoints(*library_);
    // A playback endpoint is required. The recording one is optional and only limits the
    // recording-side settings.
    if (!endpoints_.playback)
        return 0;
    available_ = true;
    for (std::optional<AudioEndpoint>* chosen : {&endpoints_.playback, &endpoints_.recording}) {
        if (!*chosen)
            continue;
        // A failure to read an endpoint's feature flags is logged and kept in startupMessage_, but
        // start-up goes on.
        if (!parseSupportFeature(library_->supportFeature(**chosen), (*chosen)->features)) {
            startupMessage_ = "UpdateAPOAvailable failed!";
            debugOutput(startupMessage_);
        }
    }

    // What the layer does not hold yet gets the profile's setting, so that a fresh layer starts from
    // what the user chose and the state read afterwards does not replace the profile with zeros.
    const bool eqOn = s.eqType >= 1 && s.eqType <= kCustomEqType;
    initialiseProperty(true, "VirtualSurroundEffectControl", int32_t{0});
    initialiseProperty(false, "Enable_ENC_LFX", int32_t{0});
    initialiseProperty(false, "VolumeControl", int32_t{0}, kAllChannels);
    // Seeded on only for eqType 1 to kCustomEqType; type 0 or anything out of range seeds it off.
    initialiseProperty(true, "Enable_EQ_GFX", int32_t{eqOn ? 1 : 0});
    for (int b = 0; b < static_cast<int>(kEqBandCount); ++b)
        initialiseProperty(true, bandName(b).c_str(), bands[static_cast<size_t>(b)]);
    for (const char* name : {"Enable_RFX_GFX", "RFX_ENVIRONMENT", "RFX_ROOMSIZE"})
        initialiseProperty(true, name, int32_t{0});
    // The profile keeps "mic on" while the layer keeps "mute", so the flag is inverted:
    // micInSelect 1 seeds MuteControl 0.
    initialiseProperty(false, "MuteControl", int32_t{s.micInSelect ? 0 : 1});
    // Percent to scalar: 75 gives 0.75. Values outside 0-100 are clamped first, so 150 gives 1.0.
    initialiseProperty(false, "VolumeScalarControl",
                       std::clamp(s.micInValue, 0, kHeadsetVolumeMax) / float{kHeadsetVolumeMax},
                       kAllChannels);
    initialiseProperty(false, "AAVolumeControl", int32_t{0}, kMonitorChannel);
    initialiseProperty(false, "AAVolumeScalarControl",
                       std::clamp(s.micMonitorValue, 0, kHeadsetVolumeMax) / float{kHeadsetVolumeMax},
                       kMonitorChannel);
    initialiseProperty(false, "AAMuteControl", int32_t{s.micMonitorSelect ? 0 : 1});
    initialiseProperty(false, "Enable_MAGICVOICE", int32_t{s.magicEnable ? 1 : 0});
    // Profile types 1-4 become layer selections 0-3; a type of 7 is clamped to 4 and seeds 3.
    initialiseProperty(
        false, "MagicVoice_Selection",
        int32_t{std::clamp(s.magicType, kMagicVoiceFirst, kMagicVoiceLast) - kMagicVoiceFirst});
    return 1;
}

// readNumber shares text and value across calls, so each levelText(text) or value test must come
// right after the read it belongs to. count includes every successful read, the range and step
// reads too.
int HeadsetAudio::readState(HeadsetSystemSettings& s, EqBands& bands) {
    if (!available_)
        return 0;
    int count = 0;
    std::string text;
    double value = 0;
    auto readNumber = [&](bool playback, const char* name, std::optional<int> channel = std::nullopt) {
        const bool ok = read(playback, name, text, channel) && parseNumber(text, value);
        count += ok ? 1 : 0;
        return ok;
    };

    bool micRead = false;
    std::string low, high;
    if (readNumber(false, "GetMaxVol"))
        high = levelText(text);
    if (readNumber(false, "GetMinVol"))
        low = levelText(text);
    readNumber(false, "GetVolStep");
    // The range is "low high" only when both ends read, e.g. "-96.00 0.00"; otherwise it is
    // emptied.
    micRange_ = low.empty() || high.empty() ? std::string() : low + " " + high;
    readNumber(false, "VolumeControl", kAllChannels);
    // A nonzero layer mute means the mic is off, so the setting is inverted.
    if (readNumber(false, "MuteControl")) {
        s.micInSelect = value != 0 ? 0 : 1;
        micRead = true;
    }
    if (readNumber(false, "VolumeScalarControl", kAllChannels)) {
        s.micInValue = percentOf(value);
        micRead = true;
    }
    // Unavailable without a recording endpoint, Applied when either the mute or the scalar read,
    // else Unsupported.
    states_[static_cast<size_t>(AudioFeature::Microphone)] =
        !endpoint(false) ? AudioFeatureState::Unavailable
                         : (micRead ? AudioFeatureState::Applied : AudioFeatureState::Unsupported);

    // An answer to GetAAMaxVol is the test for monitoring; the reads in the block below run only
    // when it answers.
    monitorAvailable_ = readNumber(false, "GetAAMaxVol");
    if (monitorAvailable_) {
        high = levelText(text);
        // Cleared so the microphone's low end cannot end up in the monitor range.
        low.clear();
        if (readNumber(false, "GetAAMinVol"))
            low = levelText(text);
        monitorRange_ = low.empty() ? std::string() : low + " " + high;
        readNumber(false, "GetAAVolStep");
        readNumber(false, "AAVolumeControl", kMonitorChannel);
        if (readNumber(false, "AAMuteControl"))
            s.micMonitorSelect = value != 0 ? 0 : 1;
        if (readNumber(false, "AAVolumeScalarControl", kMonitorChannel))
            s.micMonitorValue = percentOf(value);
        EqBands read{};
        int readBands = 0;
        for (int b = 0; b < static_cast<int>(kEqBandCount); ++b)
            if (readNumber(true, bandName(b).c_str())) {
                // Rounded to the nearest integer and held inside int32_t; not clamped to the ±20
                // band range here.
                read[static_cast<size_t>(b)] = static_cast<int32_t>(std::clamp(
                    std::lround(value), static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX)));
                ++readBands;
            }
        // The bands are replaced only when all ten read, so a partial read leaves the caller's
        // bands whole.
        if (readBands == static_cast<int>(kEqBandCount))
            bands = read;
    }
    // Monitor is only ever marked Applied or Unsupported here, never Unavailable.
    states_[static_cast<size_t>(AudioFeature::Monitor)] =
        monitorAvailable_ ? AudioFeatureState::Applied : AudioFeatureState::Unsupported;

    std::string eq;
    // endpoint(true) is non-null because available_ implies a playback endpoint. Only whether
    // Enable_EQ_GFX answers matters: its value is unused and the read is not counted.
    noteResult(AudioFeature::Equaliser, library_->readProperty(*endpoint(true), "Enable_EQ_GFX", eq),
               "Enable_EQ_GFX");

    bool magic = false;
    if (magicVoiceOffered() && readNumber(false, "Enable_MAGICVOICE")) {
        s.magicEnable = value != 0 ? 1 : 0;
        magic = true;
    }
    // Read even when the voice effect is not offered. Layer selections 0-3 become types 1-4, and
    // other values leave magicType as it was. A fractional 2.7 truncates to selection 2, which is
    // type 3.
    if (readNumber(false, "MagicVoice_Selection") && value >= 0 && value <= 3)
        s.magicType = static_cast<int32_t>(value) + 1;
    // The effect counts as Applied only when its enable flag was read.
    states_[static_cast<size_t>(AudioFeature::MagicVoice)] =
        magic ? AudioFeatureState::Applied : AudioFeatureState::Unsupported;
    return count;
}

// A null bands pointer only turns the equaliser off. When turning it on fails, no band is written.
int HeadsetAudio::writeEqualiser(const EqBands* bands) {
    int result = write(AudioFeature::Equaliser, true, "Enable_EQ_GFX", int32_t{bands ? 1 : 0});
    if (!bands || result != 1)
        return result;
    for (int b = 0; b < static_cast<int>(kEqBandCount); ++b) {
        const int band =
            write(AudioFeature::Equaliser, true, bandName(b).c_str(), (*bands)[static_cast<size_t>(b)]);
        if (band == kAudioUnavailable)
            return band; // nothing holds the bands here; the state and its note stay as they are
        // result keeps the first band failure, and the bands after it are still written.
        if (band != 1 && result == 1)
            result = band;
    }
    // One band refused makes the equaliser's state a refusal too, whatever the last band said.
    if (result == kAudioRefused)
        note(AudioFeature::Equaliser, false);
    return result;
}

// An index outside 0-9 is refused without touching the layer or the feature state; the value is
// passed on as given.
int HeadsetAudio::writeBand(int band, int32_t value) {
    if (band < 0 || band >= static_cast<int>(kEqBandCount))
        return kAudioRefused;
    return write(AudioFeature::Equaliser, true, bandName(band).c_str(), value);
}

// Percent to scalar as in start(), so 40 writes 0.4. The level shown is read back only after a
// successful write, on the same channel.
int HeadsetAudio::writeVolume(AudioFeature feature, const char* scalar, const char* level, int channel,
                              int volume, std::string& shown) {
    shown.clear();
    const int result = write(feature, false, scalar,
                             std::clamp(volume, 0, kHeadsetVolumeMax) / float{kHeadsetVolumeMax}, channel);
    std::string text;
    if (result == 1 && read(false, level, text, channel))
        shown = levelText(text);
    return result;
}

// The microphone volume is written on all channels, the monitor's only on channel 0.
int HeadsetAudio::writeMicVolume(int volume, std::string& shown) {
    return writeVolume(AudioFeature::Microphone, "VolumeScalarControl", "VolumeControl", kAllChannels, volume,
                       shown);
}

// The layer takes 1 for muted, the inverse of the profile's on flag.
int HeadsetAudio::writeMicMuted(bool muted) {
    return write(AudioFeature::Microphone, false, "MuteControl", int32_t{muted ? 1 : 0});
}

int HeadsetAudio::writeMonitorVolume(int volume, std::string& shown) {
    return writeVolume(AudioFeature::Monitor, "AAVolumeScalarControl", "AAVolumeControl", kMonitorChannel,
                       volume, shown);
}

int HeadsetAudio::writeMonitorMuted(bool muted) {
    return write(AudioFeature::Monitor, false, "AAMuteControl", int32_t{muted ? 1 : 0});
}

int HeadsetAudio::writeMagicEnabled(bool on) {
    const int result = write(AudioFeature::MagicVoice, false, "Enable_MAGICVOICE", int32_t{on ? 1 : 0});
    // The echo is a side matter: its refusal does not make the voice effect unsupported.
    if (on && result == 1)
        library_->writeProperty(*endpoint(false), "Enable_MICECHO", int32_t{0}, std::nullopt);
    return result;
}

int HeadsetAudio::writeMagicType(int type) {
    // Types 1-4 map to selections 0-3. Other types are refused with no write and no state change.
    if (type < 1 || type > 4)
        return kAudioRefused;
    return write(AudioFeature::MagicVoice, false, "MagicVoice_Selection", int32_t{type - 1});
}

} // namespace v38
