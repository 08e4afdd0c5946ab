// DeviceLighting: the lighting of one device object: its engine, its family's effects, the light
// thread that computes the frames, and the newest frame handed to the readers (the LED picture, the
// frame sender). The device objects keep the lighting operations' names and delegate to it.
//
// One lock guards the engine: the light thread holds it for one loop (a few microseconds), the
// operations that change the lighting hold it while they change it, and wake the thread so that it
// recomputes when its next frame is due. Readers copy the newest frame under a second lock held only
// for the copy, so a frame is never seen half written.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/lighting/effect_set.h"
#include "core/lighting/led_frame.h"
#include "core/lighting/light_loop.h"
#include "core/lighting/lighting_engine.h"
#include "core/lighting/random_source.h"
#include "core/platform/clock.h"
#include "core/platform/worker_thread.h"
#include "core/profiles/profile_records.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace v38 {

// The kind's effect set on an engine.
std::unique_ptr<EffectSet> makeEffectSet(DeviceKindIndex kind, LightingEngine& engine);

class DeviceLighting {
public:
    // What the light thread reads of the command link: open, and held by synchronised lighting.
    struct LinkState {
        std::function<bool()> open;
        std::function<bool()> held;
    };
    // Runs on the light thread after each computed frame, with the LED count.
    using FrameListener = std::function<void(const LedFrame& frame, int count)>;

    DeviceLighting(DeviceKindIndex kind, int ledCount, Clock& clock,
                   std::unique_ptr<RandomSource> random = {});
    ~DeviceLighting();
    DeviceLighting(const DeviceLighting&) = delete;
    DeviceLighting& operator=(const DeviceLighting&) = delete;

    DeviceKindIndex kind() const { return kind_; }
    int ledCount() const { return engine_.ledCount(); }

    // LightInfo into the engine (brightness and speed clamped to 0-4); a new effect, or initialise,
    // resets the effect state and runs the effect's initialiser.
    void applyLightInfo(const LightSetting& setting, bool initialise = false);
    LightValues lightValues() const;
    void setAudioLightInfo(const AudioLightSetting& info);
    void setCustomColours(std::vector<Rgb> colours);
    void loadAreaList(const std::vector<LightSetting>& list);
    void loadProgramme(std::vector<LightEffectStep> steps);
    void feedAudioLevels(const int32_t* levels, size_t count);
    void feedExternalColour(const uint8_t* values, size_t count);
    // Direct access to a frame entry; out of range is ignored and reads 0.
    void setLedValue(int led, uint32_t value);
    uint32_t getLedValue(int led) const;

    // The light thread on a thread of its own: starting it stops a running one first.
    void startLightThread(LinkState link);
    // The light thread's body, for a device object that runs it in its own worker slot.
    void runLightThread(std::stop_token token, const LinkState& link);
    WorkerThread::StopResult stopLightThread();
    bool lightThreadRunning() const { return thread_.running(); }
    // Times the light thread woke (for measurements).
    uint64_t wakeCount() const { return wakeCount_.load(); }

    // A click from an input thread: the light thread plays it (effects' click) before its next frame,
    // so the LED state is only ever changed on the light thread.
    void requestClick();
    // Clicks requested and not yet played.
    int pendingClicks() const { return pendingClicks_.load(); }

    void setFrameListener(FrameListener listener);
    // The newest computed frame and its number (0 before the first).
    uint64_t newestFrame(LedFrame& frame) const;

    // Runs fn with the engine, the effects and the loop under the engine lock (tests, tools).
    template <class Fn>
    auto withEngine(Fn fn) {
        std::lock_guard guard(lock_);
        return fn(engine_, *effects_, loop_);
    }
    // Hands the engine's frame to the readers; the light thread calls it after each computed frame.
    void publishFrame();

private:
    void wakeLocked();
    void publishLocked();

    DeviceKindIndex kind_;
    Clock& clock_;
    std::unique_ptr<RandomSource> random_;
    mutable std::mutex lock_;
    std::condition_variable_any wake_;
    bool wakeRequested_ = false;
    LightingEngine engine_;
    std::unique_ptr<EffectSet> effects_;
    LightLoop loop_;

    mutable std::mutex frameLock_;
    LedFrame published_{};
    uint64_t sequence_ = 0;
    FrameListener listener_;

    std::atomic<uint64_t> wakeCount_{0};
    std::atomic<int> pendingClicks_{0};
    WorkerThread thread_{"light"};
};

} // namespace v38
