// The PipeWire equaliser's logic against a scripted session: the gain mapping, the host's
// configuration, the choice of the headset's sink, and what it asks of PipeWire when the equaliser
// is turned on, changed and off, or when PipeWire is missing. The headset's audio state follows.
#include "core/audio/pipewire_equaliser.h"
#include "core/audio/virtual_audio_conf_lib.h"
#include "core/devices/headset/headset_audio.h"
#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <vector>

namespace v38 {
namespace {

// The headset's sink as a dump lists it: its alsa.card of 3 is the card in the identity {3,
// 0x0C76, 0x1630} that every equaliser here is given, so findHeadsetSink picks it by card.
constexpr const char* kSink = R"({"id": 40, "type": "PipeWire:Interface:Node", "info": {"props": {
    "node.name": "alsa_output.usb-headset.analog-stereo", "media.class": "Audio/Sink", "alsa.card": 3}}})";

// Builds the equaliser's own node as a dump shows it. v38.equaliser.target names the sink it
// feeds, and its Props params carry eq_band_3's gain as gain3 and eq_band_10 at -12 dB. Taken over
// with gain3 at 4.2, band index 2 reads back as 7 (4.2 / 0.6), index 9 as -20, and index 0
// (eq_band_1, absent) as 0.
std::string chainNode(const std::string& target, double gain3) {
    return R"({"id": 50, "type": "PipeWire:Interface:Node", "info": {"props": {"node.name": "v38_headset_equaliser",
        "media.class": "Audio/Sink", "v38.equaliser.target": ")" +
           target + R"("}, "params": {"Props": [{"volume": 1.0}, {"params": ["eq_band_3:Freq", 125.0,
        "eq_band_3:Gain", )" +
           std::to_string(gain3) + R"(, "eq_band_10:Gain", -12.0]}]}}})";
}

// What the scripted session answers and what it was asked; it outlives the equaliser that owns the
// session, so the requests of the equaliser's end are seen too.
struct Script {
    std::vector<std::pair<PipeWireStatus, std::string>> dumps; // the last answer repeats
    size_t nextDump = 0;
    // Every recorded request is text, "dump", "props <node> <pod>", "start <path>" or "stop
    // <pid>", in call order, so the tests compare the whole sequence.
    std::vector<std::string> calls;
    // What chainRunning reports for any pid; false stands for a host that died after its start.
    bool running = true;
};

// Answers from a Script held by reference. startChain always hands out pid 4242, setProps and
// stopChain always succeed, and pause returns at once without waiting.
class ScriptedSession : public PipeWireSession {
public:
    explicit ScriptedSession(Script& script) : script_(script) {}

    PipeWireStatus dump(std::string& json) override {
        script_.calls.push_back("dump");
        // With no scripted answers every dump reports NoDaemon, which the first case of
        // NotAppliedWithoutDaemonSinkOrChain relies on.
        if (script_.dumps.empty())
            return PipeWireStatus::NoDaemon;
        // nextDump advances on every call and is clamped to the last index, so with four answers
        // the fifth and later calls all get the fourth.
        const auto& [status, text] = script_.dumps[std::min(script_.nextDump++, script_.dumps.size() - 1)];
        json = text;
        return status;
    }
    PipeWireStatus setProps(const std::string& node, const std::string& pod) override {
        script_.calls.push_back("props " + node + " " + pod);
        return PipeWireStatus::Ok;
    }
    int startChain(const std::string& configPath) override {
        script_.calls.push_back("start " + configPath);
        return 4242;
    }
    // chainRunning and pause are not recorded, so the expected call lists hold only dumps, props,
    // starts and stops.
    bool chainRunning(int) override { return script_.running; }
    bool stopChain(int pid, const std::string&) override {
        script_.calls.push_back("stop " + std::to_string(pid));
        return true;
    }
    bool pause(std::chrono::milliseconds) override { return true; }

private:
    Script& script_;
};

// Joins node texts into a JSON array. A comma is added only once text holds more than the bracket,
// so list({}) is "[]" and list({a, b}) is "[a,b]".
std::string list(std::initializer_list<std::string> nodes) {
    std::string text = "[";
    for (const std::string& node : nodes)
        text += (text.size() > 1 ? "," : "") + node;
    return text + "]";
}

// Each band step is 0.6 dB (5 → 3.0, 18 → 10.8), clamped to ±12 dB, so 35 and -99 land on the
// ends.
TEST(PipeWireEqualiser, BandValuesMapToDecibelsAndBack) {
    const struct {
        int32_t value;
        double db;
    } cases[] = {{-20, -12.0}, {-1, -0.6}, {0, 0.0},   {5, 3.0},
                 {18, 10.8},   {20, 12.0}, {35, 12.0}, {-99, -12.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(equaliserGainDb(c.value), c.db) << c.value;
    // The round trip over -20..20 shows equaliserBandValue inverts equaliserGainDb across the
    // whole band range.
    for (int32_t v = -20; v <= 20; ++v) {
        EXPECT_EQ(equaliserBandValue(equaliserGainDb(v)), v);
    }
    // Decibels beyond the range clamp (40 dB → 20), and NaN maps to the neutral value 0.
    EXPECT_EQ(equaliserBandValue(40.0), 20);
    EXPECT_EQ(equaliserBandValue(std::nan("")), 0);
}

TEST(PipeWireEqualiser, ConfigurationChainsTenPeakingBandsIntoTheSink) {
    // Band 1's value 7 gives the 4.20 dB and band 10's -20 gives the -12.00 dB expected below.
    const std::array<int32_t, kEqBandCount> bands = {7, 11, 2, -3, -1, 4, 9, 12, 9, -20};
    const std::string config = equaliserChainConfig("alsa_output.usb-x", bands);
    size_t peaking = 0;
    // Each search starts one past the last hit, so every occurrence is counted once, and there
    // must be exactly one per band.
    for (size_t at = config.find("bq_peaking"); at != std::string::npos;
         at = config.find("bq_peaking", at + 1))
        ++peaking;
    EXPECT_EQ(peaking, kEqBandCount);
    // The bands run from 31 Hz (band 1) to 16000 Hz (band 10) at Q 1.40 and are linked in series.
    // The chain presents itself as a sink aimed at the given sink, carrying the target property
    // the scripted dumps use to recognise it.
    for (const char* expected :
         {"name = eq_band_1 label = bq_peaking control = { \"Freq\" = 31.00 \"Q\" = 1.40 \"Gain\" = 4.20 }",
          "name = eq_band_10 label = bq_peaking control = { \"Freq\" = 16000.00 \"Q\" = 1.40 \"Gain\" = "
          "-12.00 }",
          "{ output = \"eq_band_9:Out\" input = \"eq_band_10:In\" }", "node.name = \"v38_headset_equaliser\"",
          "media.class = Audio/Sink", "target.object = \"alsa_output.usb-x\"",
          "v38.equaliser.target = \"alsa_output.usb-x\"", "libpipewire-module-filter-chain"}) {
        EXPECT_NE(config.find(expected), std::string::npos) << expected;
    }
    // The mask selects bands by bit. Bit 2 is eq_band_3 (value 2 → 1.20 dB) and bit 9 is
    // eq_band_10 (-20 → -12.00 dB), and only masked bands appear in the pod.
    EXPECT_EQ(equaliserGainsProps(bands, 1u << 2 | 1u << 9),
              "{ params = [ \"eq_band_3:Gain\" 1.20 \"eq_band_10:Gain\" -12.00 ] }");
}

TEST(PipeWireEqualiser, HeadsetSinkIsFoundByCardThenByUsbIdentity) {
    auto node = [](const std::string& props) {
        return R"({"type": "PipeWire:Interface:Node", "info": {"props": {)" + props + "}}}";
    };
    // This node matches only by USB vendor and product ids, given as hex strings. The next one
    // matches by api.alsa.pcm.card given as the string "3".
    const std::string usb = node(R"("node.name": "by_usb", "media.class": "Audio/Sink",
        "device.vendor.id": "0x0c76", "device.product.id": "0x1630")");
    const std::string card =
        node(R"("node.name": "by_card", "media.class": "Audio/Sink", "api.alsa.pcm.card": "3")");
    // A card match wins even when the USB match comes first. Other cases: a source is no sink, a
    // name holding a quote is refused, card 4 differs, and props of the wrong types or non-object
    // entries are skipped. A dump that is an object rather than an array finds nothing, and an
    // empty expected name means no sink.
    const struct {
        std::string dump;
        std::string expected;
    } cases[] = {
        {list({usb, card}), "by_card"},
        {list({usb}), "by_usb"},
        {list({node(R"("node.name": "source", "media.class": "Audio/Source", "alsa.card": 3)")}), ""},
        {list({node(R"("node.name": "bad\"name", "media.class": "Audio/Sink", "alsa.card": 3)")}), ""},
        {list({node(R"("node.name": "other", "media.class": "Audio/Sink", "alsa.card": "4")")}), ""},
        {list({node(R"("node.name": ["x"], "media.class": 5, "alsa.card": {})"), "7", "[]"}), ""},
        {"{}", ""},
    };
    for (const auto& c : cases) {
        Json::Value dump;
        // Every case text must parse, so an empty result comes from findHeadsetSink and not from
        // parsing.
        ASSERT_TRUE(parseJsonText(c.dump, dump)) << c.dump;
        EXPECT_EQ(findHeadsetSink(dump, {3, 0x0C76, 0x1630}), c.expected) << c.dump;
    }
}

TEST(PipeWireEqualiser, StartsUpdatesAndStopsTheChain) {
    test::TempFolder folder;
    Script session;
    // Nothing yet; the sink; then the chain shows up on the second look after the start.
    session.dumps = {
        {PipeWireStatus::Ok, list({kSink})},
        {PipeWireStatus::Ok, list({kSink})},
        {PipeWireStatus::Ok, list({kSink})},
        {PipeWireStatus::Ok, list({kSink, chainNode("alsa_output.usb-headset.analog-stereo", 0)})}};
    // The equaliser is built before its state folder exists. mkdir then creates the folder so that
    // setEnabled can write equaliser.conf and equaliser.pid there.
    PipeWireEqualiser equaliser(std::make_unique<ScriptedSession>(session), folder.path() + "state",
                                {3, 0x0C76, 0x1630});
    ASSERT_EQ(::mkdir((folder.path() + "state").c_str(), 0700), 0);

    // A band set while off is stored and still reports kApplied; value 5 turns into the 3.00 dB of
    // eq_band_3 in the written configuration.
    EXPECT_EQ(equaliser.setBand(2, 5), PipeWireEqualiser::kApplied); // kept for the start
    EXPECT_EQ(equaliser.setEnabled(true), PipeWireEqualiser::kApplied) << equaliser.reason();
    const std::string config = test::readText(folder.path() + "state/equaliser.conf");
    EXPECT_NE(
        config.find(
            "name = eq_band_3 label = bq_peaking control = { \"Freq\" = 125.00 \"Q\" = 1.40 \"Gain\" = 3.00"),
        std::string::npos);
    // The pid file holds the started host's pid, 4242 from the script, followed by a newline.
    EXPECT_EQ(test::readText(folder.path() + "state/equaliser.pid"), "4242\n");
    bool on = false;
    int32_t value = 0;
    EXPECT_EQ(equaliser.readEnabled(on), PipeWireEqualiser::kApplied);
    EXPECT_TRUE(on);
    EXPECT_EQ(equaliser.readBand(2, value), PipeWireEqualiser::kApplied);
    EXPECT_EQ(value, 5);
    // A band the start did not know reads as unknown, so the caller writes it.
    EXPECT_EQ(equaliser.readBand(0, value), PipeWireEqualiser::kFailed);

    session.calls.clear();
    EXPECT_EQ(equaliser.setBand(2, 5), PipeWireEqualiser::kApplied); // unchanged: nothing sent
    EXPECT_EQ(equaliser.setBand(0, -20), PipeWireEqualiser::kApplied);
    EXPECT_EQ(equaliser.setEnabled(true), PipeWireEqualiser::kApplied); // already running
    EXPECT_EQ(equaliser.setEnabled(false), PipeWireEqualiser::kApplied);
    // Of the four calls, only the changed band 1 is sent, as props to the chain node (-20 → -12.00
    // dB), and disabling stops pid 4242. No dump, start or repeated props appear.
    EXPECT_EQ(session.calls,
              (std::vector<std::string>{
                  "props v38_headset_equaliser { params = [ \"eq_band_1:Gain\" -12.00 ] }", "stop 4242"}));
    // Stopping removes the pid file, and readEnabled then reports off while still answering
    // kApplied.
    EXPECT_FALSE(fileExists(folder.path() + "state/equaliser.pid"));
    EXPECT_EQ(equaliser.readEnabled(on), PipeWireEqualiser::kApplied);
    EXPECT_FALSE(on);
}

TEST(PipeWireEqualiser, RunningChainIsTakenOverAndKeptOrStoppedAtTheEnd) {
    for (bool kept : {false, true}) {
        test::TempFolder folder;
        // A pid file left by an earlier run, together with a dump that already shows a chain aimed
        // at the headset's sink, is what makes the equaliser take the chain over.
        test::writeText(folder.file("equaliser.pid"), "777\n");
        Script session;
        session.dumps = {
            {PipeWireStatus::Ok, list({kSink, chainNode("alsa_output.usb-headset.analog-stereo", 4.2)})}};
        {
            PipeWireEqualiser equaliser(std::make_unique<ScriptedSession>(session), folder.path(),
                                        {3, 0x0C76, 0x1630});
            // Decides whether the end of the equaliser's life stops the taken-over chain; the
            // block's closing brace is that end.
            equaliser.setKeptAtExit(kept);
            bool on = false;
            int32_t value = 0;
            // The taken-over chain is read from its Props. Unlike after a fresh start, a band
            // absent from its params (index 0) reads as 0 with kApplied.
            ASSERT_EQ(equaliser.readEnabled(on), PipeWireEqualiser::kApplied);
            EXPECT_TRUE(on);
            EXPECT_EQ(equaliser.readBand(2, value), PipeWireEqualiser::kApplied);
            EXPECT_EQ(value, 7);
            EXPECT_EQ(equaliser.readBand(9, value), PipeWireEqualiser::kApplied);
            EXPECT_EQ(value, -20);
            EXPECT_EQ(equaliser.readBand(0, value), PipeWireEqualiser::kApplied);
            EXPECT_EQ(value, 0);
            // 8 → 4.80 dB, sent as props to the chain node.
            EXPECT_EQ(equaliser.setBand(2, 8), PipeWireEqualiser::kApplied);
        }
        // Taken over, not started again; stopped at the end unless kept.
        std::vector<std::string> expected = {
            "dump", "props v38_headset_equaliser { params = [ \"eq_band_3:Gain\" 4.80 ] }"};
        // A single dump serves the reads and the setBand, and the stop uses the pid 777 from the
        // file, not the script's 4242.
        if (!kept)
            expected.push_back("stop 777");
        EXPECT_EQ(session.calls, expected) << kept;
    }
}

TEST(PipeWireEqualiser, NotAppliedWithoutDaemonSinkOrChain) {
    // Each case gives the scripted dumps, whether the started host dies, the expected result and
    // the exact reason text. A daemon, tools or sink that is missing reports kUnavailable, while
    // an unparsable list or a chain that never shows up reports kFailed.
    const struct {
        std::vector<std::pair<PipeWireStatus, std::string>> dumps;
        bool hostDies;
        int result;
        std::string reason;
    } cases[] = {
        {{}, false, PipeWireEqualiser::kUnavailable, "no PipeWire daemon answers"},
        {{{PipeWireStatus::NotInstalled, ""}},
         false,
         PipeWireEqualiser::kUnavailable,
         "the PipeWire tools are not installed"},
        {{{PipeWireStatus::Ok, "[]"}},
         false,
         PipeWireEqualiser::kUnavailable,
         "PipeWire has no sink of the headset"},
        {{{PipeWireStatus::Ok, "not json"}},
         false,
         PipeWireEqualiser::kFailed,
         "PipeWire's object list did not parse"},
        {{{PipeWireStatus::Ok, list({kSink})}},
         true,
         PipeWireEqualiser::kFailed,
         "the equaliser did not come up in PipeWire"},
    };
    for (const auto& c : cases) {
        test::TempFolder folder;
        Script session;
        session.dumps = c.dumps;
        // With running false, chainRunning reports the started chain gone, and the dump never
        // lists it either.
        session.running = !c.hostDies;
        PipeWireEqualiser equaliser(std::make_unique<ScriptedSession>(session), folder.path(),
                                    {3, 0x0C76, 0x1630});
        EXPECT_EQ(equaliser.setEnabled(true), c.result) << c.reason;
        EXPECT_EQ(equaliser.reason(), c.reason);
        // A host that did not come up is still stopped, as the equaliser's last request.
        if (c.hostDies) {
            EXPECT_EQ(session.calls.back(), "stop 4242");
        }
    }
}

// A layer whose equaliser is missing on this machine: the headset says unavailable, and why.
class NoEqualiserHere : public VirtualAudioConfLib {
public:
    // Equaliser properties read and write as unavailable; every other property goes to the base
    // layer unchanged.
    int readProperty(const AudioEndpoint& endpoint, const std::string& name, std::string& value,
                     std::optional<int> channel) override {
        return isEq(name) ? kAudioPropertyUnavailable
                          : VirtualAudioConfLib::readProperty(endpoint, name, value, channel);
    }
    int writeProperty(const AudioEndpoint& endpoint, const std::string& name, AudioValue value,
                      std::optional<int> channel) override {
        return isEq(name) ? kAudioPropertyUnavailable
                          : VirtualAudioConfLib::writeProperty(endpoint, name, value, channel);
    }
    // Only equaliser properties get a note; every other name gets an empty one.
    std::string propertyNote(const std::string& name) override {
        return isEq(name) ? "no PipeWire daemon answers" : std::string();
    }

private:
    // rfind with position 0 tests for the "EQ_" prefix only; Enable_EQ_GFX is matched by its full
    // name.
    static bool isEq(const std::string& name) { return name.rfind("EQ_", 0) == 0 || name == "Enable_EQ_GFX"; }
};

TEST(PipeWireEqualiser, HeadsetReportsTheMissingEqualiserAsUnavailableWithItsReason) {
    HeadsetAudio audio(std::make_shared<NoEqualiserHere>());
    HeadsetSystemSettings settings;
    settings.eqType = 3;
    EqBands bands{};
    // Start still succeeds with the equaliser missing. readState then marks only the equaliser
    // unavailable and keeps the layer's note as its reason.
    ASSERT_EQ(audio.start(settings, bands), 1);
    audio.readState(settings, bands);
    EXPECT_EQ(audio.featureState(AudioFeature::Equaliser), AudioFeatureState::Unavailable);
    EXPECT_EQ(audio.featureNote(AudioFeature::Equaliser), "no PipeWire daemon answers");
    EXPECT_EQ(audio.featureState(AudioFeature::Microphone), AudioFeatureState::Applied);
    // Both equaliser writes report kAudioUnavailable and leave the feature's state unavailable.
    EXPECT_EQ(audio.writeEqualiser(&bands), kAudioUnavailable);
    EXPECT_EQ(audio.writeBand(4, 3), kAudioUnavailable);
    EXPECT_EQ(audio.featureState(AudioFeature::Equaliser), AudioFeatureState::Unavailable);
    std::string level;
    // A microphone write still succeeds, and the microphone's note stays empty.
    EXPECT_EQ(audio.writeMicVolume(40, level), 1);
    EXPECT_EQ(audio.featureNote(AudioFeature::Microphone), "");
}

} // namespace
} // namespace v38
