// What the data folder's lock costs one operation: the first take opens the lock file and flock()s
// it, a nested take by the same thread only counts.
#include "core/platform/folder_lock.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>

namespace {

struct LockFolder {
    LockFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "v38-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? pattern + "/" : "./";
    }
    ~LockFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

void BM_FolderLockTakeAndRelease(benchmark::State& state) {
    LockFolder dir;
    for (auto _ : state) {
        v38::FolderLock lock;
        benchmark::DoNotOptimize(lock.lock(dir.folder));
    }
}
BENCHMARK(BM_FolderLockTakeAndRelease)->Unit(benchmark::kMicrosecond);

void BM_FolderLockNested(benchmark::State& state) {
    LockFolder dir;
    v38::FolderLock outer;
    outer.lock(dir.folder);
    for (auto _ : state) {
        v38::FolderLock lock;
        benchmark::DoNotOptimize(lock.lock(dir.folder));
    }
}
BENCHMARK(BM_FolderLockNested)->Unit(benchmark::kMicrosecond);

} // namespace
