// The headset equaliser's filter chain as PipeWire sees it: the band values' gains, the chain host's
// configuration, the control values that change a running chain, and what a pw-dump document says
// about the headset's sink and a running chain.
#pragma once

#include "core/profiles/profile_records.h"

#include <array>
#include <cstdint>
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

// The folder for the host's files: $XDG_RUNTIME_DIR/v38-device, else a private folder under /tmp.
// Created (mode 0700) when missing; "" when it cannot be.
std::string equaliserStateFolder();

} // namespace v38
