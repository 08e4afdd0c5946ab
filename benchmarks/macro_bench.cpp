// Macro work the user waits for: building the largest image the 16-bit size field allows, loading
// and saving a macro of 4000 steps, and repairing the bindings of 50 profiles after a delete.
#include "core/macros/macro_blob.h"
#include "core/macros/macro_profile_repair.h"
#include "core/macros/macro_store.h"
#include "core/profiles/default_profiles.h"
#include "core/profiles/json_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>

namespace {

// mkdtemp replaces the XXXXXX in place and creates a folder with a unique name. The path always
// ends in a slash, so callers add file names directly to it. The destructor removes the whole tree
// and ignores any errors.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "v38-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern + "/" : "./";
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Event i gets 10, a second byte cycling from 4 to 29, true on even i, and i mod 500. For example,
// i = 27 gives {10, 5, false, 27}.
std::vector<v38::MacroEvent> steps(size_t count) {
    std::vector<v38::MacroEvent> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back({10, static_cast<uint8_t>(4 + i % 26), i % 2 == 0, static_cast<uint16_t>(i % 500)});
    return out;
}

void BM_EncodeLargestMacroBlob(benchmark::State& state) {
    // Four macros of 4000 steps and one of 372: 65,534 bytes.
    std::vector<std::vector<v38::MacroEvent>> macros(4, steps(4000));
    macros.push_back(steps(372));
    std::vector<uint8_t> image;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v38::encodeMacroBlob(macros, {}, image));
        benchmark::DoNotOptimize(image.data());
    }
    // This uses the size of the image left by the last encode; every iteration encodes the same
    // macros.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_EncodeLargestMacroBlob)->Unit(benchmark::kMicrosecond);

// folder is declared before store, so it is constructed first and destroyed last. The constructor
// adds one macro under an empty name and saves 4000 steps to slot 0, so the load and save
// benchmarks work on a file that already exists.
struct StoreWithMacro {
    StoreWithMacro() {
        store.setFolder(folder.path);
        std::string name;
        store.addMacro(name);
        store.saveSteps(0, steps(4000));
    }
    BenchFolder folder;
    v38::MacroStore store;
};

void BM_LoadMacro4000Steps(benchmark::State& state) {
    StoreWithMacro files;
    v38::MacroDocument document;
    for (auto _ : state)
        benchmark::DoNotOptimize(files.store.loadSteps(0, document));
}
BENCHMARK(BM_LoadMacro4000Steps)->Unit(benchmark::kMillisecond);

void BM_SaveMacro4000Steps(benchmark::State& state) {
    StoreWithMacro files;
    std::vector<v38::MacroEvent> events = steps(4000);
    for (auto _ : state)
        benchmark::DoNotOptimize(files.store.saveSteps(0, events));
}
BENCHMARK(BM_SaveMacro4000Steps)->Unit(benchmark::kMillisecond);

void BM_RepairBindings50Profiles(benchmark::State& state) {
    BenchFolder folder;
    std::string defaults = folder.path + "keyboard.Json";
    Json::Value profile = v38::makeDefaultProfile("keyboard");
    // The defaults file is written before the bindings are edited, so it keeps the unedited
    // default profile.
    v38::writeJsonFile(defaults, profile);
    // Each profile binds ten keys to macros 0-9; every delete of macro 0 changes them all.
    for (int k = 0; k < 10; ++k)
        profile["Device"][0]["KeyList"][k]["Assignment"] = (0x70 << 16) | ((k + 1) << 8);
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i) {
        paths.push_back(folder.path + "p" + std::to_string(i) + ".Json");
        v38::writeJsonFile(paths.back(), profile);
    }
    // The repair rewrites the profiles, so they are restored with the timer paused. Otherwise
    // every iteration after the first would find nothing left to change.
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& path : paths)
            v38::writeJsonFile(path, profile);
        state.ResumeTiming();
        int changed = 0;
        benchmark::DoNotOptimize(v38::repairMacroBindingsInProfiles(paths, defaults, 0, changed));
    }
}
BENCHMARK(BM_RepairBindings50Profiles)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
