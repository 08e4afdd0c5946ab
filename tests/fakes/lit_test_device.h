// A device object with lighting and nothing else: a base (the plain one, or the generic device) with a
// DeviceLighting and its LightingPart, for tests of what the frame timer, the sender and the light
// thread do together.
#pragma once

#include "core/devices/lighting_part.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/lighting/device_lighting.h"
#include "core/platform/clock.h"

#include <utility>

namespace v38::test {

template <class Base>
class LitTestDevice : public Base {
public:
    explicit LitTestDevice(DeviceSetup setup) : Base(std::move(setup)) {
        this->template addAbility<LightingPart>(&part_);
    }
    ~LitTestDevice() override { this->stopAllThreads(); }

    LightingPart& lighting() { return part_; }
    DeviceLighting& deviceLighting() { return lighting_; }

private:
    DeviceLighting lighting_{kKindIndexMouse, 15, systemClock()};
    LightingPart part_{*this, lighting_};
};

} // namespace v38::test
