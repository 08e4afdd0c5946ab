/*
 * Builds worker thread names from a role, a colon and the kind word, cut to kThreadNameMax
 * characters.
 */
#include "core/devices/session/thread_names.h"

#include "core/platform/worker_thread.h"

namespace v38 {

std::string_view threadKindWord(DeviceKindIndex kindIndex) {
    switch (kindIndex) {
    case kKindIndexKeyboard:
        return "keyboard";
    case kKindIndexMouse:
        return "mouse";
    case kKindIndexMousePad:
        return "mousepad";
    case kKindIndexHeadset:
        return "headset";
    default:
        return "device";
    }
}

std::string deviceThreadName(std::string_view role, DeviceKindIndex kindIndex) {
    std::string name(role);
    name += ':';
    name += threadKindWord(kindIndex);
    // Example: "light" with the mouse pad gives "light:mousepad". A name longer than the limit is
    // cut rather than refused.
    return name.substr(0, kThreadNameMax);
}

} // namespace v38
