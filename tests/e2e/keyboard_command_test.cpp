// v38ctl apply, show and set for the keyboard, against the virtual keyboards.
#include "core/hid/hid_backend.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"
#include "sim/keyboard_firmware.h"
#include "sim/simulation.h"
#include "tools/v38ctl/ctl_app.h"
#include "tools/v38ctl/keyboard_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace v38::ctl {
namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Gives each test its own data home, and points the resource folder at the source tree so default
// data can be found. There are two ways to run a command. ctl runs the whole tool, which builds
// its own simulation from --simulate. run calls one command function against the keyboard that
// plug installed, whose memory carries over between calls.
class KeyboardCommand : public ::testing::Test {
protected:
    // An overwrite flag of 1 replaces any value left by the shell or by an earlier test.
    void SetUp() override {
        ::setenv("V38_DATA_HOME", home.file("data").c_str(), 1);
        ::setenv("V38_RESOURCE_DIR", V38_SOURCE_DIR, 1);
    }
    void TearDown() override {
        // Clears the process backend so that a keyboard plugged by this test is not seen by the
        // next one.
        setProcessHidBackend(nullptr);
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
    }
    // Through the whole tool, with its own virtual devices.
    Outcome ctl(const std::vector<std::string>& args) {
        // Both streams are captured separately so that a test can check the exit code, the normal
        // output and the error text independently.
        std::ostringstream out, err;
        int code = runV38ctl(args, out, err);
        // The tool may install a simulation backend of its own for --simulate. Resetting it here
        // keeps that backend from leaking into later runs or tests.
        setProcessHidBackend(nullptr);
        return {code, out.str(), err.str()};
    }
    // Against one virtual keyboard that lives across commands.
    void plug(sim::KeyboardModel model = sim::KeyboardModel::FullSize) {
        // One keyboard of the given model is built and kept in backend. Because the backend lives
        // on between commands, every write from one run is visible to the next one.
        backend = sim::makeSimulation({sim::Identity::Keyboard}, {model});
        // The firmware handle is kept so that tests can read device memory directly rather than
        // through the tool.
        firmware = backend->firmware(sim::Identity::Keyboard);
        setProcessHidBackend(backend);
    }
    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    // Calls one command function with only its own arguments. It talks to whatever backend plug
    // installed, so plug must run first.
    Outcome run(Command command, const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int code = command(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Returns the first 31 bytes of the Settings region, the record whose individual offsets the
    // tests check.
    std::vector<uint8_t> record() { return firmware->memory(sim::MemoryRegion::Settings, 0, 31); }

    test::TempFolder home;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::shared_ptr<sim::FirmwareModel> firmware;
};

// The show output has two parts. The first four lines give the layout, which depends on the model:
// the full-size keyboard has 126 key slots and 170 positions, and the 87-key model reached through
// the receiver has 87 of each. The decoded record that follows is expected to be the same text for
// both models.
TEST_F(KeyboardCommand, ShowPrintsTheLayoutAndTheDecodedRecord) {
    const std::string record = "active-slot 0\neffect 1 code 0x10\nbrightness 4\nspeed 2\ndirection 0\n"
                               "multicolour 1\ncolour ff0000\nflags winlock=0 wflag=0 6key=0\npolling 3\n";
    Outcome full = ctl({"--simulate=keyboard", "show", "keyboard"});
    ASSERT_EQ(full.code, 0) << full.err;
    EXPECT_EQ(full.out, "key-slots 126\npositions-with-key-slot 170\npositions-with-led-slot 170\n"
                        "macro-capacity 4096\n" +
                            record);
    Outcome small = ctl({"--simulate=keyboard-receiver:87", "show", "keyboard"});
    ASSERT_EQ(small.code, 0) << small.err;
    EXPECT_EQ(small.out, "key-slots 87\npositions-with-key-slot 87\npositions-with-led-slot 87\n"
                         "macro-capacity 1536\n" +
                             record);
}

TEST_F(KeyboardCommand, SetWritesTheProfilesChangeToTheKeyboard) {
    plug();
    // --light 2 is expected to be stored as 4 at offset 3, yet show later decodes that byte back
    // to "brightness 2". The value on the command line and the byte in the record therefore
    // differ.
    Outcome set = run(runKeyboardSet, {"light", "6", "--light", "2", "--speed", "0", "--rgb", "102030"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, "mode-record 1\n");
    std::vector<uint8_t> bytes = record();
    EXPECT_EQ(bytes[1], keyboardEffectCode(6));
    EXPECT_EQ(bytes[3], 4);
    // Offset 9 is not something set writes. Its value has to be read from the keyboard and written
    // back unchanged.
    EXPECT_EQ(bytes[9], 0xA9); // the keyboard's own byte survives

    // winlock and polling each rewrite the whole record. The show that follows confirms the
    // earlier light settings survived both writes.
    ASSERT_EQ(run(runKeyboardSet, {"winlock", "1"}).code, 0);
    ASSERT_EQ(run(runKeyboardSet, {"polling", "1"}).code, 0);
    Outcome show = run(runKeyboardShow, {});
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_NE(show.out.find("effect 6 code 0x01\nbrightness 2\nspeed 0\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("colour 102030\nflags winlock=1 wflag=0 6key=0\npolling 1\n"), std::string::npos)
        << show.out;

    // A key assignment and a custom colour reach the key's slots.
    ASSERT_EQ(run(runKeyboardSet, {"key", "64", "200005"}).out, "macros 0\nkeys 1\n");
    // keySlotAt and ledSlotAt belong to KeyboardFirmware rather than the base model, so the cast
    // is needed. Key 64 is expected to sit at position (3, 1).
    auto* keyboard = dynamic_cast<sim::KeyboardFirmware*>(firmware.get());
    const size_t keySlot = keyboard->keySlotAt(3, 1);
    // ActiveKeys holds 3 bytes per slot, so the slot index is multiplied by 3. The assignment
    // "200005" lands as the bytes 20 00 05.
    EXPECT_EQ(firmware->memory(sim::MemoryRegion::ActiveKeys, keySlot * 3, 3),
              (std::vector<uint8_t>{0x20, 0, 5}));
    ASSERT_EQ(run(runKeyboardSet, {"key-default", "64"}).code, 0);
    // key-default restores the position's default assignment, which ends in 04 instead of the 05
    // set above.
    EXPECT_EQ(firmware->memory(sim::MemoryRegion::ActiveKeys, keySlot * 3, 3),
              (std::vector<uint8_t>{0x20, 0, 4}));
    ASSERT_EQ(run(runKeyboardSet, {"colour", "64", "a0b0c0"}).out, "colours 1\n");
    // KeyColours also holds 3 bytes per LED slot, stored in red, green, blue order.
    EXPECT_EQ(firmware->memory(sim::MemoryRegion::KeyColours, keyboard->ledSlotAt(3, 1) * 3u, 3),
              (std::vector<uint8_t>{0xA0, 0xB0, 0xC0}));

    // The lighting panel's side-light and custom colour set combos.
    ASSERT_EQ(run(runKeyboardSet, {"side-light", "2"}).out, "mode-record 1\n");
    EXPECT_EQ(record()[18], 2);
    ASSERT_EQ(run(runKeyboardSet, {"custom-set", "3"}).out, "custom-set 1\n");
    EXPECT_EQ(record()[25], 3);
    // custom-set 5 is rejected as a bad argument with exit 2, and nothing is written to the
    // record.
    EXPECT_EQ(run(runKeyboardSet, {"custom-set", "5"}).code, 2);
}

// The lighting panel's music section: its settings go into the profile's AudioLightInfo, only the
// ones given change, and the lighting record is written as before.
TEST_F(KeyboardCommand, SetLightStoresTheMusicSettingsGiven) {
    plug();
    // Finds the first file under the data home whose extension is exactly ".Json" and returns
    // Device[0].AudioLightInfo from it. If there is none it returns a null value, whose asInt is
    // 0.
    auto audioInfo = [this] {
        for (const auto& file : std::filesystem::recursive_directory_iterator(home.file("data")))
            if (file.path().extension() == ".Json")
                return loadJsonFile(file.path().string())["Device"][0]["AudioLightInfo"];
        return Json::Value();
    };
    Outcome set = run(runKeyboardSet, {"light", "29", "--audio-mode", "2", "--audio-bg", "010203",
                                       "--audio-fg", "a0b0c0", "--audio-multi", "1", "--audio-edit", "fg"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, "mode-record 1\n");
    // Each field names a key and the value expected after the first and after the second command.
    // The colour "010203" splits into 1, 2 and 3. The second command gives only the mode and
    // "--audio-edit bg". Every colour and the multi flag should keep their first values, AudioMode
    // should become 3, and ColorTypeFlags should go from 1 (fg) to 0 (bg).
    struct Field {
        const char* key;
        int first, second;
    };
    const Field fields[] = {{"AudioMode", 2, 3},   {"BkColorR", 1, 1},       {"BkColorG", 2, 2},
                            {"BkColorB", 3, 3},    {"FgColorR", 0xA0, 0xA0}, {"FgColorB", 0xC0, 0xC0},
                            {"7ColorFlags", 1, 1}, {"ColorTypeFlags", 1, 0}};
    Json::Value audio = audioInfo();
    for (const Field& f : fields)
        EXPECT_EQ(audio[f.key].asInt(), f.first) << f.key;
    ASSERT_EQ(run(runKeyboardSet, {"light", "29", "--audio-mode", "3", "--audio-edit", "bg"}).code, 0);
    audio = audioInfo();
    for (const Field& f : fields)
        EXPECT_EQ(audio[f.key].asInt(), f.second) << f.key;
}

TEST_F(KeyboardCommand, ApplyPrintsEachStepAndTheVerification) {
    plug(sim::KeyboardModel::Tenkeyless);
    // With --verify, apply prints one line per step, then one verify line for each record field,
    // then the colours step.
    Outcome apply = run(runKeyboardApply, {"--verify"});
    ASSERT_EQ(apply.code, 0) << apply.err;
    EXPECT_EQ(apply.out, "macros 0\nkeys 1\nmode-record 1\nverify effect ok\nverify brightness ok\n"
                         "verify speed ok\nverify direction ok\nverify colour ok\nverify flags ok\n"
                         "verify polling ok\ncolours 1\n");

    // The fault makes report 0x09 answer with status FF. Only the keys step fails, with -102. The
    // macro, mode-record and colours steps still run, the exit code becomes 1, and without
    // --verify no verify lines are printed.
    backend->addFault({0x09, 0, sim::FaultKind::StatusFF, 1});
    apply = run(runKeyboardApply, {});
    EXPECT_EQ(apply.code, 1);
    EXPECT_EQ(apply.out, "macros 0\nkeys -102\nmode-record 1\ncolours 1\n");
}

// Exit code 2 is for a malformed setting or a value out of range. Exit 1 is for a well-formed
// request that the device cannot satisfy: no such key on the 87-key model, no keyboard at all, or
// a write refused under status FE, which reports -103. "tkl" is not an accepted model name, even
// though the simulator has a tenkeyless model.
TEST_F(KeyboardCommand, ErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* error;
    };
    for (const Case& c : {
             Case{{"--simulate", "set", "keyboard", "volume", "3"}, 2, "unknown keyboard setting \"volume\""},
             Case{{"--simulate", "set", "keyboard", "polling", "4"}, 2, "polling takes a number from 0 to 3"},
             Case{{"--simulate", "set", "keyboard", "key", "126", "200004"}, 2, "from 0 to 125"},
             Case{{"--simulate", "set", "keyboard", "light", "31"}, 2, "EFFECT takes a number from 0 to 30"},
             Case{{"--simulate", "set", "keyboard", "light", "29", "--audio-mode", "7"},
                  2,
                  "--audio-mode takes a number from 0 to 6"},
             Case{{"--simulate", "set", "keyboard", "light", "29", "--audio-edit", "both"},
                  2,
                  "--audio-edit takes bg or fg"},
             Case{{"--simulate=keyboard:87", "set", "keyboard", "key", "38", "200004"},
                  1,
                  "no key at position 38"},
             Case{{"--simulate=mouse", "show", "keyboard"}, 1, "no keyboard attached"},
             Case{{"--simulate", "--fault", "6=status-fe", "set", "keyboard", "wflag", "1"},
                  1,
                  "refused the write (result -103)"},
             Case{{"--simulate=keyboard:tkl", "show", "keyboard"}, 2, "unknown model \"tkl\""},
         }) {
        Outcome r = ctl(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[3];
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace v38::ctl
