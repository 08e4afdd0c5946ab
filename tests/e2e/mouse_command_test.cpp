// "v38ctl apply|show|set mouse" against the virtual mouse, on the cable and through the receiver.
#include "core/hid/hid_backend.h"
#include "core/macros/recoil_patterns.h"
#include "core/platform/temp_folder.h"
#include "sim/sim_state_store.h"
#include "sim/virtual_hid_backend.h"
#include "tools/v38ctl/ctl_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace v38::ctl {
namespace {

// Holds a run's exit status and the text written to its two streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Each test has its own data home and the source tree's DefaultData.
class MouseCommand : public ::testing::Test {
protected:
    // Clearing V38_SIM_MOUSE_SENSOR gives each test the default sensor unless the test sets that
    // variable itself.
    void SetUp() override {
        ::setenv("V38_DATA_HOME", home.file("data").c_str(), 1);
        ::setenv("V38_RESOURCE_DIR", V38_SOURCE_DIR "/", 1);
        ::unsetenv("V38_SIM_MOUSE_SENSOR");
    }
    void TearDown() override {
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
        ::unsetenv("V38_SIM_MOUSE_SENSOR");
    }
    // Each run is a whole tool invocation with a fresh simulated mouse, while the profile in the
    // data home carries over. The backend is reset so one run's simulation does not reach the
    // next.
    Outcome run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int status = runV38ctl(args, out, err);
        setProcessHidBackend(nullptr);
        return {status, out.str(), err.str()};
    }
    test::TempFolder home;
};

// These are the verify lines expected when every field read back from the mouse matches what apply
// wrote.
constexpr const char* kVerified = "verify effect same\n"
                                  "verify brightness same\n"
                                  "verify speed same\n"
                                  "verify direction same\n"
                                  "verify colour same\n"
                                  "verify flags same\n"
                                  "verify polling-rate same\n"
                                  "verify dpi-stages same\n";

TEST_F(MouseCommand, ApplyWritesEveryStepOnTheCableAndThroughTheReceiver) {
    // The cable, the receiver and a bare --simulate are all expected to give the same steps, in
    // the order mode-record, macros, key-table, recoil.
    for (const char* simulate : {"--simulate=mouse", "--simulate=mouse-receiver", "--simulate"}) {
        Outcome outcome = run({simulate, "apply", "mouse", "--verify"});
        EXPECT_EQ(outcome.status, 0) << simulate << outcome.err;
        EXPECT_EQ(outcome.out,
                  std::string("mode-record 1 ok\nmacros 0 ok\nkey-table 1 ok\nrecoil 1 ok\n") + kVerified)
            << simulate;
    }
}

TEST_F(MouseCommand, ApplyReportsTheFailingStepAndExitsOne) {
    // Fault 6 with status FE fails only the mode record, with -103. The later steps still run,
    // verification prints "unavailable", and the exit status is 1.
    Outcome outcome = run({"--simulate=mouse", "--fault", "6=status-fe", "apply", "mouse", "--verify"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out,
              "mode-record -103 failed\nmacros 0 ok\nkey-table 1 ok\nrecoil 1 ok\nverify unavailable\n");
}

TEST_F(MouseCommand, ShowPrintsTheLayoutAndTheDecodedRecord) {
    Outcome outcome = run({"--simulate=mouse", "show", "mouse"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // On the default sensor the lower stages follow 200 + 100 × step, so step 2 is 400 and step 30
    // is 3200. The highest step is 83, which is the 12000 limit.
    EXPECT_EQ(outcome.out, "key-slots 16\n"
                           "buttons-with-key-slot 11 of 11\n"
                           "macro-capacity 4096\n"
                           "sensor 13093 two-slope\n"
                           "dpi-range 200-12000 step 100 max-step 83\n"
                           "active-slot 0\n"
                           "effect 1 code 0x22\n"
                           "brightness 4\n"
                           "speed 2\n"
                           "direction 0\n"
                           "multicolour 1\n"
                           "colour ff0000\n"
                           "flags 0000 byte59 1 screen 1920x1080\n"
                           "polling-rate 3\n"
                           "active-stage 1\n"
                           "stage 0 on dpi 400 step 2 colour ff0000\n"
                           "stage 1 on dpi 800 step 6 colour 00ff00\n"
                           "stage 2 on dpi 1600 step 14 colour 0000ff\n"
                           "stage 3 on dpi 3200 step 30 colour ffff00\n"
                           "stage 4 on dpi 6400 step 55 colour ff00ff\n");

    ::setenv("V38_SIM_MOUSE_SENSOR", "linear", 1);
    outcome = run({"--simulate=mouse-receiver", "show", "mouse"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // With the linear sensor the range becomes 100 to 26050 in steps of 50. Stage 4's 6400 is then
    // step 126, since 100 + 126 × 50 = 6400, instead of step 55.
    EXPECT_NE(outcome.out.find("sensor 3395\ndpi-range 100-26050 step 50 max-step 519\n"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("stage 4 on dpi 6400 step 126 colour ff00ff\n"), std::string::npos)
        << outcome.out;
}

TEST_F(MouseCommand, SetChangesTheProfileAndWritesTheRecord) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // The cases run in order. Each is a separate run against the same profile, so the key cases
    // depend on the ones before them. The dpi case asks for 5300 and reports 5200 at step 49 on
    // the default sensor.
    const Case cases[] = {
        {{"dpi", "1", "5300"}, "stage 1 dpi 5200 step 49\nmode-record 1 ok\n"},
        {{"dpi-active", "3"}, "mode-record 1 ok\n"},
        {{"dpi-enable", "4", "0"}, "mode-record 1 ok\n"},
        {{"dpi-colour", "2", "123456"}, "mode-record 1 ok\n"},
        {{"polling", "4"}, "mode-record 1 ok\n"},
        {{"light", "6", "--light", "2", "--speed", "1", "--fx", "1", "--multi", "0", "--rgb", "0a0b0c"},
         "mode-record 1 ok\n"},
        {{"key", "3", "100100"}, "macros 0 ok\nkey-table 1 ok\n"},
        {{"key-default", "3"}, "macros 0 ok\nkey-table 1 ok\n"},
        // The left button may move to another button; then the first may take another function.
        {{"key", "2", "100100"}, "macros 0 ok\nkey-table 1 ok\n"},
        {{"key", "0", "300000"}, "macros 0 ok\nkey-table 1 ok\n"},
        {{"key-default", "0"}, "macros 0 ok\nkey-table 1 ok\n"},
        {{"key-default", "2"}, "macros 0 ok\nkey-table 1 ok\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--simulate=mouse", "set", "mouse"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 0) << c.args[0] << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args[0];
    }
    // The profile kept every change, and a fresh virtual mouse takes all of them.
    Outcome apply = run({"--simulate=mouse", "apply", "mouse", "--verify"});
    EXPECT_EQ(apply.status, 0) << apply.err;
    EXPECT_EQ(apply.out,
              std::string("mode-record 1 ok\nmacros 0 ok\nkey-table 1 ok\nrecoil 1 ok\n") + kVerified);
}

// The desktop's own settings go to the profile only: no record is written.
TEST_F(MouseCommand, SetKeepsPointerScrollAndDoubleClickInTheProfile) {
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"pointer-speed", "14"}, {"pointer-precision", "0"}, {"scroll-lines", "7"},
        {"scroll-page", "1"},    {"double-click", "350"},
    };
    // Each desktop setting is acknowledged as saved without any mode-record step.
    for (const auto& [setting, value] : changes) {
        Outcome outcome = run({"--simulate=mouse", "set", "mouse", setting, value});
        EXPECT_EQ(outcome.status, 0) << setting << outcome.err;
        EXPECT_EQ(outcome.out, setting + ' ' + value + " saved in the profile\n");
    }

    struct Case {
        const char* setting;
        const char* value;
        const char* err;
    };
    // Each rejection names the accepted range in parentheses. A non-number such as "x" is reported
    // as out of range too, with exit 2.
    for (const Case& c : {Case{"pointer-speed", "0", "(1-20)"}, Case{"double-click", "100", "(200-900)"},
                          Case{"scroll-lines", "x", "(1-100)"}, Case{"scroll-page", "2", "(0-1)"}}) {
        Outcome outcome = run({"--simulate=mouse", "set", "mouse", c.setting, c.value});
        EXPECT_EQ(outcome.status, 2) << c.setting;
        EXPECT_NE(outcome.err.find(std::string("value out of range for ") + c.setting + " " + c.err),
                  std::string::npos)
            << outcome.err;
    }
}

TEST_F(MouseCommand, SetErrorsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    };
    // Bad settings, values and indexes exit 2. A refusal by the mouse, a missing mouse, or a rule
    // such as keeping the only left button exits 1. Under fault status FF the mode record is
    // refused with -102. Disabling stage 1 is refused with a message containing "stay on".
    const Case cases[] = {
        {{"--simulate=mouse", "set", "mouse", "wheel", "1"}, 2, "unknown setting \"wheel\""},
        {{"--simulate=mouse", "set", "mouse", "polling", "5"}, 2, "value out of range for polling (0-4)"},
        {{"--simulate=mouse", "set", "mouse", "dpi", "5", "800"}, 2, "(STAGE 0-4)"},
        {{"--simulate=mouse", "set", "mouse", "dpi", "0", "12001"},
         2,
         "value out of range for dpi (200-12000)"},
        {{"--simulate=mouse", "set", "mouse", "key", "11", "100100"}, 2, "(BUTTON 0-10)"},
        {{"--simulate=mouse", "set", "mouse", "key-default", "11"}, 2, "(BUTTON 0-10)"},
        // The only left button keeps its function: a mouse without one cannot be clicked.
        {{"--simulate=mouse", "set", "mouse", "key", "0", "100400"}, 1, "the mouse's only left button"},
        {{"--simulate=mouse", "set", "mouse", "light", "1", "--speed", "9"}, 2, "(0-4)"},
        {{"--simulate=keyboard", "set", "mouse", "polling", "1"}, 1, "no mouse attached"},
        {{"--simulate=mouse", "--fault", "6=status-ff", "set", "mouse", "polling", "1"},
         1,
         "the mouse refused the mode-record (result -102)"},
        {{"--simulate=mouse", "set", "mouse", "dpi-enable", "1", "0"}, 1, "stay on"},
    };
    for (const Case& c : cases) {
        Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args[3];
        EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    }
}

// The recoil panel's "Save to mouse": the patterns of the data folder, edited with "recoil set",
// reach the mouse's recoil memory as the image "recoil encode" prints.
TEST_F(MouseCommand, RecoilSaveWritesTheDataFolderPatternsIntoTheMouse) {
    // "-0": left with no distance, as the panel's check and an empty field give.
    Outcome set = run({"recoil", "set", "2", "3", "-0", "12", "40"});
    ASSERT_EQ(set.status, 0) << set.err;
    // "-0" is stored as a distance of 0.
    EXPECT_EQ(set.out, "3 0 12 40\n");
    RecoilPatterns patterns;
    patterns.setFolders(home.file("data") + "/mouse/", V38_SOURCE_DIR "/DefaultData/");
    RecoilBullet bullet;
    // The command's pattern and bullet numbers count from 1, and readBullet's from 0, so pattern
    // 2, bullet 3 is read as (1, 2).
    patterns.readBullet(1, 2, bullet);
    EXPECT_EQ(bullet, (RecoilBullet{true, 0, false, 12, 40}));
    Outcome image = run({"recoil", "encode"});
    ASSERT_EQ(image.status, 0) << image.err;

    // Both save runs keep the mouse's state in this one file. It is then reopened and attached to
    // a fresh backend so the recoil memory can be read back.
    const std::string state = home.file("state");
    for (const char* simulate : {"--simulate=mouse", "--simulate=mouse-receiver"}) {
        Outcome save = run({simulate, "--sim-state", state, "recoil", "save"});
        EXPECT_EQ(save.status, 0) << simulate << save.err;
        EXPECT_EQ(save.out, "recoil 1 ok\n") << simulate;
    }
    sim::VirtualHidBackend backend;
    std::string error;
    auto store = sim::SimStateStore::open(state, {}, error);
    ASSERT_TRUE(store) << error;
    store->attach(backend);
    const std::vector<uint8_t> memory =
        backend.firmware(sim::Identity::Mouse)->memory(sim::MemoryRegion::Recoil);
    std::string hex;
    // Each byte of memory becomes two lower-case hex characters to match the encode output. The
    // loop stops before the output's newline, or at the end of memory if that comes first.
    for (size_t i = 0; i + 1 < image.out.size() && i / 2 < memory.size(); i += 2) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", memory[i / 2]);
        hex += pair;
    }
    EXPECT_EQ(hex + "\n", image.out);

    // Through a receiver that does not reach the mouse: refused, and said so.
    Outcome unreachable = run({"--simulate=mouse-receiver", "--fault", "23=unreachable", "recoil", "save"});
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_NE(unreachable.err.find("v38ctl recoil save: "), std::string::npos) << unreachable.err;
}

} // namespace
} // namespace v38::ctl
