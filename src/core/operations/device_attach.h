// The first attach of a device object, one sequence for the window's device list and v38ctl: the
// receiver's reach checked on the receiver route, then the family's onDeviceAttached (layout,
// profile, adoption of the onboard record where the family adopts it, panels told), counted, then
// the family's own check that the attach read what later steps need.
#pragma once

namespace v38 {

class CZelvixUSBDevice;

struct AttachOutcome {
    int result = 0; // kAttachDone, kAttachUnreachable or kAttachIncomplete
    int detail = 0; // the family's check result when incomplete
    bool done() const;
};

constexpr int kAttachDone = 1;
constexpr int kAttachUnreachable = -520; // the receiver does not reach its wireless device
constexpr int kAttachIncomplete = -521;  // attached, but the layout or information read failed

// Whether the attach takes the onboard record over into the selected profile (the families that adopt
// at first attach do). A caller that writes the selected profile to the device next keeps the profile
// as it is: adopting first would overwrite what it is about to write.
enum class Adoption { Adopt, KeepProfile };

AttachOutcome runDeviceAttach(CZelvixUSBDevice& device, Adoption adoption = Adoption::Adopt);

inline bool AttachOutcome::done() const {
    return result == kAttachDone;
}

} // namespace v38
