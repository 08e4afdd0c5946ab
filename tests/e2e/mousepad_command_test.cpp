// "v38ctl apply|show|set mousepad" against the virtual mouse pad.
#include "core/hid/hid_backend.h"
#include "core/platform/temp_folder.h"
#include "tools/v38ctl/ctl_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace v38::ctl {
namespace {

// Exit status of runV38ctl together with everything it wrote to its two streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Each test has its own data home and the source tree's DefaultData.
class MousePadCommand : public ::testing::Test {
protected:
    // Each test gets a data home inside its own temp folder, so every run starts from fresh
    // profile data. Resources come from the source tree.
    void SetUp() override {
        ::setenv("V38_DATA_HOME", home.file("data").c_str(), 1);
        ::setenv("V38_RESOURCE_DIR", V38_SOURCE_DIR "/", 1);
    }
    // Unset both variables so later tests and fixtures do not inherit this test's folders.
    void TearDown() override {
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
    }
    Outcome run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int status = runV38ctl(args, out, err);
        // Clear the process-wide HID backend the run may have left set, so the next run starts
        // without one.
        setProcessHidBackend(nullptr);
        return {status, out.str(), err.str()};
    }
    test::TempFolder home;
};

TEST_F(MousePadCommand, ShowPrintsTheDecodedRecord) {
    // With no --sim-state folder, show reads the virtual pad as it comes; the expected text is its
    // default record.
    Outcome outcome = run({"--simulate=mousepad", "show", "mousepad"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "firmware 0100\n"
                           "active-slot 0\n"
                           "effect 1 code 0x10\n"
                           "brightness 4\n"
                           "speed 2\n"
                           "direction 0\n"
                           "multicolour 1\n"
                           "colour ffffff\n");
}

TEST_F(MousePadCommand, SetLightWritesTheRecordThatShowThenReads) {
    // Both runs name the same --sim-state folder, so the record that set writes is what the second
    // run's show reads back.
    Outcome set = run({"--simulate=mousepad", "--sim-state", home.path() + "state", "set", "mousepad",
                       "light", "2", "--light", "3", "--speed", "1", "--multi", "0", "--rgb", "102030"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "mode-record 1 ok\n");
    Outcome shown = run({"--simulate=mousepad", "--sim-state", home.path() + "state", "show", "mousepad"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // find rather than equality, because the firmware and active-slot lines come before the light
    // fields.
    EXPECT_NE(shown.out.find("effect 2 code 0x11\nbrightness 3\nspeed 1\ndirection 0\nmulticolour 0\n"
                             "colour 102030\n"),
              std::string::npos)
        << shown.out;
}

TEST_F(MousePadCommand, ApplyAndBadArgumentsAndNoPad) {
    Outcome applied = run({"--simulate=mousepad", "apply", "mousepad"});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, "mode-record 1 ok\n");

    // The injected fault makes the mode-record write report -103, and the command exits with
    // status 1.
    Outcome failed = run({"--simulate=mousepad", "--fault", "6=status-fe", "apply", "mousepad"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "mode-record -103 failed\n");

    // Argument errors exit with 2, while a missing pad exits with 1; each case names the text its
    // stderr must contain.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"--simulate=mousepad", "set", "mousepad", "light", "2", "--speed", "5"},
         2,
         "out of range for --speed"},
        {{"--simulate=mousepad", "set", "mousepad", "dpi", "1"}, 2, "unknown setting \"dpi\""},
        {{"--simulate=mouse", "show", "mousepad"}, 1, "no mouse pad attached"},
        {{"show", "toaster"}, 2, "(keyboard, mouse, mousepad or headset)"},
        {{"apply"}, 2, "no device kind given (keyboard, mouse, mousepad or headset)"},
    };
    // Only a substring of stderr is checked, so wording around the message may change.
    for (const auto& c : cases) {
        Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.err;
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
}

} // namespace
} // namespace v38::ctl
