/*
 * Paces the light thread. runLoop is called with the current time and turns the elapsed time into
 * ticks: one per loop period in the Steps form, otherwise whole 2 ms ticks counted from noted_.
 * With those ticks it either draws a frame effect once counter_ reaches the effect's speed
 * threshold or lets the engine play its programme, then redraws area effects. nextDue tells the
 * caller when the next loop has work, or kNever, and skipTo moves the time base across idle time;
 * start sets that base and must come first.
 */
#include "core/lighting/light_loop.h"

#include <algorithm>

namespace v38 {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds kTick(2);

} // namespace

// 1 ms per loop in the Ticks form, 2 ms in every other form.
milliseconds LightLoop::loopPeriod() const {
    return effects_.form() == LightForm::Ticks ? milliseconds(1) : milliseconds(2);
}

void LightLoop::start(TimePoint start) {
    noted_ = start;
    lastLoop_ = start;
    counter_ = 0;
    fresh_ = true;
}

int LightLoop::thresholdNow() const {
    const LightValues& v = engine_.values();
    return std::max(1, effects_.threshold(v.effect, v.speed));
}

bool LightLoop::runLoop(TimePoint t) {
    // Ticks since the last loop that ran: one or none when every loop runs; more after loops in which
    // nothing was due were skipped.
    int ticks = 0;
    bool tickedNow = false;
    if (effects_.form() == LightForm::Steps) {
        // At least one tick even when called early; 5 ms after the last loop with a 2 ms period
        // gives 2 ticks.
        ticks = static_cast<int>(std::max<Clock::Duration::rep>(1, (t - lastLoop_) / loopPeriod()));
        tickedNow = true;
    } else if (t - noted_ >= kTick) {
        // Only whole ticks are counted and noted_ moves by them, so the remainder carries over: 5
        // ms after noted_ gives 2 ticks, noted_ moves 4 ms and tickedNow is false.
        ticks = static_cast<int>((t - noted_) / kTick);
        noted_ += ticks * kTick;
        tickedNow = noted_ == t;
    }
    lastLoop_ = t;
    counter_ += ticks;
    bool computed = false;
    const int effect = engine_.values().effect;
    if (effects_.hasFrame(effect)) {
        if (counter_ >= thresholdNow()) {
            effects_.frame(effect);
            counter_ = 0;
            computed = true;
        }
    } else {
        computed = engine_.playProgramme(ticks, tickedNow);
    }
    // Area effects are redrawn after any computed frame, or on their own while their entries are
    // still changing.
    if (effects_.runsAreaEffects() && engine_.hasAreaEntries() && (computed || !engine_.areaStill())) {
        engine_.applyAreaEffects();
        computed = true;
    }
    // fresh_ stays set until something is drawn; nextDue uses it to grant one first drawing to
    // still effects and empty programmes.
    if (computed)
        fresh_ = false;
    return computed;
}

Clock::TimePoint LightLoop::loopAtOrAfter(TimePoint t) const {
    const auto period = loopPeriod();
    if (t <= lastLoop_)
        return lastLoop_ + period;
    // Rounds up onto the loop grid: last loop at 10 ms, period 2 ms, t at 13 ms gives (3 + 1) / 2
    // = 2 loops, so 14 ms.
    auto loops = (t - lastLoop_ + period - Clock::Duration(1)) / period;
    return lastLoop_ + loops * period;
}

Clock::TimePoint LightLoop::nextDue() const {
    const auto period = loopPeriod();
    const TimePoint next = lastLoop_ + period;
    if (effects_.runsAreaEffects() && engine_.hasAreaEntries() && !engine_.areaStill())
        return next;
    const int effect = engine_.values().effect;
    // The time of the n-th tick from now.
    auto tickTime = [&](int n) {
        if (effects_.form() == LightForm::Steps)
            return lastLoop_ + n * period;
        return std::max(next, noted_ + n * kTick);
    };
    if (effects_.hasFrame(effect)) {
        if (effects_.still(effect) && !fresh_)
            return kNever;
        // The ticks still missing before counter_ reaches the threshold, never fewer than one.
        return tickTime(std::max(1, thresholdNow() - counter_));
    }
    if (engine_.programmeLength() == 0)
        return fresh_ ? tickTime(1) : kNever;
    TimePoint byTicks = tickTime(engine_.programmeTicksToFrame());
    // The engine notes 32-bit milliseconds; the deadline is taken relative to the last loop.
    const auto lastMs =
        static_cast<uint32_t>(std::chrono::duration_cast<milliseconds>(lastLoop_.time_since_epoch()).count());
    // A signed 32-bit difference: a deadline that has passed gives a negative ahead, which
    // loopAtOrAfter turns into the next loop.
    const auto ahead = static_cast<int32_t>(engine_.programmeDeadlineMs() - lastMs);
    TimePoint deadline = loopAtOrAfter(lastLoop_ + milliseconds(ahead));
    return std::min(byTicks, deadline);
}

// Skips whole loop periods only. counter_ keeps its place modulo the threshold, so no frame is
// drawn: threshold 5, counter 3 and 9 skipped ticks give 12 % 5 = 2.
void LightLoop::skipTo(TimePoint t) {
    if (t <= lastLoop_)
        return;
    const auto period = loopPeriod();
    auto loops = (t - lastLoop_) / period;
    lastLoop_ += loops * period;
    long ticks = 0;
    if (effects_.form() == LightForm::Steps) {
        ticks = static_cast<long>(loops);
    } else {
        ticks = static_cast<long>((lastLoop_ - noted_) / kTick);
        noted_ += ticks * kTick;
    }
    if (ticks > 0)
        counter_ = static_cast<int>((counter_ + ticks) % thresholdNow());
}

} // namespace v38
