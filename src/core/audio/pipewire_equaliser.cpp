/*
 * Runs the headset equaliser through a PipeWireSession. Each public call takes mutex_, then
 * syncLocked checks once with the daemon, by a pw-dump, for a chain left by an earlier run. After
 * that the call starts a filter-chain host from a written configuration, stops it, or sends one
 * band's gain as Props. enabled_ and bands_ stay unknown until this run sets them or finds a
 * running chain. Every failure leaves its cause in reason_. The Locked helpers expect mutex_ to be
 * held.
 */
#include "core/audio/pipewire_equaliser.h"

#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "core/profiles/json_file.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>

namespace v38 {
namespace {

// setBand clamps into this range, so a value of 35 is stored and sent as 20.
constexpr int32_t kBandMin = -20;
constexpr int32_t kBandMax = 20;
// The host is up within a fraction of a second; a daemon under load gets a few seconds.
constexpr auto kStartWait = std::chrono::milliseconds(4000);
// At most about a hundred pauses fit in kStartWait, and each dump in between adds its own time.
constexpr auto kStartPoll = std::chrono::milliseconds(40);

} // namespace

PipeWireEqualiser::PipeWireEqualiser(std::unique_ptr<PipeWireSession> session, std::string stateFolder,
                                     EqualiserSinkIdentity identity)
    : session_(std::move(session)), stateFolder_(std::move(stateFolder)), identity_(identity) {}

// A kept chain leaves both the host and its pid file in place, so the next run's syncLocked can
// take them over.
PipeWireEqualiser::~PipeWireEqualiser() {
    std::lock_guard guard(mutex_);
    if (running_ && !keptAtExit_)
        stopLocked();
}

void PipeWireEqualiser::setKeptAtExit(bool keep) {
    std::lock_guard guard(mutex_);
    keptAtExit_ = keep;
}

void PipeWireEqualiser::setIdentity(const EqualiserSinkIdentity& identity) {
    std::lock_guard guard(mutex_);
    identity_ = identity;
}

std::string PipeWireEqualiser::reason() const {
    std::lock_guard guard(mutex_);
    return reason_;
}

// Maps a session status to a result code and sets reason_ to match. Only Ok clears reason_.
// Cancelled counts as kFailed, not kUnavailable, and Failed falls through to the general message.
int PipeWireEqualiser::unavailable(PipeWireStatus status) {
    switch (status) {
    case PipeWireStatus::Ok:
        reason_.clear();
        return kApplied;
    case PipeWireStatus::NoDaemon:
        reason_ = "no PipeWire daemon answers";
        return kUnavailable;
    case PipeWireStatus::NotInstalled:
        reason_ = "the PipeWire tools are not installed";
        return kUnavailable;
    case PipeWireStatus::Cancelled:
        reason_ = "cancelled";
        return kFailed;
    case PipeWireStatus::Failed:
        break;
    }
    reason_ = "PipeWire did not answer";
    return kFailed;
}

// Looks once for a chain an earlier run left: taken over when it feeds the headset's sink, stopped
// when the headset now has another sink.
int PipeWireEqualiser::syncLocked() {
    // synced_ is set only after a dump that parses, so a failed attempt is retried on the next
    // call.
    if (synced_)
        return kApplied;
    std::string text;
    Json::Value dump;
    if (int result = unavailable(session_->dump(text)); result != kApplied)
        return result;
    if (!parseJsonText(text, dump)) {
        reason_ = "PipeWire's object list did not parse";
        return kFailed;
    }
    synced_ = true;
    std::array<int32_t, kEqBandCount> bands{};
    std::string target;
    if (!findEqualiserChain(dump, bands, target))
        return kApplied;
    std::string pidText;
    // If the pid file is missing or unreadable, pid_ stays -1, or becomes 0 when atoi finds no
    // number. stopLocked then only removes the file and cannot signal the host.
    if (readFileCapped(pidPath(), 32, pidText) == FileReadStatus::Ok)
        pid_ = std::atoi(pidText.c_str());
    running_ = true;
    // When the headset has no sink, findHeadsetSink gives "", which differs from any found target,
    // so the old chain is stopped.
    if (target != findHeadsetSink(dump, identity_)) {
        stopLocked();
        return kApplied;
    }
    enabled_ = true;
    for (size_t b = 0; b < kEqBandCount; ++b)
        bands_[b] = bands[b];
    return kApplied;
}

int PipeWireEqualiser::startLocked() {
    std::string text;
    Json::Value dump;
    if (int result = unavailable(session_->dump(text)); result != kApplied)
        return result;
    // A dump that does not parse is treated the same as a dump with no headset sink.
    const std::string sink = parseJsonText(text, dump) ? findHeadsetSink(dump, identity_) : std::string();
    if (sink.empty()) {
        reason_ = "PipeWire has no sink of the headset";
        return kUnavailable;
    }
    std::array<int32_t, kEqBandCount> bands{};
    // Bands never given go into the configuration as 0.
    for (size_t b = 0; b < kEqBandCount; ++b)
        bands[b] = bands_[b].value_or(0);
    std::string error;
    // An empty stateFolder_ would make configPath "/equaliser.conf", so it is rejected before any
    // write.
    if (stateFolder_.empty() ||
        !writeFileAtomically(configPath(), equaliserChainConfig(sink, bands), &error)) {
        reason_ =
            "cannot write the equaliser's configuration: " + (stateFolder_.empty() ? "no folder" : error);
        return kFailed;
    }
    const auto started = std::chrono::steady_clock::now();
    pid_ = session_->startChain(configPath());
    if (pid_ <= 0) {
        reason_ = "cannot start the equaliser";
        return kFailed;
    }
    running_ = true;
    // A failed write is ignored here, because only a later run's takeover reads this file.
    writeFileAtomically(pidPath(), std::to_string(pid_) + "\n");
    // Repeats the dump until the chain's node appears. The host is stopped if it exits, if
    // kStartWait passes, or if a pause is cancelled.
    for (;;) {
        std::array<int32_t, kEqBandCount> found{};
        std::string foundTarget;
        if (session_->dump(text) == PipeWireStatus::Ok && parseJsonText(text, dump) &&
            findEqualiserChain(dump, found, foundTarget))
            break;
        if (!session_->chainRunning(pid_) || std::chrono::steady_clock::now() - started > kStartWait ||
            !session_->pause(kStartPoll)) {
            stopLocked();
            reason_ = "the equaliser did not come up in PipeWire";
            return kFailed;
        }
    }
    debugOutput("pipewire: equaliser up in " +
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - started)
                                   .count()) +
                " ms");
    enabled_ = true;
    reason_.clear();
    return kApplied;
}

void PipeWireEqualiser::stopLocked() {
    if (pid_ > 0)
        session_->stopChain(pid_, configPath());
    removeFile(pidPath());
    pid_ = -1;
    running_ = false;
}

int PipeWireEqualiser::setEnabled(bool on) {
    std::lock_guard guard(mutex_);
    if (int result = syncLocked(); result != kApplied)
        return result;
    if (running_ && pid_ > 0 && !session_->chainRunning(pid_))
        running_ = false; // the host ended by itself (the daemon restarted): start it again
    if (!on) {
        if (running_)
            stopLocked();
        enabled_ = false;
        reason_.clear();
        return kApplied;
    }
    if (running_) {
        enabled_ = true;
        reason_.clear();
        return kApplied;
    }
    return startLocked();
}

int PipeWireEqualiser::setBand(int band, int32_t value) {
    if (band < 0 || band >= static_cast<int>(kEqBandCount))
        return kFailed;
    std::lock_guard guard(mutex_);
    if (int result = syncLocked(); result != kApplied)
        return result;
    const auto index = static_cast<size_t>(band);
    const int32_t clamped = std::clamp(value, kBandMin, kBandMax);
    // A nullopt band never equals clamped, so a band that is still unknown is always stored or
    // sent.
    if (!running_ || bands_[index] == clamped) {
        bands_[index] = clamped;
        reason_.clear();
        return kApplied;
    }
    // Only the changed band carries a value. The mask limits the Props to that band: band 3 gives
    // mask 0x8, so the zeros in the other entries are not applied.
    std::array<int32_t, kEqBandCount> bands{};
    bands[index] = clamped;
    const int result =
        unavailable(session_->setProps(kEqualiserNodeName, equaliserGainsProps(bands, 1u << index)));
    // The band is stored only after the daemon accepts it, so readBand reports the gain that is
    // actually running.
    if (result == kApplied)
        bands_[index] = clamped;
    return result;
}

int PipeWireEqualiser::readEnabled(bool& on) {
    std::lock_guard guard(mutex_);
    if (int result = syncLocked(); result != kApplied)
        return result;
    // enabled_ stays unknown until this run sets it or syncLocked takes over a chain.
    if (!enabled_)
        return kFailed;
    on = *enabled_;
    return kApplied;
}

int PipeWireEqualiser::readBand(int band, int32_t& value) {
    if (band < 0 || band >= static_cast<int>(kEqBandCount))
        return kFailed;
    std::lock_guard guard(mutex_);
    if (int result = syncLocked(); result != kApplied)
        return result;
    const std::optional<int32_t>& known = bands_[static_cast<size_t>(band)];
    if (!known)
        return kFailed;
    value = *known;
    return kApplied;
}

} // namespace v38
