// LightLoop: what one loop of a light thread does, on an exact time grid: the keyboard and mouse loop
// every 1 ms and count a tick when 2 ms have passed since the last one; the mouse pad and headset loop
// every 2 ms (the 1 ms wait, then the 1 ms sleep) and count one step per loop. When the tick count
// reaches the effect's threshold a frame is computed; effects without a frame of their own run the
// programme player on every loop, and the families with area effects apply them on every loop.
//
// The thread does not run the loops in which nothing would change: nextDue() names the next loop
// that computes something and skipTo() counts the loops slept through, so the frames and their times
// are those of a loop run every millisecond.
#pragma once

#include "core/lighting/effect_set.h"
#include "core/lighting/lighting_engine.h"
#include "core/platform/clock.h"

namespace v38 {

class LightLoop {
public:
    using TimePoint = Clock::TimePoint;
    static constexpr TimePoint kNever = TimePoint::max();

    LightLoop(LightingEngine& engine, EffectSet& effects) : engine_(engine), effects_(effects) {}

    std::chrono::milliseconds loopPeriod() const;
    // The thread starts (or resumes after idling) at time start; the first loop runs one period later.
    void start(TimePoint start);
    TimePoint lastLoop() const { return lastLoop_; }
    // Runs the loop at time t (the next loop time). True when it computed a frame (or changed LEDs).
    bool runLoop(TimePoint t);
    // The next loop time after the last one at which runLoop would change something; kNever while
    // the effect, the programme and the area are still.
    TimePoint nextDue() const;
    // Counts the loops up to and including time t as run without a change (still effects).
    void skipTo(TimePoint t);
    // The lighting changed: a still effect computes its next frame again.
    void invalidate() { fresh_ = true; }

private:
    int thresholdNow() const;
    TimePoint loopAtOrAfter(TimePoint t) const;

    LightingEngine& engine_;
    EffectSet& effects_;
    TimePoint noted_{};
    TimePoint lastLoop_{};
    int counter_ = 0;
    // No frame computed since the last change: even a still effect is due.
    bool fresh_ = true;
};

} // namespace v38
