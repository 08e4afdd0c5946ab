// The cost of keeping the virtual devices' memory (--sim-state): encoding a snapshot, and the whole
// save a completed write sequence triggers (snapshot, encoding, atomic write with flush and rename).
#include "core/platform/file_io.h"
#include "sim/firmware_state.h"
#include "sim/keyboard_firmware.h"
#include "sim/mouse_firmware.h"
#include "sim/sim_state_store.h"
#include "sim/simulation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace v38;
using namespace v38::sim;

void BM_EncodeMouseState(benchmark::State& state) {
    MouseFirmware mouse;
    for (auto _ : state) {
        std::string bytes = encodeFirmwareState(mouse.snapshot());
        benchmark::DoNotOptimize(bytes);
        state.counters["bytes"] = static_cast<double>(bytes.size());
    }
}
BENCHMARK(BM_EncodeMouseState);

void BM_DecodeAndRestoreMouseState(benchmark::State& state) {
    MouseFirmware mouse;
    const std::string bytes = encodeFirmwareState(mouse.snapshot());
    for (auto _ : state) {
        FirmwareSnapshot snapshot;
        std::string error;
        if (!decodeFirmwareState(bytes, snapshot, error) || !mouse.restore(snapshot, error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_DecodeAndRestoreMouseState);

// One write sequence (begin, a 1-byte settings write, end) on the keyboard. Argument 0: the time the
// host sees (the save runs on the store's saver); 1: the time until the file is written as well.
void BM_SequenceEndSave(benchmark::State& state) {
    const bool waitForFile = state.range(0) != 0;
    std::string folder = (std::filesystem::temp_directory_path() / "v38-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        std::shared_ptr<VirtualHidBackend> backend = makeSimulation({Identity::Keyboard});
        std::string error;
        std::unique_ptr<SimStateStore> store = SimStateStore::open(folder, nullptr, error);
        store->attach(*backend);
        FirmwareModel& keyboard = *backend->firmware(Identity::Keyboard);
        auto packet = [](uint8_t code, uint8_t value) {
            std::array<uint8_t, 64> request{};
            request[0] = 4;
            request[3] = code;
            request[4] = code == 0x06 ? 1 : 0;
            request[8] = value;
            FirmwareModel::seal(request);
            return request;
        };
        uint8_t value = 0;
        for (auto _ : state) {
            ++value; // a different byte each time, so every sequence really writes the file
            keyboard.handleCommand(packet(0x01, 0).data(), Route::Cable);
            keyboard.handleCommand(packet(0x06, value).data(), Route::Cable);
            keyboard.handleCommand(packet(0x02, 0).data(), Route::Cable);
            if (waitForFile)
                store->waitForSaves();
        }
        store->waitForSaves();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SequenceEndSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
