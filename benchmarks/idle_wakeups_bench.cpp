// Wake-ups of the window when nothing changes: the program is started as a user starts it (drawn
// offscreen, with its own home folder), left to settle, and then the voluntary context switches of
// all its threads are counted; each is a wake-up after a wait. Reported as wake-ups per second.
#include <benchmark/benchmark.h>

#ifdef V38_DEVICE_PATH

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

pid_t startWindow(std::vector<const char*> options, const std::string& home) {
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
    std::vector<char*> argv{const_cast<char*>("v38-device")};
    for (const char* option : options)
        if (option[0] != '\0')
            argv.push_back(const_cast<char*>(option));
    argv.push_back(nullptr);
    execv(V38_DEVICE_PATH, argv.data());
    _exit(127);
}

// User plus system processor time of the process so far, in clock ticks; -1 when it has ended.
long long processorTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // Fields after the command name (which may hold spaces): state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::atoll(field.c_str());
        if (number == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

void BM_IdleWindowWakeups(benchmark::State& state, const char* option) {
    char folder[] = "/tmp/v38-idle-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        const pid_t pid = startWindow({option}, folder);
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

// The whole program's processor use, in percent of one core, while it runs as a user leaves it.
void BM_WindowProcessorUse(benchmark::State& state, const char* devices, const char* hidden) {
    char folder[] = "/tmp/v38-cpu-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        const pid_t pid = startWindow({devices, hidden}, folder);
        std::this_thread::sleep_for(kSettle);
        const long long before = processorTicks(pid);
        std::this_thread::sleep_for(kSample);
        const long long after = processorTicks(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (before < 0 || after < 0) {
            state.SkipWithError("the window did not stay up");
            break;
        }
        state.counters["cpu_percent"] =
            100.0 * static_cast<double>(after - before) / ticksPerSecond / kSample.count();
    }
    std::system((std::string("rm -rf ") + folder).c_str());
}

// Per thread name: processor ticks (user plus system) and voluntary context switches so far. Threads
// of one name (Qt's, the input readers of two routes) are added up.
struct ThreadUse {
    long long ticks = 0;
    long long wakeups = 0;
};
std::map<std::string, ThreadUse> threadUse(pid_t pid) {
    std::map<std::string, ThreadUse> use;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return use;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::string name;
        std::ifstream comm(task + "/comm");
        if (!std::getline(comm, name))
            continue;
        ThreadUse& sum = use[name];
        std::ifstream stat(task + "/stat");
        std::string text;
        if (std::getline(stat, text)) {
            std::istringstream fields(text.substr(text.rfind(')') + 2));
            std::string field;
            for (int number = 3; number <= 15 && fields >> field; ++number)
                if (number == 14 || number == 15)
                    sum.ticks += std::atoll(field.c_str());
        }
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sum.wakeups += std::atoll(line.c_str() + line.find(':') + 1);
    }
    closedir(dir);
    return use;
}

// Processor use (percent of one core) and wake-ups a second of each named thread of the program with
// the default virtual set, shown or in the tray: who costs what.
void BM_ThreadUse(benchmark::State& state, const char* hidden) {
    char folder[] = "/tmp/v38-threads-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        const pid_t pid = startWindow({"--simulate", hidden}, folder);
        std::this_thread::sleep_for(kSettle);
        const std::map<std::string, ThreadUse> before = threadUse(pid);
        std::this_thread::sleep_for(kSample);
        const std::map<std::string, ThreadUse> after = threadUse(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (before.empty() || after.empty()) {
            state.SkipWithError("the window did not stay up");
            break;
        }
        for (const auto& [name, now] : after) {
            const auto was = before.find(name);
            const ThreadUse start = was == before.end() ? ThreadUse{} : was->second;
            const double cpu =
                100.0 * static_cast<double>(now.ticks - start.ticks) / ticksPerSecond / kSample.count();
            const double wakeups = static_cast<double>(now.wakeups - start.wakeups) / kSample.count();
            if (cpu > 0 || wakeups > 0) {
                state.counters[name + " cpu%"] = cpu;
                state.counters[name + " wakeups/s"] = wakeups;
            }
        }
    }
    std::system((std::string("rm -rf ") + folder).c_str());
}

} // namespace

BENCHMARK_CAPTURE(BM_ThreadUse, every_virtual_device_shown, "")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ThreadUse, every_virtual_device_in_the_tray, "--hidden")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The factory profiles of the keyboard and the mouse run moving effects: the window paints the
// preview of both at display rate and their frames stream to the devices.
BENCHMARK_CAPTURE(BM_WindowProcessorUse, keyboard_and_mouse_shown, "--simulate=keyboard,mouse", "")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// Hidden in the tray the previews stop; the frames still stream.
BENCHMARK_CAPTURE(BM_WindowProcessorUse, keyboard_and_mouse_in_the_tray, "--simulate=keyboard,mouse",
                  "--hidden")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The keyboard's, the mouse's and the mouse pad's factory profiles run moving effects: their frames
// are changes.
BENCHMARK_CAPTURE(BM_IdleWindowWakeups, every_virtual_device, "--simulate")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// The headset alone: its factory profile runs an effect too now that its family object exists.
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
