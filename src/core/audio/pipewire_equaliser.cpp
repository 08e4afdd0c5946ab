#include "core/audio/pipewire_equaliser.h"

#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "core/profiles/json_file.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace v38 {
namespace {

constexpr double kDbPerStep = 0.6;
constexpr int32_t kBandMin = -20;
constexpr int32_t kBandMax = 20;
// The host is up within a fraction of a second; a daemon under load gets a few seconds.
constexpr auto kStartWait = std::chrono::milliseconds(4000);
constexpr auto kStartPoll = std::chrono::milliseconds(40);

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
    return !name.empty() && name.size() <= 200 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c == '+' || c == '@';
    });
}

const Json::Value* member(const Json::Value& object, const char* name) {
    if (!object.isObject())
        return nullptr;
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found && !found->isNull() ? found : nullptr;
}

// A node property as a number: pw-dump writes numbers for some, strings ("7", "0x0c76") for others.
std::optional<long> numberProperty(const Json::Value& props, const char* name) {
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

int32_t equaliserBandValue(double gainDb) {
    if (!std::isfinite(gainDb))
        return 0;
    return static_cast<int32_t>(std::clamp<long>(std::lround(gainDb / kDbPerStep), kBandMin, kBandMax));
}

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

std::string equaliserGainsProps(const std::array<int32_t, kEqBandCount>& bands, unsigned bandMask) {
    std::string text = "{ params = [";
    for (size_t b = 0; b < kEqBandCount; ++b)
        if (bandMask & (1u << b))
            text += " \"" + bandNode(b) + ":Gain\" " + number(equaliserGainDb(bands[b]));
    return text + " ] }";
}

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

PipeWireEqualiser::PipeWireEqualiser(std::unique_ptr<PipeWireSession> session, std::string stateFolder,
                                     EqualiserSinkIdentity identity)
    : session_(std::move(session)), stateFolder_(std::move(stateFolder)), identity_(identity) {}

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
    if (readFileCapped(pidPath(), 32, pidText) == FileReadStatus::Ok)
        pid_ = std::atoi(pidText.c_str());
    running_ = true;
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
    const std::string sink = parseJsonText(text, dump) ? findHeadsetSink(dump, identity_) : std::string();
    if (sink.empty()) {
        reason_ = "PipeWire has no sink of the headset";
        return kUnavailable;
    }
    std::array<int32_t, kEqBandCount> bands{};
    for (size_t b = 0; b < kEqBandCount; ++b)
        bands[b] = bands_[b].value_or(0);
    std::string error;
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
    writeFileAtomically(pidPath(), std::to_string(pid_) + "\n");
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
    if (!running_ || bands_[index] == clamped) {
        bands_[index] = clamped;
        reason_.clear();
        return kApplied;
    }
    std::array<int32_t, kEqBandCount> bands{};
    bands[index] = clamped;
    const int result =
        unavailable(session_->setProps(kEqualiserNodeName, equaliserGainsProps(bands, 1u << index)));
    if (result == kApplied)
        bands_[index] = clamped;
    return result;
}

int PipeWireEqualiser::readEnabled(bool& on) {
    std::lock_guard guard(mutex_);
    if (int result = syncLocked(); result != kApplied)
        return result;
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
