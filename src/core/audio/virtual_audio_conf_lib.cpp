/*
 * Simulates the audio layer in memory, with all state behind one mutex. Properties are text keyed
 * by endpoint id, name and channel, and feature strings are keyed by endpoint id. Every layer call
 * is appended to a capped log before its checks, so refused calls are logged too. Listing devices
 * needs initialise and then createDeviceList; reading and writing properties needs only
 * initialise. The test-side accessors skip the log and the initialisation checks. A successful
 * write calls the listener after the lock is released.
 */
#include "core/audio/virtual_audio_conf_lib.h"

#include <cstdio>

namespace v38 {
namespace {

// Past this many entries, calls still run but are no longer logged; clearCallLog makes room again.
constexpr size_t kMaxLoggedCalls = 10000;

// An int becomes plain decimal and a float gets six decimals, e.g. 0.5f gives "0.500000". A
// written float therefore reads back in that form, not like the preset "0.50".
std::string textOf(const AudioValue& value) {
    if (const int32_t* number = std::get_if<int32_t>(&value))
        return std::to_string(*number);
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(std::get<float>(value)));
    return text;
}

} // namespace

VirtualAudioConfLib::VirtualAudioConfLib() {
    // Voice effects present on the microphone; seven items as the headset expects.
    features_[kPlaybackId] = "0,0,0,0,0,0,0";
    // The recording endpoint's first item is the voice-effect flag; the playback list has none
    // set.
    features_[kRecordingId] = std::to_string(kFeatureMagicVoice) + ",0,0,0,0,0,0";
    // Volume ranges in dB and the monitor's existence.
    for (const char* name : {"GetMaxVol", "GetAAMaxVol"})
        properties_[{kRecordingId, name, kAllChannels}] = "12.00";
    for (const char* name : {"GetMinVol", "GetAAMinVol"})
        properties_[{kRecordingId, name, kAllChannels}] = "-30.00";
    for (const char* name : {"GetVolStep", "GetAAVolStep"})
        properties_[{kRecordingId, name, kAllChannels}] = "0.50";
}

void VirtualAudioConfLib::log(std::string line) {
    if (calls_.size() < kMaxLoggedCalls)
        calls_.push_back(std::move(line));
}

int VirtualAudioConfLib::initialise() {
    std::lock_guard lock(mutex_);
    log("ConfLibInit");
    // Reads the failure switch on each call: a failed initialise also makes reads and writes fail
    // until a later initialise succeeds.
    initialised_ = !failInitialise_;
    return initialised_ ? 0 : 1;
}

int VirtualAudioConfLib::createDeviceList() {
    std::lock_guard lock(mutex_);
    log("CreateDeviceList");
    listCreated_ = initialised_;
    return listCreated_ ? 0 : 1;
}

int VirtualAudioConfLib::deviceCount(AudioFlow flow) {
    std::lock_guard lock(mutex_);
    log(std::string("GetDeviceCount ") + (flow == AudioFlow::Playback ? "0" : "1"));
    // The same count is given for either flow: 1 once the list exists, else 0.
    return listCreated_ ? 1 : 0;
}

bool VirtualAudioConfLib::deviceById(AudioFlow flow, int index, AudioEndpoint& endpoint) {
    std::lock_guard lock(mutex_);
    log(std::string("GetDeviceById ") + (flow == AudioFlow::Playback ? "0 " : "1 ") + std::to_string(index));
    // Each flow has exactly one device, at index 0.
    if (!listCreated_ || index != 0)
        return false;
    // Resets the endpoint first, so fields not set below keep their defaults.
    endpoint = AudioEndpoint{};
    endpoint.id = idOf(flow);
    endpoint.type = flow == AudioFlow::Playback ? kEndpointSpeakers : kEndpointMicrophone;
    endpoint.active = 1;
    return true;
}

int VirtualAudioConfLib::readProperty(const AudioEndpoint& endpoint, const std::string& name,
                                      std::string& value, std::optional<int> channel) {
    std::lock_guard lock(mutex_);
    const int ch = channel.value_or(kAllChannels);
    log("read " + std::to_string(endpoint.id) + " " + name + " " + std::to_string(ch));
    // A name set by failProperty fails even when a value is stored for it.
    if (!initialised_ || failing_.count(name))
        return 1;
    // There is no fallback between channels: a value stored on channel 0 is not found by a read
    // that gives no channel.
    auto it = properties_.find({endpoint.id, name, ch});
    if (it == properties_.end())
        return 1;
    value = it->second;
    return 0;
}

int VirtualAudioConfLib::writeProperty(const AudioEndpoint& endpoint, const std::string& name,
                                       AudioValue value, std::optional<int> channel) {
    std::function<void()> listener;
    {
        std::unique_lock lock(mutex_);
        const int result = writeLocked(endpoint, name, value, channel);
        if (result != 0)
            return result;
        // The listener is copied under the lock and run after it is released. This lets it call
        // back into the layer, such as storedProperties, without deadlocking on the mutex. Failed
        // writes never reach it.
        listener = writeListener_;
    }
    if (listener)
        listener();
    return 0;
}

int VirtualAudioConfLib::writeLocked(const AudioEndpoint& endpoint, const std::string& name, AudioValue value,
                                     std::optional<int> channel) {
    const int ch = channel.value_or(kAllChannels);
    const std::string text = textOf(value);
    log("write " + std::to_string(endpoint.id) + " " + name + " " + std::to_string(ch) + " " + text);
    // Unlike reads, writes to an unknown endpoint id are refused rather than just missing.
    if (!initialised_ || failing_.count(name) || (endpoint.id != kPlaybackId && endpoint.id != kRecordingId))
        return 1;
    properties_[{endpoint.id, name, ch}] = text;
    return 0;
}

std::string VirtualAudioConfLib::supportFeature(const AudioEndpoint& endpoint) {
    std::lock_guard lock(mutex_);
    log("GetSupportFeature " + std::to_string(endpoint.id));
    auto it = features_.find(endpoint.id);
    // Gives an empty string when the layer is not initialised or the endpoint has no entry.
    return initialised_ && it != features_.end() ? it->second : std::string();
}

void VirtualAudioConfLib::failInitialise(bool fail) {
    std::lock_guard lock(mutex_);
    failInitialise_ = fail;
}

void VirtualAudioConfLib::failProperty(const std::string& name) {
    std::lock_guard lock(mutex_);
    failing_.insert(name);
}

std::string VirtualAudioConfLib::property(AudioFlow flow, const std::string& name, int channel) const {
    std::lock_guard lock(mutex_);
    auto it = properties_.find({idOf(flow), name, channel});
    // Gives "" both for a missing key and for a stored empty text.
    return it != properties_.end() ? it->second : std::string();
}

void VirtualAudioConfLib::setProperty(AudioFlow flow, const std::string& name, const std::string& text,
                                      int channel) {
    std::lock_guard lock(mutex_);
    // Test-side changes are not logged and do not run the write listener.
    properties_[{idOf(flow), name, channel}] = text;
}

void VirtualAudioConfLib::setSupportFeature(AudioFlow flow, std::string text) {
    std::lock_guard lock(mutex_);
    features_[idOf(flow)] = std::move(text);
}

std::vector<std::string> VirtualAudioConfLib::callLog() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<VirtualAudioConfLib::StoredProperty> VirtualAudioConfLib::storedProperties() const {
    std::lock_guard lock(mutex_);
    std::vector<StoredProperty> stored;
    // The map orders keys by id, name and channel, so playback entries come first. Only the two
    // endpoint ids are ever stored, so any id other than playback is the recording endpoint.
    for (const auto& [key, text] : properties_) {
        const auto& [id, name, channel] = key;
        stored.push_back(
            {id == kPlaybackId ? AudioFlow::Playback : AudioFlow::Recording, name, channel, text});
    }
    return stored;
}

void VirtualAudioConfLib::setWriteListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    writeListener_ = std::move(listener);
}

void VirtualAudioConfLib::clearCallLog() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace v38
