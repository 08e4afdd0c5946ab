// LightingPanelState: what a device's lighting panel shows that the device object owns: whether several
// devices are visible (the panel then adapts its effect list) and the music lighting settings. The
// panel observes it and writes the user's music settings back through the device object.
#pragma once

#include <array>
#include <mutex>

namespace v38 {

class LightingPanelState;

class LightingPanelListener {
public:
    virtual ~LightingPanelListener() = default;
    virtual void lightingPanelChanged(const LightingPanelState& state) = 0;
    // The device's LightInfo changed (a profile loaded, the onboard record taken over): the panel
    // reads it again. May come from any thread.
    virtual void lightInfoChanged(const LightingPanelState& /*state*/) {}
};

class LightingPanelState {
public:
    void setSeveralDevicesVisible(bool several);
    bool severalDevicesVisible() const;
    void setAudioLightInfo(const std::array<int, 3>& values);
    std::array<int, 3> audioLightInfo() const;

    // The device object tells when it refreshes its panels.
    void lightInfoChanged();

    void setListener(LightingPanelListener* listener) { listener_ = listener; }

private:
    void changed();

    // The music capture reads the settings from its own thread.
    mutable std::mutex lock_;
    bool severalDevicesVisible_ = false;
    std::array<int, 3> audioLightInfo_{};
    LightingPanelListener* listener_ = nullptr;
};

} // namespace v38
