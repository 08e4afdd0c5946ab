// HeadsetPanelState: what the headset's voice and voice-effect panels show, published by the device
// object after every change of its audio state (an operation, a profile switch, an attach). The panels
// read the last published view instead of the device object, whose audio lock a slow write may hold.
#pragma once

#include "core/devices/headset/headset_audio.h"
#include "core/profiles/profile_records.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace v38 {

// What the audio panels and tools show of the headset.
struct HeadsetAudioView {
    HeadsetSystemSettings settings;
    EqBands bands{};
    std::vector<std::string> curveNames;
    int selectedCurve = -1; // -1: no custom curve selected
    bool started = false;   // the audio start-up ran
    bool available = false;
    std::array<AudioFeatureState, kAudioFeatureCount> features{};
    std::array<std::string, kAudioFeatureCount> featureNotes; // why a feature is not applied, "" if unknown
    std::string micLevel, monitorLevel; // the layer's level after the last volume change
    std::string startupMessage;
};

// Whether a panel offers a feature, and the text id of the note that says why not ("" when offered).
struct AudioFeatureOffer {
    bool usable = true;
    bool wholeLayer = false; // the layer did not start: the note is about all features alike
    const char* noteId = "";
};
// Before the start-up everything is offered; a layer that did not start takes every feature away
// with one note; otherwise a feature the layer refused or has no endpoint for gets its own note.
AudioFeatureOffer audioFeatureOffer(const HeadsetAudioView& view, AudioFeature feature);

// The panels that follow the state, one listener each.
enum class HeadsetPanelPart { Voice = 0, Magic = 1 };

class HeadsetPanelState;

class HeadsetPanelListener {
public:
    virtual ~HeadsetPanelListener() = default;
    // The view changed; called on the thread that changed it (the page's job queue, a tool).
    virtual void headsetPanelChanged(const HeadsetPanelState& state) = 0;
};

class HeadsetPanelState {
public:
    void publish(const HeadsetAudioView& view);
    HeadsetAudioView view() const;

    // A listener removed here is never called afterwards (a call under way ends first).
    void setListener(HeadsetPanelPart part, HeadsetPanelListener* listener);

private:
    mutable std::mutex lock_;
    HeadsetAudioView view_;
    std::mutex listenerLock_;
    std::array<HeadsetPanelListener*, 2> listeners_{};
};

} // namespace v38
