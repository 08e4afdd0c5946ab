/*
 * Turns a device's six-byte power block into what the battery panel draws, and holds the panel's
 * state behind lock_ so that polls on the device's thread can change it while the listener reads
 * it. Each setter updates its part under lock_ and returns early when nothing changed. Only then
 * does it call changed, outside lock_ but under listenerLock_. A listener can therefore call the
 * getters without deadlock, and setListener waits for a running call to finish.
 */
#include "core/devices/power_panel.h"

#include "core/devices/supported_interface.h"

#include <algorithm>
#include <cstdio>

namespace v38 {

PowerBlockView interpretPowerBlock(DeviceKindCode kindCode, const uint8_t* block) {
    PowerBlockView view;
    // The percent comes from the device; a bar cannot go past its ends.
    view.progressValue = std::clamp(100 - static_cast<int>(block[0]), 0, 100);
    // Sixteen bytes hold the widest text, three digits and the sign. The text prints the raw byte
    // while the bar is inverted: 80 gives "80%" and a bar value of 100 - 80 = 20, and 130 gives
    // "130%" with the bar clamped to 0.
    char text[16];
    std::snprintf(text, sizeof text, "%d%s", block[0], "%");
    view.text = text;
    // Only the cable kinds set the logo, shown when byte 3 is nonzero. For every other kind it
    // stays Unchanged, so the view leaves it as it is.
    if (kindCode == kKindKeyboardCable || kindCode == kKindMouseCable)
        view.wirelessLogo = block[3] != 0 ? PowerBlockView::Logo::Shown : PowerBlockView::Logo::Hidden;
    switch (block[1]) {
    case 0:
        view.statusImage = "file='power/powered.png'";
        break;
    case 1:
        view.statusImage = "file='power/powering.png'";
        break;
    case 2:
        view.statusImage = "file='power/power.png'";
        break;
    default:
        break;
    }
    // The bar shows only when byte 1 held one of the three known states; any other value leaves
    // statusImage empty and hides the bar.
    view.progressShown = !view.statusImage.empty();
    // For the mouse pad, byte 5 picks the phone text key and the image is named after that key.
    // For example, 2 gives file='power/Phone_type_samsung.png', and any value outside 1..3 counts
    // as no phone.
    if (kindCode == kKindMousePad) {
        switch (block[5]) {
        case 1:
            view.phoneToolTip = "Phone_type_iphone";
            break;
        case 2:
            view.phoneToolTip = "Phone_type_samsung";
            break;
        case 3:
            view.phoneToolTip = "Phone_type_other";
            break;
        default:
            view.phoneToolTip = "Phone_type_no_device";
            break;
        }
        view.phoneImage = "file='power/" + view.phoneToolTip + ".png'";
    }
    return view;
}

void PowerPanel::showBatteryGroup(bool shown) {
    {
        std::lock_guard guard(lock_);
        // Setting the same value again changes nothing and tells no listener.
        if (batteryGroupShown_ == shown)
            return;
        batteryGroupShown_ = shown;
    }
    // Called after lock_ is released, so the listener's getter calls can take it.
    changed(PowerPanelChange::BatteryGroup);
}

bool PowerPanel::batteryGroupShown() const {
    std::lock_guard guard(lock_);
    return batteryGroupShown_;
}

void PowerPanel::showPowerBlock(const uint8_t* block, size_t length) {
    // The length check guards the reads up to block[5] in interpretPowerBlock.
    if (!block || length < kPowerBlockSize)
        return;
    // Interpreted outside the lock; only the comparison and the store need it.
    PowerBlockView view = interpretPowerBlock(kindCode_, block);
    {
        std::lock_guard guard(lock_);
        // Whole views are compared with the defaulted operator==, so an identical poll tells
        // nobody.
        if (view_ == view)
            return;
        view_ = std::move(view);
    }
    changed(PowerPanelChange::PowerBlock);
}

std::optional<PowerBlockView> PowerPanel::powerBlock() const {
    std::lock_guard guard(lock_);
    return view_;
}

void PowerPanel::setListener(PowerPanelListener* listener) {
    // Taking listenerLock_ waits for any call running in changed, which is what lets setListener
    // promise the old listener is done.
    std::lock_guard guard(listenerLock_);
    listener_ = listener;
}

void PowerPanel::changed(unsigned changes) {
    // The caller must not hold lock_ here, or a listener reading the panel would block on it.
    std::lock_guard guard(listenerLock_);
    if (listener_)
        listener_->powerPanelChanged(*this, changes);
}

} // namespace v38
