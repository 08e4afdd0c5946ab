/*
 * Runs one device's lighting: a LightingEngine whose effects come from an EffectSet chosen by
 * device kind, driven by a LightLoop on a worker thread. Setters called from other threads take
 * lock_, change the engine or effect set, and call wakeLocked so the loop recalculates and the
 * thread wakes. Frames leave through publishLocked, which copies the engine's frame under
 * frameLock_, raises the sequence number and calls the listener. Where both locks are taken, lock_
 * comes first and frameLock_ second.
 */
#include "core/lighting/device_lighting.h"

#include "core/devices/input_sync.h"
#include "core/lighting/family_effects.h"
#include "core/lighting/keyboard_effects.h"
#include "core/platform/debug_log.h"

namespace v38 {

using std::chrono::milliseconds;

// Every kind not listed here, including the mouse, gets mouse effects.
std::unique_ptr<EffectSet> makeEffectSet(DeviceKindIndex kind, LightingEngine& engine) {
    switch (kind) {
    case kKindIndexKeyboard:
        return std::make_unique<KeyboardEffects>(engine);
    case kKindIndexMousePad:
        return std::make_unique<PadEffects>(engine, PadEffects::Kind::MousePad);
    case kKindIndexHeadset:
        return std::make_unique<PadEffects>(engine, PadEffects::Kind::Headset);
    default:
        return std::make_unique<MouseEffects>(engine);
    }
}

// The initialisers hand *random_ to engine_, and engine_ to effects_ and loop_, so these members
// must be declared in that order. With no random source given, a SeededRandom(1) is used.
DeviceLighting::DeviceLighting(DeviceKindIndex kind, int ledCount, Clock& clock,
                               std::unique_ptr<RandomSource> random)
    : kind_(kind), clock_(clock), random_(random ? std::move(random) : std::make_unique<SeededRandom>(1)),
      engine_(ledCount, clock, *random_), effects_(makeEffectSet(kind, engine_)), loop_(engine_, *effects_) {}

// Stops the thread before the members it uses are destroyed.
DeviceLighting::~DeviceLighting() {
    stopLightThread();
}

void DeviceLighting::applyLightInfo(const LightSetting& setting, bool initialise) {
    std::lock_guard guard(lock_);
    const LightValues values = lightValuesOf(setting);
    // Effects restart on initialise or on a new effect; the same effect with other values passes
    // false.
    const bool changed = initialise || values.effect != engine_.values().effect;
    engine_.setValues(values);
    effects_->effectApplied(changed);
    wakeLocked();
}

LightValues DeviceLighting::lightValues() const {
    std::lock_guard guard(lock_);
    return engine_.values();
}

void DeviceLighting::setAudioLightInfo(const AudioLightSetting& info) {
    std::lock_guard guard(lock_);
    effects_->setAudioLightInfo(info);
    wakeLocked();
}

void DeviceLighting::setCustomColours(std::vector<Rgb> colours) {
    std::lock_guard guard(lock_);
    effects_->setCustomColours(std::move(colours));
}

void DeviceLighting::loadAreaList(const std::vector<LightSetting>& list) {
    std::lock_guard guard(lock_);
    engine_.loadAreaList(list);
    wakeLocked();
}

void DeviceLighting::loadProgramme(std::vector<LightEffectStep> steps) {
    std::lock_guard guard(lock_);
    engine_.loadProgramme(std::move(steps));
    wakeLocked();
}

void DeviceLighting::feedAudioLevels(const int32_t* levels, size_t count) {
    std::lock_guard guard(lock_);
    effects_->feedAudioLevels(levels, count);
    wakeLocked();
}

void DeviceLighting::feedExternalColour(const uint8_t* values, size_t count) {
    std::lock_guard guard(lock_);
    effects_->feedExternalColour(values, count);
    wakeLocked();
}

void DeviceLighting::setLedValue(int led, uint32_t value) {
    std::lock_guard guard(lock_);
    engine_.setLedValue(led, value);
    // Publishes the changed frame at once instead of waking the loop.
    publishLocked();
}

uint32_t DeviceLighting::getLedValue(int led) const {
    std::lock_guard guard(lock_);
    return engine_.getLedValue(led);
}

void DeviceLighting::setFrameListener(FrameListener listener) {
    std::lock_guard guard(frameLock_);
    listener_ = std::move(listener);
}

// Returns the sequence number, so a caller can tell whether a frame is new since it last asked.
uint64_t DeviceLighting::newestFrame(LedFrame& frame) const {
    std::lock_guard guard(frameLock_);
    frame = published_;
    return sequence_;
}

void DeviceLighting::publishFrame() {
    std::lock_guard guard(lock_);
    publishLocked();
}

// Must be called with lock_ held. The listener runs while both lock_ and frameLock_ are held.
void DeviceLighting::publishLocked() {
    std::lock_guard guard(frameLock_);
    published_ = engine_.frame();
    ++sequence_;
    if (listener_)
        listener_(published_, engine_.ledCount());
}

// Must be called with lock_ held, so the waiting thread sees wakeRequested_ when its predicate is
// checked.
void DeviceLighting::wakeLocked() {
    loop_.invalidate();
    wakeRequested_ = true;
    wake_.notify_all();
}

void DeviceLighting::startLightThread(LinkState link) {
    // Stops any running thread first; the link is moved into the thread's lambda and kept there.
    stopLightThread();
    thread_.start([this, link = std::move(link)](std::stop_token token) { runLightThread(token, link); });
}

void DeviceLighting::requestClick() {
    // Counted outside the lock; the thread takes them all with exchange(0), so several requests
    // between passes become one click.
    pendingClicks_.fetch_add(1);
    std::lock_guard guard(lock_);
    wakeLocked();
}

WorkerThread::StopResult DeviceLighting::stopLightThread() {
    // Waits up to one second for the thread to end, and reports any result except NotRunning.
    WorkerThread::StopResult result = thread_.stop(milliseconds(1000));
    if (result != WorkerThread::StopResult::NotRunning)
        reportThreadStop(result);
    return result;
}

void DeviceLighting::runLightThread(std::stop_token token, const LinkState& link) {
    // lock_ is held for the whole loop, except while wait_for releases it.
    std::unique_lock lock(lock_);
    // Waits up to duration for a stop or a change; true when a change woke it.
    auto wait = [&](Clock::Duration duration) {
        // The flag is cleared before waiting, so only a setter's wake after this point returns
        // true; a stop request also ends the wait.
        wakeRequested_ = false;
        wake_.wait_for(lock, token, duration, [this] { return wakeRequested_; });
        ++wakeCount_;
        return wakeRequested_;
    };
    loop_.start(clock_.now());
    bool idle = false;
    while (!token.stop_requested()) {
        if (pendingClicks_.exchange(0) > 0)
            effects_->click();
        // A link with no open callback counts as open.
        const bool open = !link.open || link.open();
        // A closed link, or synchronised lighting driving the device: no frames; look again every
        // 100 ms or when something changes.
        if (!open || (link.held && link.held())) {
            idle = true;
            wait(milliseconds(100));
            continue;
        }
        // After idling, timing restarts from now, so the idle time is not treated as lateness.
        if (idle) {
            loop_.start(clock_.now());
            idle = false;
        }
        const Clock::TimePoint due = loop_.nextDue();
        const Clock::TimePoint now = clock_.now();
        if (due == LightLoop::kNever || due > now) {
            Clock::Duration sleep =
                due == LightLoop::kNever ? Clock::Duration(std::chrono::hours(1)) : due - now;
            // A change moves the schedule to now, so the loop recalculates at once.
            if (wait(sleep))
                loop_.skipTo(clock_.now());
            continue;
        }
        // A thread that fell far behind (a suspended machine) resumes from now instead of catching up.
        if (now - due > milliseconds(100)) {
            loop_.skipTo(now);
            continue;
        }
        // Only a pass that reports a change publishes a frame.
        if (loop_.runLoop(due))
            publishLocked();
    }
    // Logs a message when the thread ends, with one text for keyboards and another for every other
    // kind.
    debugOutput(kind_ == kKindIndexKeyboard ? "KB灯光线程设定退出" : "MS灯光线程设定退出");
}

} // namespace v38
