#include "core/lighting/lighting_panel_state.h"

namespace v38 {

void LightingPanelState::setSeveralDevicesVisible(bool several) {
    {
        std::lock_guard guard(lock_);
        if (severalDevicesVisible_ == several)
            return;
        severalDevicesVisible_ = several;
    }
    changed();
}

bool LightingPanelState::severalDevicesVisible() const {
    std::lock_guard guard(lock_);
    return severalDevicesVisible_;
}

void LightingPanelState::setAudioLightInfo(const std::array<int, 3>& values) {
    {
        std::lock_guard guard(lock_);
        audioLightInfo_ = values;
    }
    changed();
}

std::array<int, 3> LightingPanelState::audioLightInfo() const {
    std::lock_guard guard(lock_);
    return audioLightInfo_;
}

void LightingPanelState::lightInfoChanged() {
    if (listener_)
        listener_->lightInfoChanged(*this);
}

void LightingPanelState::changed() {
    if (listener_)
        listener_->lightingPanelChanged(*this);
}

} // namespace v38
