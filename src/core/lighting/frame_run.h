// Runs a device's light-thread loops on a manual clock, in the caller's thread, and reports each
// computed frame with the milliseconds since the start: the same frames at the same times as the light
// thread, without waiting (for the command line, tests and measurements).
#pragma once

#include "core/lighting/device_lighting.h"
#include "core/platform/clock.h"

#include <cstdint>
#include <functional>

namespace v38 {

using FrameSink = std::function<void(int64_t milliseconds, const LedFrame& frame, int count)>;

// Loops from the clock's present time until count frames were computed or maxLoops loops ran.
// Returns the number of frames reported.
int runLightFrames(DeviceLighting& lighting, ManualClock& clock, int count, const FrameSink& sink,
                   int64_t maxLoops = 10'000'000);

} // namespace v38
