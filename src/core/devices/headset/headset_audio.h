// HeadsetAudio: the headset's audio settings as properties of the audio layer (AudioConfLib): the
// start-up that finds the endpoints and fills in what the layer does not hold yet, the read of what
// it holds, and one write per setting. It remembers, per feature, whether the layer took the last
// value or refused it, so that panels and tools can say what the machine supports.
//
// A layer that does not initialise is never used afterwards: every write then answers
// kAudioUnavailable without calling it.
#pragma once

#include "core/audio/audio_conf_lib.h"
#include "core/profiles/profile_records.h"

#include <array>
#include <memory>
#include <string>

namespace v38 {

// Result of a write when there is no usable audio layer or no endpoint for the setting.
constexpr int kAudioUnavailable = -2;
// Result of a write the layer refused.
constexpr int kAudioRefused = 0;
// Result of an audio operation given an argument outside its range; nothing was changed.
constexpr int kHeadsetBadArgument = -1;

// The microphone and monitor volumes in percent, and the voice effect's types: the operation
// table's ranges, and what a profile's values are brought into.
constexpr int kHeadsetVolumeMax = 100;
constexpr int kMagicVoiceFirst = 1;
constexpr int kMagicVoiceLast = 4;

enum class AudioFeature { Equaliser = 0, Microphone, Monitor, MagicVoice };
constexpr int kAudioFeatureCount = 4;

enum class AudioFeatureState {
    Unknown,     // nothing asked yet
    Applied,     // the layer holds the setting
    Unsupported, // the layer refused it
    Unavailable, // no audio layer, or no endpoint for it
};

const char* audioFeatureName(AudioFeature feature);
const char* audioFeatureStateName(AudioFeatureState state);

class HeadsetAudio {
public:
    explicit HeadsetAudio(std::shared_ptr<AudioConfLib> library);

    // Once per object: initialise the layer, choose the endpoints, read their features and write the
    // settings and bands given for every property the layer does not hold yet (the other properties
    // get their neutral value 0). Later calls do nothing. 1 when the layer is usable, else 0.
    int start(const HeadsetSystemSettings& settings, const EqBands& bands);
    bool started() const { return started_; }
    // The layer initialised and has a playback endpoint.
    bool available() const { return available_; }
    // What went wrong at start-up ("ConfLibInit called failed!", "UpdateAPOAvailable failed!"), "" if
    // nothing.
    const std::string& startupMessage() const { return startupMessage_; }

    // The layer's microphone, monitor and voice-effect state into settings, and its bands into bands
    // when all ten read. Settings the layer does not give stay. The number of successful reads.
    int readState(HeadsetSystemSettings& settings, EqBands& bands);

    // Writes; 1 success, kAudioRefused, or kAudioUnavailable.
    // Equaliser on with the ten bands, or off ("Enable_EQ_GFX" = 0).
    int writeEqualiser(const EqBands* bands);
    int writeBand(int band, int32_t value);
    // volume 0-100. On success levelText is the layer's level afterwards ("%.2f"), "" when unread.
    int writeMicVolume(int volume, std::string& levelText);
    int writeMicMuted(bool muted);
    int writeMonitorVolume(int volume, std::string& levelText);
    int writeMonitorMuted(bool muted);
    // Turning the voice effect on also turns the echo off.
    int writeMagicEnabled(bool on);
    // type 1-4.
    int writeMagicType(int type);

    AudioFeatureState featureState(AudioFeature feature) const {
        return states_[static_cast<size_t>(feature)];
    }
    // Why the feature is not applied, as the layer says ("" when it says nothing or it is applied).
    const std::string& featureNote(AudioFeature feature) const {
        return notes_[static_cast<size_t>(feature)];
    }
    // Monitoring exists ("GetAAMaxVol" answered).
    bool monitorAvailable() const { return monitorAvailable_; }
    bool magicVoiceOffered() const;
    const std::string& micRangeText() const { return micRange_; }
    const std::string& monitorRangeText() const { return monitorRange_; }

    AudioConfLib* library() const { return library_.get(); }

private:
    int write(AudioFeature feature, bool playback, const char* name, AudioValue value,
              std::optional<int> channel = std::nullopt);
    bool read(bool playback, const char* name, std::string& value, std::optional<int> channel = std::nullopt);
    void initialiseProperty(bool playback, const char* name, AudioValue value,
                            std::optional<int> channel = std::nullopt);
    void note(AudioFeature feature, bool ok);
    // Notes a library result (0 success) for a feature; the headset's result for it.
    int noteResult(AudioFeature feature, int libraryResult, const char* name);
    const AudioEndpoint* endpoint(bool playback) const;
    int writeVolume(AudioFeature feature, const char* scalar, const char* level, int channel, int volume,
                    std::string& levelText);

    std::shared_ptr<AudioConfLib> library_;
    bool started_ = false;
    bool available_ = false;
    bool monitorAvailable_ = false;
    ChosenEndpoints endpoints_;
    std::string startupMessage_;
    std::string micRange_, monitorRange_;
    std::array<AudioFeatureState, kAudioFeatureCount> states_{};
    std::array<std::string, kAudioFeatureCount> notes_{};
};

} // namespace v38
