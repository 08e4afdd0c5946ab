// PipeWireSession: the few things the headset's equaliser asks of a PipeWire daemon. The equaliser's
// logic talks to this seam only, so it is tested with a recording fake; ProcessPipeWireSession does
// the real work through PipeWire's own command-line tools (pw-dump, pw-cli) and a filter-chain host
// (pipewire -c FILE) that the program starts and stops.
#pragma once

#include <chrono>
#include <string>

namespace v38 {

enum class PipeWireStatus {
    Ok,
    NoDaemon,     // no daemon answers on this session's runtime folder
    NotInstalled, // the PipeWire tools are missing
    Failed,       // the daemon answered with an error, or a tool did not end in time
    Cancelled,
};

class PipeWireSession {
public:
    virtual ~PipeWireSession() = default;

    // The daemon's objects as pw-dump's JSON text.
    virtual PipeWireStatus dump(std::string& json) = 0;
    // Sets the Props of the node named nodeName to pod (pw-cli's SPA text form).
    virtual PipeWireStatus setProps(const std::string& nodeName, const std::string& pod) = 0;
    // Starts a filter-chain host from the config file; its process id (> 0), or -1.
    virtual int startChain(const std::string& configPath) = 0;
    // Whether the host with this id still runs.
    virtual bool chainRunning(int pid) = 0;
    // Asks the host to end (SIGTERM) and waits for it, bounded. A process whose command line does not
    // name configPath is left alone, so a stale id never stops an unrelated program. True when the
    // host is gone.
    virtual bool stopChain(int pid, const std::string& configPath) = 0;
    // Waits for up to delay; false when cancelled.
    virtual bool pause(std::chrono::milliseconds delay) = 0;
    // Ends every wait in progress and makes later ones return at once (the program is closing); any
    // thread may call it. A host asked to stop afterwards still gets its SIGTERM.
    virtual void cancel() {}
};

class ProcessPipeWireSession : public PipeWireSession {
public:
    // Every tool run and every stop waits at most timeout.
    explicit ProcessPipeWireSession(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    ~ProcessPipeWireSession() override;
    ProcessPipeWireSession(const ProcessPipeWireSession&) = delete;
    ProcessPipeWireSession& operator=(const ProcessPipeWireSession&) = delete;

    PipeWireStatus dump(std::string& json) override;
    PipeWireStatus setProps(const std::string& nodeName, const std::string& pod) override;
    int startChain(const std::string& configPath) override;
    bool chainRunning(int pid) override;
    bool stopChain(int pid, const std::string& configPath) override;
    bool pause(std::chrono::milliseconds delay) override;

    void cancel() override;

private:
    // Runs a tool, its standard output and error into output (capped); exit status or -1.
    int run(const char* const* argv, std::string& output, size_t maxOutput, PipeWireStatus& status);
    // Waits until fd is readable, the deadline passes or the session is cancelled.
    PipeWireStatus waitReadable(int fd, std::chrono::steady_clock::time_point deadline);

    std::chrono::milliseconds timeout_;
    int cancelFd_ = -1;
};

} // namespace v38
