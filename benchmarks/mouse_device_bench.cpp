// The mouse's device object through the virtual backend with a full-speed bus latency (1 ms each way,
// so 2 ms per transaction is the wire's floor): first attach (layout and profile) and applying a whole
// profile (mode record with read-back, macros, key table, recoil image), on the cable and through the
// receiver. Counters: packets per operation and the time per operation over their wire time.
#include "core/devices/device_objects.h"
#include "core/devices/mouse/mouse_results.h"
#include "core/operations/device_attach.h"
#include "core/platform/data_folders.h"
#include "sim/device_layout.h"
#include "sim/simulation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace v38;
using namespace v38::sim;

struct MouseBench {
    std::shared_ptr<VirtualHidBackend> backend = makeSimulation({Identity::Mouse, Identity::MouseReceiver});
    std::string home;
    std::unique_ptr<CZelvixUSBDevice> mouse;
    Identity identity;

    MouseBench(bool receiver, std::chrono::microseconds latency)
        : identity(receiver ? Identity::MouseReceiver : Identity::Mouse) {
        std::string pattern = (std::filesystem::temp_directory_path() / "v38-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            home = pattern;
        DeviceSetup setup = deviceSetupOf(kKindIndexMouse, SupportedInterfaceTable()[kRowMouse]);
        setup.backend = backend;
        setup.folders = {home, resourceFolder()};
        setup.currentProfileName = "profile1";
        mouse = makeDeviceObject(std::move(setup));
        mouse->setSoftwareLightingControl(false);
        mouse->commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable,
                                       commandPath(identity), receiver ? 2 : 1);
        backend->setLatency(latency);
    }
    ~MouseBench() {
        mouse.reset();
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }
    // Requests the host sent since the last call.
    int64_t takePackets() {
        int64_t count = 0;
        for (const WireRecord& record : backend->wireLog().snapshot())
            if (record.direction == WireDirection::HostToDevice)
                ++count;
        backend->wireLog().clear();
        return count;
    }
};

void report(benchmark::State& state, int64_t packets) {
    state.counters["packets"] = static_cast<double>(packets);
    state.counters["wire_ms"] = static_cast<double>(packets) * 2.0;
}

void BM_MouseAttach(benchmark::State& state) {
    MouseBench bench(state.range(0) != 0, std::chrono::microseconds(state.range(1)));
    int64_t packets = 0;
    for (auto _ : state) {
        if (!runDeviceAttach(*bench.mouse).done())
            state.SkipWithError("attach failed");
        packets = bench.takePackets();
    }
    report(state, packets);
}
BENCHMARK(BM_MouseAttach)
    ->Args({0, 0})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->ArgNames({"receiver", "latency_us"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MouseApplyProfile(benchmark::State& state) {
    MouseBench bench(state.range(0) != 0, std::chrono::microseconds(state.range(1)));
    runDeviceAttach(*bench.mouse, Adoption::KeepProfile);
    bench.takePackets();
    int64_t packets = 0;
    for (auto _ : state) {
        for (const auto& step : bench.mouse->ability<ProfileAbility>()->applySelectedProfile())
            if (!step.done)
                state.SkipWithError(step.name);
        packets = bench.takePackets();
    }
    report(state, packets);
}
BENCHMARK(BM_MouseApplyProfile)
    ->Args({0, 0})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->ArgNames({"receiver", "latency_us"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One DPI change as the slider makes it: the record written and read back.
void BM_MouseDpiChange(benchmark::State& state) {
    MouseBench bench(state.range(0) != 0, std::chrono::microseconds(state.range(1)));
    runDeviceAttach(*bench.mouse, Adoption::KeepProfile);
    bench.takePackets();
    DpiAbility& dpi = *bench.mouse->ability<DpiAbility>();
    LightSettingAbility& record = *bench.mouse->ability<LightSettingAbility>();
    int64_t packets = 0;
    int value = 400;
    for (auto _ : state) {
        dpi.setStageDpi(1, value);
        value = value == 400 ? 5400 : 400;
        if (record.writeModeRecord() != kMouseDone)
            state.SkipWithError("record write failed");
        packets = bench.takePackets();
    }
    report(state, packets);
}
BENCHMARK(BM_MouseDpiChange)
    ->Args({0, 0})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->ArgNames({"receiver", "latency_us"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
