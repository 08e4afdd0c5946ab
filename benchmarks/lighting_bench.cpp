// Lighting: one frame of every keyboard effect and of the shared effects over the keyboard's 170
// LEDs, the area effects, the programme player, and the light thread over 5 s of a still and of a
// moving effect (wake-ups per second and processor time).
#include "core/lighting/device_lighting.h"
#include "core/lighting/keyboard_effects.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>

namespace {

using namespace v38;

// Fills only selectItem (the effect), brightness 4, speed 2, fx 1, the multi-colour flag and red
// 255; every other field keeps LightSetting's defaults, so all benchmarks that use this helper
// differ only in effect and colour mode.
LightSetting setting(int effect, bool multi) {
    LightSetting s;
    s.selectItem = static_cast<uint8_t>(effect);
    s.light = 4;
    s.speed = 2;
    s.fx = 1;
    s.multiColor = multi;
    s.red = 255;
    return s;
}

// A manual clock and a random source seeded with 1 make each run draw the same sequence of frames.
// The effect comes from the first argument and the audio mode from the second; each iteration
// steps the keyboard effect once and then passes the engine's frame to DoNotOptimize so the work
// cannot be dropped.
void BM_KeyboardEffectFrame(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    ManualClock clock;
    SeededRandom random(1);
    LightingEngine engine(170, clock, random);
    KeyboardEffects effects(engine);
    engine.setValues(lightValuesOf(setting(effect, true)));
    AudioLightSetting audio;
    audio.audioMode = static_cast<uint8_t>(state.range(1));
    effects.setAudioLightInfo(audio);
    effects.effectApplied(true);
    // The 25 levels rise in steps of 80, from 0 to 80 × 24 = 1920.
    std::array<int32_t, 25> levels{};
    for (int i = 0; i < 25; ++i)
        levels[i] = 80 * i;
    for (auto _ : state) {
        // Only effect 29 is given audio levels, fed again before every frame.
        if (effect == 29)
            effects.feedAudioLevels(levels.data(), levels.size());
        effects.frame(effect);
        benchmark::DoNotOptimize(engine.frame());
    }
}
BENCHMARK(BM_KeyboardEffectFrame)
    ->ArgNames({"effect", "music"})
    ->Apply([](benchmark::internal::Benchmark* b) {
        // 28 runs for effects 1 to 30 without 20 and 29, all with music 0, then 7 runs of effect
        // 29 with audio modes 0 to 6, for 35 in all.
        for (int effect = 1; effect <= 30; ++effect)
            if (effect != 20 && effect != 29)
                b->Args({effect, 0});
        for (int mode = 0; mode <= 6; ++mode)
            b->Args({29, mode});
    });

// The arguments 0 to 6 select, in order, the seven engine effects named in ArgName. Each iteration
// calls one of them and reads the resulting frame.
void BM_SharedEffectFrame(benchmark::State& state) {
    ManualClock clock;
    SeededRandom random(1);
    LightingEngine engine(170, clock, random);
    engine.setValues(lightValuesOf(setting(0, true)));
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        switch (which) {
        case 0:
            engine.breathing();
            break;
        case 1:
            engine.breathingFourColours();
            break;
        case 2:
            engine.staticLight();
            break;
        case 3:
            engine.spectrum();
            break;
        case 4:
            engine.flash();
            break;
        case 5:
            engine.flashFourColours();
            break;
        // Argument 6 lands here, as would any value outside 0 to 5.
        default:
            engine.off();
            break;
        }
        benchmark::DoNotOptimize(engine.frame());
    }
}
BENCHMARK(BM_SharedEffectFrame)
    ->ArgName("breathe_breathe4_static_spectrum_flash_flash4_off")
    ->DenseRange(0, 6);

// The 170 area entries cycle selectItem and speed through 0 to 4 by index and turn on multi-colour
// for odd indices. For example, entry 7 gets item 2, speed 2 and multi-colour. Every entry is
// marked present.
void BM_AreaEffects(benchmark::State& state) {
    ManualClock clock;
    SeededRandom random(1);
    LightingEngine engine(170, clock, random);
    std::vector<LightSetting> list(170);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].selectItem = static_cast<uint8_t>(i % 5);
        list[i].light = 4;
        list[i].speed = static_cast<uint8_t>(i % 5);
        list[i].multiColor = i % 2;
        list[i].present = 1;
    }
    engine.loadAreaList(list);
    for (auto _ : state) {
        engine.applyAreaEffects();
        benchmark::DoNotOptimize(engine.frame());
    }
}
BENCHMARK(BM_AreaEffects);

void BM_ProgrammePlayer(benchmark::State& state) {
    ManualClock clock;
    SeededRandom random(1);
    LightingEngine engine(170, clock, random);
    LightEffectStep wave{};
    wave.mode = 4;
    wave.speed = 4;
    wave.brightness = 4;
    wave.multiColor = 1;
    // 1 << 30 is 1,073,741,824.
    wave.time = 1 << 30;
    engine.loadProgramme({wave});
    for (auto _ : state) {
        // One drawn frame: the entry's threshold in ticks.
        benchmark::DoNotOptimize(engine.playProgramme(7, true));
    }
}
BENCHMARK(BM_ProgrammePlayer);

// CLOCK_PROCESS_CPUTIME_ID counts the whole process's processor time across all of its threads,
// returned as seconds. For example, 2 s and 500,000,000 ns give 2.5.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The light thread on the machine's clock for 5 s; the measuring thread only sleeps meanwhile.
void BM_LightThreadFiveSeconds(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Each iteration builds a new DeviceLighting on the system clock, so no wake-ups or frames
        // carry over from an earlier run.
        DeviceLighting lighting(kKindIndexKeyboard, 170, systemClock());
        lighting.applyLightInfo(setting(effect, true), true);
        const double cpuBefore = processCpuSeconds();
        const auto before = std::chrono::steady_clock::now();
        lighting.startLightThread({});
        std::this_thread::sleep_for(std::chrono::seconds(5));
        lighting.stopLightThread();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        LedFrame frame;
        const uint64_t frames = lighting.newestFrame(frame);
        // With UseManualTime, the reported time is this measured wall span of about 5 s rather
        // than the benchmark library's own timing.
        state.SetIterationTime(seconds);
        // For example, 800 wake-ups over 5.0 s give 160 per second.
        state.counters["wakeups_per_s"] = static_cast<double>(lighting.wakeCount()) / seconds;
        state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
        // Because the processor clock covers the whole process, this also includes starting and
        // stopping the thread and the sleeping measuring thread.
        state.counters["cpu_ms"] = (processCpuSeconds() - cpuBefore) * 1000;
    }
}
// 28 is off (still), 4 is the spectrum at speed 2 (a frame every 6 ms).
BENCHMARK(BM_LightThreadFiveSeconds)
    ->ArgName("effect")
    ->Arg(28)
    ->Arg(6)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
