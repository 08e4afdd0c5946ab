// PipeWireEqualiser: the headset's ten-band equaliser as a PipeWire filter chain in front of the
// headset's playback sink. Turning it on starts a filter-chain host whose sink feeds ten peaking
// filters and then the headset; band changes go to the running chain as control values, without
// tearing it down; turning it off, or the end of the program, stops the host. A chain that an
// earlier run left running (v38ctl keeps it, so the setting it reports stays in effect) is found by
// its node name and taken over.
#pragma once

#include "core/audio/pipewire_session.h"
#include "core/profiles/profile_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Json {
class Value;
}

namespace v38 {

// Centre frequencies of the ten bands, in Hz.
constexpr std::array<double, kEqBandCount> kEqualiserFrequencies = {31,   62,   125,  250,  500,
                                                                    1000, 2000, 4000, 8000, 16000};
// Quality of each peaking band: about an octave wide, so neighbouring bands overlap smoothly.
constexpr double kEqualiserQ = 1.4;
// Node name of the chain's sink, by which any run of the program finds it.
constexpr const char* kEqualiserNodeName = "v38_headset_equaliser";

// Band values run from -20 to +20; each step is 0.6 dB, so the full range is +-12 dB, the usual span
// of a graphic equaliser, and the loudest preset (+18) stays below +11 dB of boost.
double equaliserGainDb(int32_t value);
// The band value nearest to a gain in dB, within the band range.
int32_t equaliserBandValue(double gainDb);

// The filter-chain host's configuration: a sink named kEqualiserNodeName, ten bq_peaking nodes with
// the bands' gains in a row, the output stream aimed at targetNode.
std::string equaliserChainConfig(const std::string& targetNode,
                                 const std::array<int32_t, kEqBandCount>& bands);
// The Props text that sets the gains of the given bands (all when bandMask is 0x3FF).
std::string equaliserGainsProps(const std::array<int32_t, kEqBandCount>& bands, unsigned bandMask);

// What identifies the headset's sink among the daemon's nodes: its ALSA card (node property
// "alsa.card" or "api.alsa.pcm.card"), else its USB identity ("device.vendor.id", "device.product.id").
struct EqualiserSinkIdentity {
    int alsaCard = -1;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// The node name of the headset's sink in a pw-dump document; "" when there is none. Names that could
// not be written safely into a configuration are ignored.
std::string findHeadsetSink(const Json::Value& dump, const EqualiserSinkIdentity& identity);
// The running chain in a pw-dump document: its band values and its target. False when not there.
bool findEqualiserChain(const Json::Value& dump, std::array<int32_t, kEqBandCount>& bands,
                        std::string& target);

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

// The folder for the host's files: $XDG_RUNTIME_DIR/v38-device, else a private folder under /tmp.
// Created (mode 0700) when missing; "" when it cannot be.
std::string equaliserStateFolder();

} // namespace v38
