/*
 * Fills a DeviceSetup from an identity and the kind table's row for the kind. Backend, window,
 * entry and the other run-time fields stay at their defaults for the caller to set.
 */
#include "core/devices/device_setup.h"

namespace v38 {

DeviceSetup deviceSetupOf(DeviceKindIndex kind, const SupportedInterface& identity) {
    DeviceSetup setup;
    setup.identity = identity;
    if (kind == kKindIndexNone)
        return setup;
    const DeviceKindInfo& info = deviceKind(kind);
    // The headset stays unnumbered (kKindIndexNone), though its kind table values are still copied
    // below.
    setup.kindIndex = kind == kKindIndexHeadset ? kKindIndexNone : kind;
    setup.kindName = info.name;
    setup.panelLayoutPath = info.panelLayout;
    setup.lightConfigName = info.lightConfigName;
    setup.keyCount = info.keyCount;
    setup.lightCount = info.lightCount;
    setup.modelIndex = info.modelIndex;
    setup.hasReceiverVariant = info.hasReceiverVariant;
    setup.streamsPictureFrames = info.streamsPictureFrames;
    return setup;
}

} // namespace v38
