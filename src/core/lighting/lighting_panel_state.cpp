/*
 * Guards the shared panel values with lock_ and notifies through changed(), which takes the
 * separate listenerLock_ for the listener's call. Setters update under lock_ and release it before
 * notifying, so a listener can call the getters from its callback; equal values return before any
 * notice.
 */
#include "core/lighting/lighting_panel_state.h"

namespace v38 {

void LightingPanelState::setSeveralDevicesVisible(bool several) {
    {
        std::lock_guard guard(lock_);
        if (severalDevicesVisible_ == several)
            return;
        severalDevicesVisible_ = several;
    }
    changed(LightingPanelChange::Sync);
}

bool LightingPanelState::severalDevicesVisible() const {
    std::lock_guard guard(lock_);
    return severalDevicesVisible_;
}

void LightingPanelState::setAudioLightInfo(const std::array<int, 3>& values) {
    {
        std::lock_guard guard(lock_);
        if (audioLightInfo_ == values)
            return;
        audioLightInfo_ = values;
    }
    changed(LightingPanelChange::Music);
}

std::array<int, 3> LightingPanelState::audioLightInfo() const {
    std::lock_guard guard(lock_);
    return audioLightInfo_;
}

void LightingPanelState::lightInfoChanged() {
    changed(LightingPanelChange::StoredRecord);
}

void LightingPanelState::setListener(LightingPanelListener* listener) {
    std::lock_guard guard(listenerLock_);
    listener_ = listener;
}

// Holding listenerLock_ through the call makes setListener wait for a running callback before it
// returns.
void LightingPanelState::changed(unsigned changes) {
    std::lock_guard guard(listenerLock_);
    if (listener_)
        listener_->lightingPanelChanged(*this, changes);
}

} // namespace v38
