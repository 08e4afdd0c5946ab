// Wake-ups of the window when nothing changes: the program is started as a user starts it (drawn
// offscreen, with its own home folder), left to settle, and then the voluntary context switches of
// all its threads are counted; each is a wake-up after a wait. Reported as wake-ups per second.
#include <benchmark/benchmark.h>

#ifdef V38_DEVICE_PATH

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kSettle = std::chrono::seconds(3);
constexpr auto kSample = std::chrono::seconds(5);

// Sum of voluntary_ctxt_switches over the process's threads.
long long voluntarySwitches(pid_t pid) {
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::atoll(line.c_str() + line.find(':') + 1);
    }
    closedir(dir);
    return total;
}

pid_t startWindow(const char* option, const std::string& home) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
        _exit(127);
    if (option[0] != '\0')
        execl(V38_DEVICE_PATH, "v38-device", option, static_cast<char*>(nullptr));
    else
        execl(V38_DEVICE_PATH, "v38-device", static_cast<char*>(nullptr));
    _exit(127);
}

void BM_IdleWindowWakeups(benchmark::State& state, const char* option) {
    char folder[] = "/tmp/v38-idle-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        const pid_t pid = startWindow(option, folder);
        std::this_thread::sleep_for(kSettle);
        const long long before = voluntarySwitches(pid);
        std::this_thread::sleep_for(kSample);
        const long long after = voluntarySwitches(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (before < 0 || after < 0) {
            state.SkipWithError("the window did not stay up");
            break;
        }
        state.counters["wakeups_per_s"] = static_cast<double>(after - before) / kSample.count();
    }
    std::system((std::string("rm -rf ") + folder).c_str());
}

} // namespace

// The keyboard's, the mouse's and the mouse pad's factory profiles run moving effects: their frames
// are changes.
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, every_virtual_device, "--simulate")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// Nothing changing: the headset, whose family object (and so its effect) is still to come.
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, headset, "--simulate=headset")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, mouse_on_its_receiver, "--simulate=mouse-receiver")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, machine_devices_only, "")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

#endif // V38_DEVICE_PATH
