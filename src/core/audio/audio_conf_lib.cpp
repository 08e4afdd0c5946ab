/*
 * Helpers shared by every AudioConfLib implementation. chooseEndpoints reads counts and endpoints
 * through the library's virtual calls and picks endpoints by type priority. parseSupportFeature
 * turns the comma-separated feature list into three words.
 */
#include "core/audio/audio_conf_lib.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace v38 {
namespace {

// Endpoint counts are bounded: a library answering nonsense must not make the choice loop forever.
constexpr int kMaxEndpoints = 64;

std::vector<AudioEndpoint> endpointsOf(AudioConfLib& library, AudioFlow flow) {
    std::vector<AudioEndpoint> endpoints;
    // A negative count runs no loop. Indices that deviceById refuses are skipped, so the result
    // can be shorter than the count.
    const int count = std::min(library.deviceCount(flow), kMaxEndpoints);
    for (int i = 0; i < count; ++i) {
        AudioEndpoint endpoint;
        if (library.deviceById(flow, i, endpoint))
            endpoints.push_back(endpoint);
    }
    return endpoints;
}

} // namespace

ChosenEndpoints chooseEndpoints(AudioConfLib& library) {
    ChosenEndpoints chosen;
    const std::vector<AudioEndpoint> playback = endpointsOf(library, AudioFlow::Playback);
    if (playback.empty())
        return chosen;
    // Type priority is the outer loop, so a speaker endpoint anywhere in the list beats an earlier
    // digital one. The inner break only leaves the inner loop.
    for (uint32_t type : {kEndpointSpeakers, kEndpointDigital, kEndpointLineOut, kEndpointHeadphones}) {
        for (const AudioEndpoint& endpoint : playback)
            if (endpoint.type == type && endpoint.active == 1) {
                chosen.playback = endpoint;
                break;
            }
        if (chosen.playback)
            break;
    }
    // Unlike playback, the recording choice ignores active.
    for (const AudioEndpoint& endpoint : endpointsOf(library, AudioFlow::Recording))
        if (endpoint.type == kEndpointMicrophone) {
            chosen.recording = endpoint;
            break;
        }
    return chosen;
}

bool parseSupportFeature(const std::string& text, std::array<uint32_t, 3>& words) {
    std::vector<uint32_t> items;
    size_t start = 0;
    // Items past 64 are ignored. The condition start <= size makes a trailing comma yield an empty
    // last item, which fails. Empty text fails too, and "1,,2" fails on its empty middle item.
    while (start <= text.size() && items.size() < 64) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        size_t first = start, last = end;
        while (first < last && text[first] == ' ')
            ++first;
        while (last > first && text[last - 1] == ' ')
            --last;
        uint32_t value = 0;
        auto [ptr, error] = std::from_chars(text.data() + first, text.data() + last, value);
        if (first == last || error != std::errc() || ptr != text.data() + last)
            return false;
        items.push_back(value);
        start = end + 1;
    }
    if (items.size() < 7)
        return false;
    // words is written only here, after every item has parsed.
    words = {items[0], items[4], items[6]};
    return true;
}

} // namespace v38
