// Wake-ups of the window when nothing changes: the program is started as a user starts it (drawn
// offscreen, with its own home folder), left to settle, and then the voluntary context switches of
// all its threads are counted; each is a wake-up after a wait. Reported as wake-ups per second.
#include <benchmark/benchmark.h>

#if defined(V38_DEVICE_PATH) && defined(V38_CTL_PATH)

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

void useHome(const std::string& home) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Sets the lighting of a kind's selected profile in that home, as a user would with v38ctl.
void setLighting(const std::string& home, const char* kind, const char* effect) {
    const pid_t pid = fork();
    if (pid == 0) {
        useHome(home);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execl(V38_CTL_PATH, "v38ctl", "--simulate", "set", kind, "light", effect,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
}

pid_t startWindow(const char* option, const std::string& home, bool keptState) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    useHome(home);
    const std::string state = home + "/sim-state";
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
        _exit(127);
    if (keptState)
        execl(V38_DEVICE_PATH, "v38-device", option, "--sim-state", state.c_str(),
              static_cast<char*>(nullptr));
    else if (option[0] != '\0')
        execl(V38_DEVICE_PATH, "v38-device", option, static_cast<char*>(nullptr));
    else
        execl(V38_DEVICE_PATH, "v38-device", static_cast<char*>(nullptr));
    _exit(127);
}

// still: the profiles' lighting set to a still effect first, so nothing changes; otherwise the
// factory profiles' moving effects run.
void BM_IdleWindowWakeups(benchmark::State& state, const char* option, bool still) {
    char folder[] = "/tmp/v38-idle-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    if (still)
        for (const char* kind : {"keyboard", "mouse"})
            setLighting(folder, kind, "3");
    for (auto _ : state) {
        const pid_t pid = startWindow(option, folder, still);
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

BENCHMARK_CAPTURE(BM_IdleWindowWakeups, every_virtual_device_still_lighting, "--simulate", true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, every_virtual_device_factory_lighting, "--simulate", false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, mouse_on_its_receiver_still_lighting, "--simulate=mouse-receiver",
                  true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, machine_devices_only, "", false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

#endif // V38_DEVICE_PATH && V38_CTL_PATH
