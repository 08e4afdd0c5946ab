// The keyboard's device object through the virtual backend: the attach every front end runs (layout tables
// and the onboard record) and the write of a whole profile (macros, key table, mode record with its
// read-back, custom colours), on the cable and through the receiver. With 1 ms per report each way, every
// transaction costs at least 2 ms on the wire: "wire_floor_ms" is that floor for the packets counted.
#include "core/devices/device_objects.h"
#include "core/devices/device_setup.h"
#include "core/operations/device_attach.h"
#include "sim/device_layout.h"
#include "sim/simulation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace v38;
using namespace v38::sim;

struct KeyboardBench {
    explicit KeyboardBench(benchmark::State& state) {
        const Identity identity = state.range(0) ? Identity::KeyboardReceiver : Identity::Keyboard;
        backend = makeSimulation({identity});
        backend->setLatency(std::chrono::microseconds(state.range(1)));
        home = (std::filesystem::temp_directory_path() / ("v38-kb-bench-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::create_directories(home);
        DeviceSetup setup = deviceSetupOf(kKindIndexKeyboard, SupportedInterface{});
        setup.backend = backend;
        setup.folders = {home, std::string(V38_BENCH_SOURCE_DIR) + "/"};
        setup.currentProfileName = "bench";
        device = makeDeviceObject(std::move(setup));
        device->setSoftwareLightingControl(false);
        const bool receiver = isReceiver(identity);
        device->commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable,
                                        commandPath(identity), receiver ? 2 : 1);
    }
    ~KeyboardBench() {
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    size_t packets() {
        size_t n = 0;
        for (const WireRecord& r : backend->wireLog().snapshot())
            if (r.direction == WireDirection::HostToDevice)
                ++n;
        backend->wireLog().clear();
        return n;
    }
    void report(benchmark::State& state, size_t packets) {
        const double perIteration = static_cast<double>(packets) / static_cast<double>(state.iterations());
        state.counters["packets"] = perIteration;
        state.counters["wire_floor_ms"] = perIteration * 2.0 * static_cast<double>(state.range(1)) / 1000.0;
    }

    std::shared_ptr<VirtualHidBackend> backend;
    std::string home;
    std::unique_ptr<CZelvixUSBDevice> device;
};

void BM_KeyboardAttach(benchmark::State& state) {
    KeyboardBench bench(state);
    size_t packets = 0;
    for (auto _ : state) {
        if (!runDeviceAttach(*bench.device).done())
            state.SkipWithError("attach failed");
        packets += bench.packets();
    }
    bench.report(state, packets);
}
BENCHMARK(BM_KeyboardAttach)
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->ArgNames({"receiver", "latency_us"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What selecting a profile writes: macros, key table, mode record (with its read-back), custom colours.
void BM_KeyboardProfileApply(benchmark::State& state) {
    KeyboardBench bench(state);
    runDeviceAttach(*bench.device, Adoption::KeepProfile);
    bench.packets();
    ProfileAbility& profile = *bench.device->ability<ProfileAbility>();
    size_t packets = 0;
    for (auto _ : state) {
        if (firstFailedStep(profile.applySelectedProfile()))
            state.SkipWithError("profile write failed");
        packets += bench.packets();
    }
    bench.report(state, packets);
}
BENCHMARK(BM_KeyboardProfileApply)
    ->Args({0, 0})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->ArgNames({"receiver", "latency_us"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
