#include "core/audio/pipewire_session.h"

#include "core/platform/debug_log.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace v38 {
namespace {

using Clock = std::chrono::steady_clock;

// pw-dump of a desktop session is a few hundred kilobytes; more than this is not a daemon we serve.
constexpr size_t kMaxDumpBytes = 16u << 20;
constexpr size_t kMaxToolOutput = 64u << 10;

// Starts argv[0] from PATH with standard input from /dev/null and standard output and error into
// outFd (or /dev/null when -1), no other descriptor, an empty signal mask and the default actions of
// the signals that stop it (a worker thread's mask must not make the host deaf to SIGTERM). A host
// started in its own session keeps running when the terminal that started the program closes.
// -1 with missing set when the tool is not installed.
pid_t spawn(const char* const* argv, int outFd, bool ownSession, bool& missing) {
    missing = false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    for (int fd : {1, 2}) {
        if (outFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, outFd, fd);
        else
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, stopping;
    sigemptyset(&none);
    sigemptyset(&stopping);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&stopping, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &stopping);
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                             (ownSession ? POSIX_SPAWN_SETSID : 0)));
    pid_t pid = -1;
    const int error =
        ::posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    missing = error == ENOENT;
    return error == 0 ? pid : -1;
}

bool processGone(pid_t pid) {
    int status = 0;
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid)
        return true;
    if (reaped == 0)
        return false;
    // Not our child (a host an earlier run of the program started): it is gone when it cannot be
    // signalled.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

int exitStatusOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool commandLineNames(pid_t pid, const std::string& text) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string line(4096, '\0');
    file.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return !text.empty() && line.find(text) != std::string::npos;
}

} // namespace

ProcessPipeWireSession::ProcessPipeWireSession(std::chrono::milliseconds timeout)
    : timeout_(timeout), cancelFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ProcessPipeWireSession::~ProcessPipeWireSession() {
    if (cancelFd_ >= 0)
        ::close(cancelFd_);
}

void ProcessPipeWireSession::cancel() {
    const uint64_t one = 1;
    if (cancelFd_ >= 0)
        (void)!::write(cancelFd_, &one, sizeof one);
}

PipeWireStatus ProcessPipeWireSession::waitReadable(int fd, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return PipeWireStatus::Failed;
        pollfd fds[2] = {{fd, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
        const int ready = ::poll(fds, fd >= 0 ? 2 : 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return PipeWireStatus::Failed;
        if (fds[1].revents & POLLIN)
            return PipeWireStatus::Cancelled;
        if (fds[0].revents)
            return PipeWireStatus::Ok;
    }
}

bool ProcessPipeWireSession::pause(std::chrono::milliseconds delay) {
    pollfd fd{cancelFd_, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&fd, 1, static_cast<int>(delay.count()))) < 0 && errno == EINTR) {
    }
    return ready == 0;
}

int ProcessPipeWireSession::run(const char* const* argv, std::string& output, size_t maxOutput,
                                PipeWireStatus& status) {
    output.clear();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        status = PipeWireStatus::Failed;
        return -1;
    }
    bool missing = false;
    const pid_t pid = spawn(argv, pipeFds[1], false, missing);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        status = missing ? PipeWireStatus::NotInstalled : PipeWireStatus::Failed;
        return -1;
    }
    const Clock::time_point deadline = Clock::now() + timeout_;
    status = PipeWireStatus::Ok;
    char buffer[65536];
    for (;;) {
        status = waitReadable(pipeFds[0], deadline);
        if (status != PipeWireStatus::Ok)
            break;
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (output.size() + static_cast<size_t>(got) > maxOutput) {
            status = PipeWireStatus::Failed;
            break;
        }
        output.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    if (status != PipeWireStatus::Ok) {
        // A tool that hangs or floods is of no use; it holds nothing worth a clean stop.
        ::kill(pid, SIGKILL);
        exitStatusOf(pid);
        debugOutput(std::string("pipewire: ") + argv[0] + " did not end in time");
        return -1;
    }
    return exitStatusOf(pid);
}

PipeWireStatus ProcessPipeWireSession::dump(std::string& json) {
    const char* argv[] = {"pw-dump", nullptr};
    PipeWireStatus status = PipeWireStatus::Ok;
    const int exitStatus = run(argv, json, kMaxDumpBytes, status);
    if (status != PipeWireStatus::Ok)
        return status;
    if (exitStatus != 0)
        return json.find("connect") != std::string::npos ? PipeWireStatus::NoDaemon : PipeWireStatus::Failed;
    return PipeWireStatus::Ok;
}

PipeWireStatus ProcessPipeWireSession::setProps(const std::string& nodeName, const std::string& pod) {
    const char* argv[] = {"pw-cli", "set-param", nodeName.c_str(), "Props", pod.c_str(), nullptr};
    std::string output;
    PipeWireStatus status = PipeWireStatus::Ok;
    run(argv, output, kMaxToolOutput, status);
    if (status != PipeWireStatus::Ok)
        return status;
    // pw-cli ends with status 0 after most errors; its text tells.
    if (output.find("Error") != std::string::npos) {
        debugOutput("pipewire: " + output.substr(0, 200));
        return output.find("connect") != std::string::npos ? PipeWireStatus::NoDaemon
                                                           : PipeWireStatus::Failed;
    }
    return PipeWireStatus::Ok;
}

int ProcessPipeWireSession::startChain(const std::string& configPath) {
    const char* argv[] = {"pipewire", "-c", configPath.c_str(), nullptr};
    bool missing = false;
    const pid_t pid = spawn(argv, -1, true, missing);
    if (missing)
        debugOutput("pipewire: the pipewire program is not installed");
    return pid > 0 ? static_cast<int>(pid) : -1;
}

bool ProcessPipeWireSession::chainRunning(int pid) {
    return pid > 0 && !processGone(pid);
}

bool ProcessPipeWireSession::stopChain(int pid, const std::string& configPath) {
    if (pid <= 0 || processGone(pid))
        return true;
    if (!commandLineNames(pid, configPath))
        return true; // the id now names another program: ours is gone
    // The host ends cleanly on SIGTERM: its streams leave the graph and the daemon relinks the players.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    ::kill(pid, SIGTERM);
    const Clock::time_point deadline = Clock::now() + timeout_;
    while (!processGone(pid)) {
        if (Clock::now() >= deadline) {
            debugOutput("pipewire: the equaliser host " + std::to_string(pid) + " did not end in time");
            break;
        }
        if (pidFd >= 0) {
            if (waitReadable(pidFd, deadline) == PipeWireStatus::Cancelled)
                break;
        } else if (!pause(std::chrono::milliseconds(20))) {
            break;
        }
    }
    if (pidFd >= 0)
        ::close(pidFd);
    return processGone(pid);
}

} // namespace v38
