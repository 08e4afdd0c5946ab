// VirtualAudioConfLib: the audio layer of the virtual headset, for tests and --simulate. One playback
// endpoint (speakers) and one recording endpoint (microphone) with in-memory properties, a log of
// every call, and failures that a test can ask for.
#pragma once

#include "core/audio/audio_conf_lib.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace v38 {

class VirtualAudioConfLib : public AudioConfLib {
public:
    VirtualAudioConfLib();

    int initialise() override;
    int createDeviceList() override;
    int deviceCount(AudioFlow flow) override;
    bool deviceById(AudioFlow flow, int index, AudioEndpoint& endpoint) override;
    int readProperty(const AudioEndpoint& endpoint, const std::string& name, std::string& value,
                     std::optional<int> channel = std::nullopt) override;
    int writeProperty(const AudioEndpoint& endpoint, const std::string& name, AudioValue value,
                      std::optional<int> channel = std::nullopt) override;
    std::string supportFeature(const AudioEndpoint& endpoint) override;

    // Test side.
    void failInitialise(bool fail);
    // Reads and writes of this property fail (result 1) on every endpoint.
    void failProperty(const std::string& name);
    // The stored text of a property, "" when never written; channel as written (-1 for none).
    std::string property(AudioFlow flow, const std::string& name, int channel = kAllChannels) const;
    void setProperty(AudioFlow flow, const std::string& name, const std::string& text,
                     int channel = kAllChannels);
    void setSupportFeature(AudioFlow flow, std::string text);
    std::vector<std::string> callLog() const;
    void clearCallLog();

    // Every stored property, to keep the layer's state between runs.
    struct StoredProperty {
        AudioFlow flow = AudioFlow::Playback;
        std::string name;
        int channel = kAllChannels;
        std::string text;
    };
    std::vector<StoredProperty> storedProperties() const;
    // Runs after each write the layer took, without the layer's lock held.
    void setWriteListener(std::function<void()> listener);

    static constexpr uint32_t kPlaybackId = 1;
    static constexpr uint32_t kRecordingId = 2;

private:
    using Key = std::tuple<uint32_t, std::string, int>;
    void log(std::string line);
    int writeLocked(const AudioEndpoint& endpoint, const std::string& name, AudioValue value,
                    std::optional<int> channel);
    static uint32_t idOf(AudioFlow flow) { return flow == AudioFlow::Playback ? kPlaybackId : kRecordingId; }

    mutable std::mutex mutex_;
    bool initialised_ = false;
    bool listCreated_ = false;
    bool failInitialise_ = false;
    std::set<std::string> failing_;
    std::map<Key, std::string> properties_;
    std::map<uint32_t, std::string> features_;
    std::vector<std::string> calls_;
    std::function<void()> writeListener_;
};

} // namespace v38
