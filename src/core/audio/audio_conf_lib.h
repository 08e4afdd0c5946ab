// AudioConfLib: the headset's audio configuration layer. The headset object sets its equaliser,
// microphone, monitor and voice effects as named properties of two audio endpoints (playback and
// recording); an implementation maps them onto what the machine has. The calls and their results are
// those the headset relies on: 0 is success for property reads and writes, values are read as text,
// and the supported features come as a comma-separated list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace v38 {

enum class AudioFlow { Playback = 0, Recording = 1 };

// Endpoint types the endpoint choice looks for.
constexpr uint32_t kEndpointSpeakers = 1;
constexpr uint32_t kEndpointMicrophone = 2;
constexpr uint32_t kEndpointHeadphones = 4;
constexpr uint32_t kEndpointLineOut = 7;
constexpr uint32_t kEndpointDigital = 12;

struct AudioEndpoint {
    uint32_t id = 0;
    uint32_t type = 0;
    uint32_t reserved = 0;
    uint32_t active = 0; // 1 when the endpoint can be used
    // Items 0, 4 and 6 of the endpoint's supported-feature list.
    std::array<uint32_t, 3> features{};
};

// Bit of the recording endpoint's first feature word telling that voice effects exist.
constexpr uint32_t kFeatureMagicVoice = 0x20000;

// Channel of a volume property: all channels, or one.
constexpr int kAllChannels = -1;

// Result of a property read or write when what would hold the property is missing on this machine
// (rather than refusing the value); propertyNote says what is missing.
constexpr int kAudioPropertyUnavailable = 2;

// A value written: an integer, or a single-precision scalar (volumes from 0 to 1).
using AudioValue = std::variant<int32_t, float>;

class AudioConfLib {
public:
    virtual ~AudioConfLib() = default;

    // 0 on success.
    virtual int initialise() = 0;
    virtual int createDeviceList() = 0;
    virtual int deviceCount(AudioFlow flow) = 0;
    // False when there is no such endpoint.
    virtual bool deviceById(AudioFlow flow, int index, AudioEndpoint& endpoint) = 0;
    // 0 on success; value is the property's text. channel is given for volume properties only.
    virtual int readProperty(const AudioEndpoint& endpoint, const std::string& name, std::string& value,
                             std::optional<int> channel = std::nullopt) = 0;
    virtual int writeProperty(const AudioEndpoint& endpoint, const std::string& name, AudioValue value,
                              std::optional<int> channel = std::nullopt) = 0;
    // The comma-separated feature list of an endpoint; empty when unknown.
    virtual std::string supportFeature(const AudioEndpoint& endpoint) = 0;
    // Why the last read or write of this property did not succeed, for the user; "" when unknown.
    virtual std::string propertyNote(const std::string& /*name*/) { return {}; }
    // Ends the waits of calls in progress at once, from any thread, when the program closes.
    virtual void cancelWaits() {}
};

// The endpoints the headset uses.
struct ChosenEndpoints {
    std::optional<AudioEndpoint> playback;
    std::optional<AudioEndpoint> recording;
};

// Playback: the first active endpoint of type 1, else 12, else 7, else 4. Recording: the first
// endpoint of type 2. Call after createDeviceList(); a count below 0 counts as none.
ChosenEndpoints chooseEndpoints(AudioConfLib& library);

// Items 0, 4 and 6 of a feature list of at least seven decimal items; false (words untouched) for a
// shorter list or an item that is not a number in 32 bits.
bool parseSupportFeature(const std::string& text, std::array<uint32_t, 3>& words);

} // namespace v38
