/*
 * Builds and reads the PipeWire filter chain that applies the headset's equaliser.
 * equaliserChainConfig writes a configuration with one peaking biquad per band linked in series.
 * Its capture side is an Audio/Sink named kEqualiserNodeName, and its playback side targets the
 * headset's sink. equaliserGainsProps builds a gain update for selected bands. findHeadsetSink and
 * findEqualiserChain read a JSON array of PipeWire objects to find the sink to target, or to
 * recover a running chain's target and gains. Band values are integer steps, limited to ±20 and
 * worth 0.6 dB each.
 */
#include "core/audio/equaliser_chain.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace v38 {
namespace {

// Twenty steps either way give a gain of -12 to +12 dB.
constexpr double kDbPerStep = 0.6;
constexpr int32_t kBandMin = -20;
constexpr int32_t kBandMax = 20;

// Node names are 1-based, so band 0 is "eq_band_1". The config links and the gain keys must build
// names the same way.
std::string bandNode(size_t band) {
    return "eq_band_" + std::to_string(band + 1);
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Node names go into the configuration between quotes: only plain characters are taken.
bool safeNodeName(const std::string& name) {
    // At most 200 characters, with no quotes, spaces or backslashes, so the name cannot end the
    // quoted string it is written into.
    return !name.empty() && name.size() <= 200 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c == '+' || c == '@';
    });
}

// Non-objects, missing members and JSON null all give nullptr, so callers only test for null.
const Json::Value* member(const Json::Value& object, const char* name) {
    if (!object.isObject())
        return nullptr;
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found && !found->isNull() ? found : nullptr;
}

// A node property as a number: pw-dump writes numbers for some, strings ("7", "0x0c76") for others.
std::optional<long> numberProperty(const Json::Value& props, const char* name) {
    // Integers are accepted from 0 to 0xFFFFFF. Strings of up to 16 characters are parsed with
    // base 0, so "0x0c76" is read as hex. Trailing text, negative values and overflow are refused.
    const Json::Value* value = member(props, name);
    if (!value)
        return std::nullopt;
    if (value->isIntegral())
        return value->asLargestInt() >= 0 && value->asLargestInt() <= 0xFFFFFF
                   ? std::optional<long>(static_cast<long>(value->asLargestInt()))
                   : std::nullopt;
    if (!value->isString() || value->asString().empty() || value->asString().size() > 16)
        return std::nullopt;
    const std::string text = value->asString();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 0);
    return errno == 0 && *end == '\0' && parsed >= 0 ? std::optional<long>(parsed) : std::nullopt;
}

std::string stringProperty(const Json::Value& props, const char* name) {
    const Json::Value* value = member(props, name);
    return value && value->isString() ? value->asString() : std::string();
}

// The props of every node in the dump, with the node's Props parameters.
template <typename Visit>
void forEachNode(const Json::Value& dump, Visit visit) {
    // A dump that is not an array visits nothing. Only Node objects with info and an object props
    // are visited. When params is missing, a null value is passed instead, and member() finds
    // nothing in it.
    if (!dump.isArray())
        return;
    for (const Json::Value& object : dump) {
        const Json::Value* type = member(object, "type");
        const Json::Value* info = member(object, "info");
        if (!type || !type->isString() || type->asString() != "PipeWire:Interface:Node" || !info)
            continue;
        const Json::Value* props = member(*info, "props");
        const Json::Value* params = member(*info, "params");
        static const Json::Value kNone;
        if (props && props->isObject())
            visit(*props, params ? *params : kNone);
    }
}

} // namespace

double equaliserGainDb(int32_t value) {
    return std::clamp(value, kBandMin, kBandMax) * kDbPerStep;
}

// Rounds to the nearest step and then limits it: 3.0 dB gives 5, and -15 dB gives -25, which is
// limited to -20. NaN and infinities give 0.
int32_t equaliserBandValue(double gainDb) {
    if (!std::isfinite(gainDb))
        return 0;
    return static_cast<int32_t>(std::clamp<long>(std::lround(gainDb / kDbPerStep), kBandMin, kBandMax));
}

// Each band gets its frequency, Q and gain. Band b's output is linked to band b+1's input, so the
// bands form one series with one link fewer than there are bands. targetNode is written between
// quotes without escaping, which is why findHeadsetSink returns only names that safeNodeName
// accepts.
std::string equaliserChainConfig(const std::string& targetNode,
                                 const std::array<int32_t, kEqBandCount>& bands) {
    std::string nodes, links;
    for (size_t b = 0; b < kEqBandCount; ++b) {
        nodes += "                    { type = builtin name = " + bandNode(b) +
                 " label = bq_peaking control = { \"Freq\" = " + number(kEqualiserFrequencies[b]) +
                 " \"Q\" = " + number(kEqualiserQ) + " \"Gain\" = " + number(equaliserGainDb(bands[b])) +
                 " } }\n";
        if (b + 1 < kEqBandCount)
            links += "                    { output = \"" + bandNode(b) + ":Out\" input = \"" +
                     bandNode(b + 1) + ":In\" }\n";
    }
    const std::string name = kEqualiserNodeName;
    return "# Written by V38 Device: the headset's equaliser. Replaced whenever it starts.\n"
           "context.properties = { log.level = 0 }\n"
           "context.spa-libs = {\n"
           "    audio.convert.* = audioconvert/libspa-audioconvert\n"
           "    support.* = support/libspa-support\n"
           "}\n"
           "context.modules = [\n"
           "    { name = libpipewire-module-rt flags = [ ifexists nofail ] }\n"
           "    { name = libpipewire-module-protocol-native }\n"
           "    { name = libpipewire-module-client-node }\n"
           "    { name = libpipewire-module-adapter }\n"
           "    { name = libpipewire-module-filter-chain\n"
           "        args = {\n"
           "            node.description = \"V38 headset equaliser\"\n"
           "            media.name = \"V38 headset equaliser\"\n"
           "            filter.graph = {\n"
           "                nodes = [\n" +
           nodes +
           "                ]\n"
           "                links = [\n" +
           links +
           "                ]\n"
           "            }\n"
           "            audio.channels = 2\n"
           "            audio.position = [ FL FR ]\n"
           "            capture.props = {\n"
           "                node.name = \"" +
           name +
           "\"\n"
           "                media.class = Audio/Sink\n"
           "                v38.equaliser.target = \"" +
           targetNode +
           "\"\n"
           "            }\n"
           "            playback.props = {\n"
           "                node.name = \"" +
           name +
           ".output\"\n"
           "                node.passive = true\n"
           "                node.target = \"" +
           targetNode +
           "\"\n"
           "                target.object = \"" +
           targetNode +
           "\"\n"
           "            }\n"
           "        }\n"
           "    }\n"
           "]\n";
}

// Bit b of bandMask selects band b. For example, mask 0b101 sets eq_band_1 and eq_band_3, and mask
// 0 gives "{ params = [ ] }".
std::string equaliserGainsProps(const std::array<int32_t, kEqBandCount>& bands, unsigned bandMask) {
    std::string text = "{ params = [";
    for (size_t b = 0; b < kEqBandCount; ++b)
        if (bandMask & (1u << b))
            text += " \"" + bandNode(b) + ":Gain\" " + number(equaliserGainDb(bands[b]));
    return text + " ] }";
}

// A sink matching the ALSA card, through either card key, beats any vendor and product match;
// within each kind, the first sink found wins. The chain's own sink is skipped, so the chain never
// targets itself. An alsaCard below 0 turns off the card match, and a vendorId of 0 turns off the
// USB match. Empty when nothing matches.
std::string findHeadsetSink(const Json::Value& dump, const EqualiserSinkIdentity& identity) {
    std::string byCard, byUsb;
    forEachNode(dump, [&](const Json::Value& props, const Json::Value&) {
        const std::string name = stringProperty(props, "node.name");
        if (stringProperty(props, "media.class") != "Audio/Sink" || !safeNodeName(name) ||
            name == kEqualiserNodeName)
            return;
        for (const char* key : {"alsa.card", "api.alsa.pcm.card"}) {
            const std::optional<long> card = numberProperty(props, key);
            if (byCard.empty() && identity.alsaCard >= 0 && card && *card == identity.alsaCard)
                byCard = name;
        }
        const std::optional<long> vendor = numberProperty(props, "device.vendor.id");
        const std::optional<long> product = numberProperty(props, "device.product.id");
        if (byUsb.empty() && identity.vendorId != 0 && vendor && product && *vendor == identity.vendorId &&
            *product == identity.productId)
            byUsb = name;
    });
    return byCard.empty() ? byUsb : byCard;
}

// Only the first node named kEqualiserNodeName is read. Its bands are zeroed, then its Props
// params are read as flat key-value pairs. Non-string keys, non-numeric values and an odd last
// element are ignored. The result is true even when no gain was found.
bool findEqualiserChain(const Json::Value& dump, std::array<int32_t, kEqBandCount>& bands,
                        std::string& target) {
    bool found = false;
    forEachNode(dump, [&](const Json::Value& props, const Json::Value& params) {
        if (found || stringProperty(props, "node.name") != kEqualiserNodeName)
            return;
        found = true;
        target = stringProperty(props, "v38.equaliser.target");
        bands.fill(0);
        const Json::Value* propsParams = member(params, "Props");
        if (!propsParams || !propsParams->isArray())
            return;
        for (const Json::Value& entry : *propsParams) {
            const Json::Value* list = member(entry, "params");
            if (!list || !list->isArray())
                continue;
            for (Json::ArrayIndex i = 0; i + 1 < list->size(); i += 2) {
                const Json::Value& key = (*list)[i];
                const Json::Value& value = (*list)[i + 1];
                if (!key.isString() || !value.isNumeric())
                    continue;
                for (size_t b = 0; b < kEqBandCount; ++b)
                    if (key.asString() == bandNode(b) + ":Gain")
                        bands[b] = equaliserBandValue(value.asDouble());
            }
        }
    });
    return found;
}

// XDG_RUNTIME_DIR is used only when it is an absolute path; otherwise the folder goes under /tmp,
// named with the user id. An existing folder is accepted. lstat does not follow a symbolic link,
// so a link in that place fails the directory test. Empty text on any failure.
std::string equaliserStateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime == '/' ? std::string(runtime) + "/v38-device"
                                                    : "/tmp/v38-device-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    // A folder someone else made (under /tmp) is not ours to write the host's files into.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    return folder;
}

} // namespace v38
