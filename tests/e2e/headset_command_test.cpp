// "v38ctl apply|show|set headset" against the virtual headset and its virtual audio layer.
#include "core/audio/process_audio_conf_lib.h"
#include "core/hid/hid_backend.h"
#include "core/platform/temp_folder.h"
#include "tools/v38ctl/ctl_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace v38::ctl {
namespace {

// Exit status and the two text streams of one v38ctl run.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class HeadsetCommand : public ::testing::Test {
protected:
    // Points the data home into the test's temporary folder and resources at the source tree, so
    // runs never touch real user data.
    void SetUp() override {
        ::setenv("V38_DATA_HOME", home.file("data").c_str(), 1);
        ::setenv("V38_RESOURCE_DIR", V38_SOURCE_DIR "/", 1);
    }
    void TearDown() override {
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
    }
    // Every run drives the simulated headset and keeps its simulated state in the temp folder, so
    // settings made by one run are seen by the next run in the same test.
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--simulate=headset", "--sim-state", home.path() + "state"});
        std::ostringstream out, err;
        int status = runV38ctl(args, out, err);
        // Clears the process-wide HID backend and audio configuration library after each run so
        // the next run starts without them.
        setProcessHidBackend(nullptr);
        setProcessAudioConfLib(nullptr);
        return {status, out.str(), err.str()};
    }
    test::TempFolder home;
};

// Four audio lines that end show and apply output once the audio layer has applied each part.
constexpr const char* kAllApplied = "audio equaliser applied\n"
                                    "audio microphone applied\n"
                                    "audio monitor applied\n"
                                    "audio magic applied\n";

TEST_F(HeadsetCommand, ShowPrintsTheDefaultSettings) {
    Outcome shown = run({"show", "headset"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, std::string("audio-layer available\n"
                                     "eq off\n"
                                     "bands 7 11 2 -3 -1 4 9 12 9 5\n"
                                     "custom-curves 0\n"
                                     "mic on volume 80\n"
                                     "monitor off volume 50\n"
                                     "magic off type 1\n") +
                             kAllApplied);
}

// Each step changes one setting; the final show must reflect all of them together, read back from
// the shared simulated state.
TEST_F(HeadsetCommand, SettingsMadeOneByOneAreShownTogether) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
        {{"eq", "3"}, "eq preset 3 audio applied\n"},
        {{"eq-band", "2", "9"}, "eq-band 2 9 audio applied\n"},
        {{"eq-save", "Rock"}, "eq-save curve 0 Rock\n"},
        {{"eq-band", "0", "-5"}, "eq-band 0 -5 audio applied\n"},
        {{"eq-save", "Talk"}, "eq-save curve 1 Talk\n"},
        {{"mic", "0"}, "mic 0 audio applied\n"},
        {{"mic-volume", "35"}, "mic-volume 35 audio applied\n"},
        {{"monitor", "1"}, "monitor 1 audio applied\n"},
        {{"monitor-volume", "60"}, "monitor-volume 60 audio applied\n"},
        {{"magic", "1"}, "magic 1 audio applied\n"},
        {{"magic-type", "4"}, "magic-type 4 audio applied\n"},
        {{"eq", "custom", "0"}, "eq custom 0 audio applied\n"},
    };
    // Each step runs as its own process-like call, so only the saved state carries values between
    // them.
    for (const auto& [words, expected] : steps) {
        std::vector<std::string> args = {"set", "headset"};
        args.insert(args.end(), words.begin(), words.end());
        Outcome set = run(args);
        ASSERT_EQ(set.status, 0) << words[0] << ": " << set.err;
        EXPECT_EQ(set.out, expected);
    }
    Outcome shown = run({"show", "headset"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // Rock was saved from preset 3 with band 2 set to 9; Talk then changed band 0 to -5, so
    // re-selecting curve 0 shows Rock's bands starting 10 4 9.
    EXPECT_EQ(shown.out, std::string("audio-layer available\n"
                                     "eq custom 0 Rock\n"
                                     "bands 10 4 9 -3 -4 -3 -2 -1 0 0\n"
                                     "custom-curves 2\n"
                                     "curve 0 Rock\n"
                                     "curve 1 Talk\n"
                                     "mic off volume 35\n"
                                     "monitor on volume 60\n"
                                     "magic on type 4\n") +
                             kAllApplied);

    // Deleting curve 0 leaves Talk with its own bands; deleting the last goes back to preset 1.
    ASSERT_EQ(run({"set", "headset", "eq-delete", "0"}).status, 0);
    // Removing curve 0 renumbers Talk to curve 0 and keeps it selected with its own bands
    // beginning -5.
    shown = run({"show", "headset"});
    EXPECT_NE(
        shown.out.find("eq custom 0 Talk\nbands -5 4 9 -3 -4 -3 -2 -1 0 0\ncustom-curves 1\ncurve 0 Talk\n"),
        std::string::npos)
        << shown.out;
    ASSERT_EQ(run({"set", "headset", "eq-delete", "0"}).status, 0);
    shown = run({"show", "headset"});
    EXPECT_NE(shown.out.find("eq preset 1\nbands 7 11 2 -3 -1 4 9 12 9 5\ncustom-curves 0\n"),
              std::string::npos)
        << shown.out;
}

// apply prints the mode record result and then the four audio lines; setting the light writes only
// the mode record.
TEST_F(HeadsetCommand, ApplyLightAndRefusals) {
    Outcome applied = run({"apply", "headset"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, std::string("mode-record 1 ok\n") + kAllApplied);
    Outcome light = run({"set", "headset", "light", "3", "--rgb", "ff0000"});
    ASSERT_EQ(light.status, 0) << light.err;
    EXPECT_EQ(light.out, "mode-record 1 ok\n");

    ASSERT_EQ(run({"set", "headset", "eq-save", "Rock"}).status, 0);
    // Range and syntax errors exit with 2; requests naming a missing curve, or a duplicate name,
    // exit with 1.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"set", "headset", "eq", "13"}, 2, "eq takes a number from 1 to 12"},
        {{"set", "headset", "eq", "custom", "4"}, 1, "there is no custom curve 4"},
        {{"set", "headset", "eq-band", "10", "0"}, 2, "eq-band takes a band from 0 to 9"},
        {{"set", "headset", "eq-save", "rock"}, 1, "a custom curve named \"rock\" exists"},
        {{"set", "headset", "eq-delete", "1"}, 1, "there is no custom curve 1"},
        {{"set", "headset", "mic-volume", "101"}, 2, "mic-volume takes a number from 0 to 100"},
        {{"set", "headset", "magic-type", "0"}, 2, "magic-type takes a number from 1 to 4"},
        {{"set", "headset", "volume", "3"}, 2, "unknown setting \"volume\""},
        {{"show", "headset", "extra"}, 2, "usage: v38ctl show headset"},
    };
    // Errors are matched by substring in stderr, so extra wording around the message does not fail
    // the test.
    for (const auto& c : cases) {
        Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args[2];
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
}

} // namespace
} // namespace v38::ctl
