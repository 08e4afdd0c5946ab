// LightingPanelState: what a device's lighting panel shows that the device object owns: whether several
// devices are visible (the panel then offers synchronised lighting), the music lighting settings, and the
// notice that the device's LightInfo changed. Any thread may change it; the listener is told which parts
// changed and re-reads only those.
#pragma once

#include <array>
#include <mutex>

namespace v38 {

// The parts of a lighting panel a change touches, as flags (the panel's view-model uses the same ones).
struct LightingPanelChange {
    enum : unsigned {
        Effect = 1u << 0,       // the chosen effect and the groups its rules enable, show and name
        Levels = 1u << 1,       // brightness, speed and direction
        Colours = 1u << 2,      // the colour, the multicolour choice, the palette
        Extras = 1u << 3,       // the custom colour set and the side light
        Ranges = 1u << 4,       // the effect list and the sliders' ranges
        Music = 1u << 5,        // the music section
        Sync = 1u << 6,         // whether synchronised lighting is offered (several devices visible)
        StoredRecord = 1u << 7, // the device's LightInfo changed: read it again
        All = (1u << 8) - 1,
    };
};

class LightingPanelState;

class LightingPanelListener {
public:
    virtual ~LightingPanelListener() = default;
    // May come from any thread. The state's getters may be called from here, setListener may not.
    virtual void lightingPanelChanged(const LightingPanelState& state, unsigned changes) = 0;
};

class LightingPanelState {
public:
    void setSeveralDevicesVisible(bool several);
    bool severalDevicesVisible() const;
    void setAudioLightInfo(const std::array<int, 3>& values);
    std::array<int, 3> audioLightInfo() const;

    // The device object tells when its LightInfo changed (a profile loaded, the onboard record taken
    // over).
    void lightInfoChanged();

    // Once it returns, the previous listener is not being called and will not be: a panel can set
    // nullptr and then go.
    void setListener(LightingPanelListener* listener);

private:
    void changed(unsigned changes);

    // The music capture reads the settings from its own thread.
    mutable std::mutex lock_;
    bool severalDevicesVisible_ = false;
    std::array<int, 3> audioLightInfo_{};
    // Held across the listener's call, apart from lock_ so that the listener can read the state.
    std::mutex listenerLock_;
    LightingPanelListener* listener_ = nullptr;
};

} // namespace v38
