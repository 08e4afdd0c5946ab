/*
 * Drives a device's light loop by hand. Each pass moves the manual clock straight to the loop's
 * next due time and runs the loop there. Every computed frame goes to the sink with its offset
 * from the start.
 */
#include "core/lighting/frame_run.h"

namespace v38 {

int runLightFrames(DeviceLighting& lighting, ManualClock& clock, int count, const FrameSink& sink,
                   int64_t maxLoops) {
    return lighting.withEngine([&](LightingEngine& engine, EffectSet&, LightLoop& loop) {
        const Clock::TimePoint start = clock.now();
        loop.start(start);
        int frames = 0;
        for (int64_t i = 0; i < maxLoops && frames < count; ++i) {
            // The next time comes from the loop's own schedule, so nothing sleeps. Loops that
            // compute no frame count against maxLoops but not against count.
            const Clock::TimePoint t = loop.lastLoop() + loop.loopPeriod();
            clock.set(t);
            if (!loop.runLoop(t))
                continue;
            ++frames;
            sink(std::chrono::duration_cast<std::chrono::milliseconds>(t - start).count(), engine.frame(),
                 engine.ledCount());
        }
        return frames;
    });
}

} // namespace v38
