/*
 * Keeps the last audio view the headset device published and hands it to up to two panel
 * listeners, and works out from a view whether a panel offers a feature. publish stores a copy
 * under lock_, then calls each set listener under listenerLock_; readers get a copy through
 * view().
 */
#include "core/devices/headset/headset_panel_state.h"

namespace v38 {

namespace {

constexpr const char* kFeatureNotes[kAudioFeatureCount] = {
    "hs_eq_unsupported_note",
    "hs_mic_unsupported_note",
    "hs_monitor_unsupported_note",
    "hs_magic_unsupported_note",
};

} // namespace

AudioFeatureOffer audioFeatureOffer(const HeadsetAudioView& view, AudioFeature feature) {
    if (!view.started)
        return {};
    // A layer that did not start takes every feature away under one note, with wholeLayer set.
    if (!view.available)
        return {false, true, "hs_audio_unavailable_note"};
    const AudioFeatureState state = view.features[static_cast<size_t>(feature)];
    // Only these two states withdraw a feature; any other state falls through to the default
    // offer.
    if (state == AudioFeatureState::Unsupported || state == AudioFeatureState::Unavailable)
        return {false, false, kFeatureNotes[static_cast<size_t>(feature)]};
    return {};
}

void HeadsetPanelState::publish(const HeadsetAudioView& view) {
    {
        std::lock_guard guard(lock_);
        view_ = view;
    }
    // lock_ is already released here, so a listener may call view(). It must not call setListener,
    // which waits on listenerLock_.
    std::lock_guard guard(listenerLock_);
    for (HeadsetPanelListener* listener : listeners_)
        if (listener)
            listener->headsetPanelChanged(*this);
}

HeadsetAudioView HeadsetPanelState::view() const {
    std::lock_guard guard(lock_);
    return view_;
}

void HeadsetPanelState::setListener(HeadsetPanelPart part, HeadsetPanelListener* listener) {
    std::lock_guard guard(listenerLock_);
    listeners_[static_cast<size_t>(part)] = listener;
}

} // namespace v38
