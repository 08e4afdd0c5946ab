// PowerPanel: the state of one device's battery panel (battery group shown, last power block) and
// the pure interpretation of the 6-byte power block that the panel's view draws. The device's polls
// change it from their thread; the listener is told which parts changed and re-reads only those.
#pragma once

#include "core/devices/device_kinds.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace v38 {

constexpr size_t kPowerBlockSize = 6;

// What the battery panel shows for one power block. Empty texts mean "leave unchanged".
struct PowerBlockView {
    enum class Logo { Unchanged, Shown, Hidden };

    int progressValue = 0; // 100 - battery percent, within 0..100
    std::string text;      // battery percent and "%", e.g. "80%"
    Logo wirelessLogo = Logo::Unchanged;
    std::string statusImage; // by the power state byte
    bool progressShown = false;
    std::string phoneToolTip; // mouse pad only: text key of the phone on its charging spot
    std::string phoneImage;
    bool operator==(const PowerBlockView&) const = default;
};

// b[0] battery percent, b[1] power state, b[3] wireless link, b[5] phone kind (mouse pad).
PowerBlockView interpretPowerBlock(DeviceKindCode kindCode, const uint8_t* block);

class PowerPanel;

// The parts of the battery panel a change touches, as flags.
struct PowerPanelChange {
    enum : unsigned {
        BatteryGroup = 1u << 0,
        PowerBlock = 1u << 1,
        All = (1u << 2) - 1,
    };
};

class PowerPanelListener {
public:
    virtual ~PowerPanelListener() = default;
    // May come from any thread. The panel's getters may be called from here, setListener may not.
    virtual void powerPanelChanged(const PowerPanel& panel, unsigned changes) = 0;
};

class PowerPanel {
public:
    PowerPanel(DeviceKindCode kindCode, int variant) : kindCode_(kindCode), variant_(variant) {}

    DeviceKindCode kindCode() const { return kindCode_; }
    int variant() const { return variant_; }

    // Only keyboards and mice have a battery, so only they show the battery group.
    void showBatteryGroup(bool shown);
    bool batteryGroupShown() const;

    // Ignores a block shorter than kPowerBlockSize. A poll that reads the same block again tells
    // nobody.
    void showPowerBlock(const uint8_t* block, size_t length);
    std::optional<PowerBlockView> powerBlock() const;

    // Once it returns, the previous listener is not being called and will not be.
    void setListener(PowerPanelListener* listener);

private:
    void changed(unsigned changes);

    DeviceKindCode kindCode_;
    int variant_;
    mutable std::mutex lock_;
    bool batteryGroupShown_ = false;
    std::optional<PowerBlockView> view_;
    // Held across the listener's call, apart from lock_ so that the listener can read the panel.
    std::mutex listenerLock_;
    PowerPanelListener* listener_ = nullptr;
};

} // namespace v38
