// PipeWireEqualiser: the headset's ten-band equaliser as a PipeWire filter chain in front of the
// headset's playback sink. Turning it on starts a filter-chain host whose sink feeds ten peaking
// filters and then the headset; band changes go to the running chain as control values, without
// tearing it down; turning it off, or the end of the program, stops the host. A chain that an
// earlier run left running (v38ctl keeps it, so the setting it reports stays in effect) is found by
// its node name and taken over.
#pragma once

#include "core/audio/equaliser_chain.h"
#include "core/audio/pipewire_session.h"
#include "core/profiles/profile_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace v38 {

class PipeWireEqualiser {
public:
    static constexpr int kApplied = 1;
    static constexpr int kFailed = 0;       // PipeWire answered but the change did not take
    static constexpr int kUnavailable = -2; // no PipeWire, or no sink of the headset

    // stateFolder holds the host's configuration and process id (a folder only this user can enter).
    PipeWireEqualiser(std::unique_ptr<PipeWireSession> session, std::string stateFolder,
                      EqualiserSinkIdentity identity);
    // Stops the chain unless it is kept at exit.
    ~PipeWireEqualiser();
    PipeWireEqualiser(const PipeWireEqualiser&) = delete;
    PipeWireEqualiser& operator=(const PipeWireEqualiser&) = delete;

    void setKeptAtExit(bool keep);
    void setIdentity(const EqualiserSinkIdentity& identity);

    // On: the chain runs with the bands known (0 for bands not given yet). Off: no chain.
    int setEnabled(bool on);
    // A band's value; applied at once when the chain runs, else kept for when it starts.
    int setBand(int band, int32_t value);
    // Whether the equaliser is on, once this run has set it or found a chain; kFailed when unknown.
    int readEnabled(bool& on);
    // A band's value, once set or read from a running chain; kFailed when unknown.
    int readBand(int band, int32_t& value);

    // Ends the wait of a change in progress at once (the program is closing); any thread may call it.
    void cancel() { session_->cancel(); }

    // Why the last change or read was not applied; "" after success.
    std::string reason() const;

private:
    int syncLocked();
    int startLocked();
    void stopLocked();
    int unavailable(PipeWireStatus status);
    std::string configPath() const { return stateFolder_ + "/equaliser.conf"; }
    std::string pidPath() const { return stateFolder_ + "/equaliser.pid"; }

    mutable std::mutex mutex_;
    std::unique_ptr<PipeWireSession> session_;
    std::string stateFolder_;
    EqualiserSinkIdentity identity_;
    bool keptAtExit_ = false;
    bool synced_ = false;
    std::optional<bool> enabled_;
    bool running_ = false;
    int pid_ = -1;
    std::array<std::optional<int32_t>, kEqBandCount> bands_{};
    std::string reason_;
};

} // namespace v38
