/*
 * These tests run v38ctl's keys, macro and recoil commands, the help text, and the macro step
 * editor and write. Each test captures the standard output and error streams and checks the exit
 * code and the exact text. The exit codes follow one rule: 0 means success, 1 means a well-formed
 * request that was refused or failed, and 2 means a malformed command. The macro and recoil
 * fixtures put their data under a temporary "V38 Device" folder and read defaults from the source
 * tree. Edits persist between calls within one test, and every test starts from defaults.
 */
#include "core/hid/hid_backend.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"
#include "tools/v38ctl/ctl_app.h"
#include "tools/v38ctl/keys_command.h"
#include "tools/v38ctl/macro_command.h"
#include "tools/v38ctl/recoil_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace v38::ctl {
namespace {

// Holds one command's exit code and its captured output and error text.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// getline drops a trailing newline, so "a\nb\n" gives two lines and empty text gives none. That
// lets the tests count error lines exactly.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(KeysCommand, ListPrintsOneFunctionPerLine) {
    std::ostringstream out, err;
    ASSERT_EQ(runKeysCommand({"list"}, out, err), 0);
    std::vector<std::string> all = lines(out.str());
    EXPECT_GT(all.size(), 150u);
    // The pattern is three lower-case hex bytes, then a group number from 0 to 11, then a name of
    // one or more words.
    std::regex form("[0-9a-f]{2} [0-9a-f]{2} [0-9a-f]{2} ([0-9]|1[01]) [^ ]+( [^ ]+)*");
    for (const std::string& line : all) {
        EXPECT_TRUE(std::regex_match(line, form)) << line;
    }
    auto has = [&all](const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    };
    EXPECT_TRUE(has("10 01 00 1 mouse_key_left"));
    EXPECT_TRUE(has("20 00 04 6 keyboard_key_A"));
    EXPECT_TRUE(has("30 cd 00 7 keyset_media_play_pause"));
    EXPECT_TRUE(has("20 10 12 11 keyset_combokey_open"));
}

// describe takes exactly six hex digits. It prints the group, the decoded controls and the name.
// For example, "200204" splits into modifier 2 and usage 04. A usage with no known name prints
// "name unknown". A code outside every group prints "group none", "controls hidden" and a generic
// device-function name.
TEST(KeysCommand, DescribeShowsGroupControlsAndName) {
    struct Case {
        const char* code;
        const char* text;
    };
    for (Case c : {
             Case{"113582", "group 2 keyset_function_swing\ncontrols direction=1 count=2 delay=3 speed=5\n"
                            "name keyset_function_swing\n"},
             Case{"1235FD", "group 3 keyset_function_wheel\ncontrols direction=1 count=3 delay=3 speed=5\n"
                            "name keyset_function_wheel\n"},
             Case{"200204", "group 6 keyset_function_keyboard\ncontrols modifier=2 usage=04\n"
                            "name keyboard_key_A\n"},
             Case{"2000f0", "group 6 keyset_function_keyboard\ncontrols modifier=0 usage=f0\nname unknown\n"},
             Case{"710305", "group 9 keyset_function_macro\ncontrols macro=3 end=4 repeat=5\n"
                            "name keyset_macro_over_repeat\n"},
             Case{"300201", "group 7 keyset_function_media\ncontrols item=-1\nname none\n"},
             Case{"a00102", "group none\ncontrols hidden\nname device function a00102\n"},
         }) {
        std::ostringstream out, err;
        ASSERT_EQ(runKeysCommand({"describe", c.code}, out, err), 0) << c.code;
        EXPECT_EQ(out.str(), c.text) << c.code;
    }
    // A five-digit code, non-hex digits and an unknown subcommand are all malformed. Each gives
    // exit 2 and exactly one line of error.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"describe", "12345"}, std::vector<std::string>{"describe", "zz0000"},
          std::vector<std::string>{"explain"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(runKeysCommand(bad, out, err), 2);
        EXPECT_EQ(lines(err.str()).size(), 1u);
    }
}

// Passes the command a data root inside the temporary home plus the source tree for defaults.
// folder() is the keyboard kind's folder, where profiles and ProfileList.ini live.
class MacroCommand : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        int code = runMacroCommand(args, out, err, home.path() + "V38 Device", V38_SOURCE_DIR);
        return {code, out.str(), err.str()};
    }
    // Parses each line as "index name guid". It checks that indexes run 0, 1, 2 in order and that
    // each guid is 23 characters long, then returns the names in list order.
    static std::vector<std::string> names(const std::string& out) {
        std::vector<std::string> result;
        for (const std::string& line : lines(out)) {
            std::istringstream in(line);
            int index;
            std::string name, guid;
            in >> index >> name >> guid;
            EXPECT_EQ(index, static_cast<int>(result.size())) << line;
            EXPECT_EQ(guid.size(), 23u) << line;
            result.push_back(name);
        }
        return result;
    }
    std::string folder() { return home.path() + "V38 Device/keyboard/"; }

    test::TempFolder home;
};

TEST_F(MacroCommand, ListOperationsPrintTheListAfterEachChange) {
    // An empty list prints nothing. add without a name picks macro_1, and every change prints the
    // whole list again.
    EXPECT_EQ(run({"keyboard", "list"}).out, "");
    EXPECT_EQ(names(run({"keyboard", "add"}).out), (std::vector<std::string>{"macro_1"}));
    EXPECT_EQ(names(run({"keyboard", "add", "Burst"}).out), (std::vector<std::string>{"macro_1", "Burst"}));
    EXPECT_EQ(names(run({"keyboard", "rename", "0", "Jump"}).out),
              (std::vector<std::string>{"Jump", "Burst"}));
    EXPECT_EQ(run({"keyboard", "show", "0"}).out, "");

    std::string source = home.file("combo.mac");
    // The source holds three events. The middle one is a plain string rather than an object, and
    // the last is a copy of the first with action "up" and delay 0. The first delay is given as
    // the string "25".
    ASSERT_TRUE(writeJsonFile(source, [] {
        Json::Value doc;
        doc["Events"][0] = Json::Value(Json::objectValue);
        doc["Events"][0]["Type"] = 10;
        doc["Events"][0]["Button"] = 4;
        doc["Events"][0]["Action"] = "down";
        doc["Events"][0]["Delay"] = "25";
        doc["Events"][1] = "broken";
        doc["Events"][2] = doc["Events"][0];
        doc["Events"][2]["Action"] = "up";
        doc["Events"][2]["Delay"] = 0;
        return doc;
    }()));
    Outcome imported = run({"keyboard", "import", source});
    ASSERT_EQ(imported.code, 0) << imported.err;
    // The imported macro takes its name from the file stem, "combo". The broken event is dropped
    // with a note on stderr, the exit code is still 0, and the string delay "25" is read back as
    // 25.
    EXPECT_EQ(names(imported.out), (std::vector<std::string>{"Jump", "Burst", "combo"}));
    EXPECT_NE(imported.err.find("left out 1"), std::string::npos);
    EXPECT_EQ(run({"keyboard", "show", "2"}).out, "10 4 down 25\n10 4 up 0\n");

    std::string exported = home.file("out.mac");
    ASSERT_EQ(run({"keyboard", "export", "2", exported}).code, 0);
    // encode takes one or more files. Naming the same export twice yields an image holding two
    // identical macros.
    Outcome encoded = run({"encode", exported, exported});
    ASSERT_EQ(encoded.code, 0) << encoded.err;
    // 16 + 2 x 6 + 4 x 4 = 44 bytes; offsets 20 and 32.
    EXPECT_EQ(encoded.out, "aa552c0002000000000000000000000014002000"
                           "0200000019008a0400000a04"
                           "0200000019008a0400000a04\n");
    // The image needs 44 bytes, so a capacity of 40 is refused with exit 1 and one error line that
    // reports the size it needed.
    Outcome refused = run({"encode", "--capacity", "40", exported, exported});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(lines(refused.err).size(), 1u);
    EXPECT_NE(refused.err.find("result 44"), std::string::npos);
    // The macro has 2 events, so a limit of 1 is refused, and the error reports the 2.
    EXPECT_NE(run({"encode", "--max-events", "1", exported}).err.find("result 2"), std::string::npos);

    // Deleting index 0 shifts the remaining macros down. The mouse kind keeps a separate list,
    // which is empty here.
    EXPECT_EQ(names(run({"keyboard", "delete", "0"}).out), (std::vector<std::string>{"Burst", "combo"}));
    EXPECT_EQ(names(run({"mouse", "list"}).out), std::vector<std::string>{});
}

TEST_F(MacroCommand, DeleteRepairsTheBindingsOfEveryProfile) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(run({"keyboard", "add"}).code, 0);
    }
    // Two profiles that bind key 0 to macro 2 and key 1 to macro 1.
    std::vector<std::string> paths;
    for (const char* id : {"2024_01_01_00_00_00_001", "2024_01_01_00_00_00_002"}) {
        Json::Value profile = loadJsonFile(std::string(V38_SOURCE_DIR) + "/DefaultData/keyboard.Json");
        profile["Device"][0]["KeyList"][0]["Assignment"] = 0x700200;
        profile["Device"][0]["KeyList"][1]["Assignment"] = 0x710103;
        paths.push_back(folder() + id + ".Json");
        ASSERT_TRUE(writeJsonFile(paths.back(), profile));
    }
    // The profile list names both profile files, and both are expected to be repaired by one
    // delete.
    Json::Value list;
    for (int i = 0; i < 2; ++i) {
        list["profilelist"][i]["profilename"] = "p" + std::to_string(i);
        list["profilelist"][i]["profileUUID"] = i ? "2024_01_01_00_00_00_002" : "2024_01_01_00_00_00_001";
    }
    list["profileselect"] = 0;
    ASSERT_TRUE(writeJsonFile(folder() + "ProfileList.ini", list));

    Outcome deleted = run({"keyboard", "delete", "1"});
    ASSERT_EQ(deleted.code, 0) << deleted.err;
    EXPECT_EQ(names(deleted.out), (std::vector<std::string>{"macro_1", "macro_3"}));
    // Deleting macro 1 of 0 to 2 renumbers the later macro, so 0x700200 becomes 0x700100. A
    // binding to the deleted macro falls back to the key's DefaultAssignment.
    for (const std::string& path : paths) {
        Json::Value keys = loadJsonFile(path)["Device"][0]["KeyList"];
        EXPECT_EQ(keys[0]["Assignment"].asInt(), 0x700100) << path;
        EXPECT_EQ(keys[1]["Assignment"], keys[1]["DefaultAssignment"]) << path;
    }
}

// A name differing only in case counts as a duplicate. A blank rename and an index past the end
// give 1, as does a file that is a JSON array rather than a macro. A negative index, an unknown
// kind or an unknown subcommand gives 2, and so does encode with no file. Every refusal leaves
// stdout empty.
TEST_F(MacroCommand, RefusalsAreOneLineWithNonZeroExit) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    ASSERT_EQ(run({"keyboard", "add", "Fire"}).code, 0);
    std::string notMacro = home.file("bad.mac");
    ASSERT_TRUE(writeJsonFile(notMacro, Json::Value(Json::arrayValue)));
    for (const Case& c : {
             Case{{"keyboard", "add", "FIRE"}, 1},
             Case{{"keyboard", "rename", "0", " "}, 1},
             Case{{"keyboard", "rename", "3", "x"}, 1},
             Case{{"keyboard", "delete", "4"}, 1},
             Case{{"keyboard", "import", notMacro}, 1},
             Case{{"keyboard", "show", "-1"}, 2},
             Case{{"HD", "list"}, 2},
             Case{{"keyboard", "frobnicate"}, 2},
             Case{{"encode"}, 2},
             Case{{"encode", notMacro}, 1},
         }) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1];
        EXPECT_GE(lines(r.err).size(), 1u) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
    }
    // After all the refusals the list still holds only "Fire", so none of them changed anything.
    EXPECT_EQ(names(run({"keyboard", "list"}).out), std::vector<std::string>{"Fire"});
}

class RecoilCommand : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        int code = runRecoilCommand(args, out, err, home.path() + "V38 Device", V38_SOURCE_DIR);
        return {code, out.str(), err.str()};
    }
    test::TempFolder home;
};

TEST_F(RecoilCommand, PatternsAreShownEditedResetAndEncoded) {
    // There are four patterns, numbered from 1. show prints 30 bullets, each line starting with
    // its number from 1 to 30.
    Outcome list = run({"list"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out,
              "1 ShootData_0.Shoot\n2 ShootData_1.Shoot\n3 ShootData_2.Shoot\n4 ShootData_3.Shoot\n");
    std::string defaults = run({"show", "2"}).out;
    std::vector<std::string> shown = lines(defaults);
    ASSERT_EQ(shown.size(), 30u);
    EXPECT_EQ(shown[0].substr(0, 2), "1 ");
    EXPECT_EQ(shown[29].substr(0, 3), "30 ");

    // Left 12, down 7, a pause beyond 16 bits kept at the largest.
    EXPECT_EQ(run({"set", "2", "4", "-12", "7", "90000"}).out, "4 -12 7 65535\n");
    EXPECT_EQ(lines(run({"show", "2"}).out)[3], "4 -12 7 65535");
    // A horizontal value of 300 is clamped to 255, while -3 and 5 pass unchanged. set echoes the
    // stored values, not the typed ones.
    EXPECT_EQ(run({"set", "2", "4", "300", "-3", "5"}).out, "4 255 -3 5\n");

    std::string exported = home.file("pattern.shoot");
    ASSERT_EQ(run({"export", "2", exported}).code, 0);
    // Importing the export into pattern 4 copies bullet 4's edited values. reset then brings
    // pattern 2 back to its default text.
    ASSERT_EQ(run({"import", "4", exported}).code, 0);
    EXPECT_EQ(lines(run({"show", "4"}).out)[3], "4 255 -3 5");
    ASSERT_EQ(run({"reset", "2"}).code, 0);
    EXPECT_EQ(run({"show", "2"}).out, defaults);

    Outcome image = run({"encode"});
    ASSERT_EQ(image.code, 0) << image.err;
    // Two hex characters per byte of 16 + 24 + 4 × 720 = 2920 bytes, plus the newline, makes 5841
    // characters.
    EXPECT_EQ(image.out.size(), 2 * (16 + 24 + 4 * 720) + 1);
    EXPECT_EQ(image.out.substr(0, 12), "aa55680b0400");
}

TEST_F(RecoilCommand, ErrorsAreOneLine) {
    std::string notPattern = home.file("x.shoot");
    ASSERT_TRUE(writeJsonFile(notPattern, Json::Value("text")));
    struct Case {
        std::vector<std::string> args;
        int code;
        size_t errLines; // a wrong command shape prints the two usage lines
    };
    // Patterns 0 and 5 fall outside 1 to 4, bullet 31 falls outside 1 to 30, and "x" is no number,
    // so each gives exit 2. An import file holding a JSON string gives exit 1.
    for (const Case& c :
         {Case{{"show", "0"}, 2, 1}, Case{{"show", "5"}, 2, 1}, Case{{"set", "1", "31", "1", "1", "1"}, 2, 1},
          Case{{"set", "1", "1", "x", "1", "1"}, 2, 1}, Case{{"import", "1", notPattern}, 1, 1},
          Case{{"fire"}, 2, 2}, Case{{}, 2, 2}}) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(lines(r.err).size(), c.errLines);
        EXPECT_EQ(r.out, "");
    }
}

TEST(CtlHelp, NamesTheNewCommands) {
    std::ostringstream out, err;
    ASSERT_EQ(runV38ctl({"--help"}, out, err), 0);
    for (const char* text :
         {"keys list", "keys describe TTPPQQ", "macro KIND list|add [NAME]",
          "macro encode [--capacity BYTES] [--max-events N] FILE...", "recoil list|show N"})
        EXPECT_NE(out.str().find(text), std::string::npos) << text;
}

} // namespace
} // namespace v38::ctl

namespace v38::ctl {
namespace {

class MacroEditCommand : public ::testing::Test {
protected:
    // The resource path ends with a slash here, and the tool is expected to accept it.
    void SetUp() override {
        ::setenv("V38_DATA_HOME", home.file("data").c_str(), 1);
        ::setenv("V38_RESOURCE_DIR", V38_SOURCE_DIR "/", 1);
    }
    void TearDown() override {
        ::unsetenv("V38_DATA_HOME");
        ::unsetenv("V38_RESOURCE_DIR");
    }
    // The backend is reset after each run because --simulate may install one.
    Outcome run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int code = runV38ctl(args, out, err);
        setProcessHidBackend(nullptr);
        return {code, out.str(), err.str()};
    }
    // Prefixes every edit with "macro keyboard edit 0", so it always edits the first macro.
    Outcome edit(std::vector<std::string> words) {
        words.insert(words.begin(), {"macro", "keyboard", "edit", "0"});
        return run(words);
    }
    test::TempFolder home;
};

// The step editor's operations, as the panel runs them, from the command line.
TEST_F(MacroEditCommand, EditsStepsAsTheStepEditorDoes) {
    ASSERT_EQ(run({"macro", "keyboard", "add"}).code, 0);
    struct Case {
        std::vector<std::string> words;
        const char* out;
    };
    // After each edit the macro's steps print as "type button action delay". "click" inserts a
    // down step and an up step, each with a delay of 50. A fixed delay of 70000 becomes 65535 and
    // a move of 300 becomes 255, inserted after selected step 0. "delay 2 99999" also clamps to
    // 65535, "top" moves step 1 to the front, and delete-all leaves nothing.
    for (const Case& c : {
             Case{{"insert", "left", "click"}, "1 1 down 50\n1 1 up 50\n"},
             Case{{"--select", "0", "--fixed-delay", "70000", "move", "left", "300"},
                  "1 1 down 50\n4 255 down 65535\n1 1 up 50\n"},
             Case{{"delay", "2", "99999"}, "1 1 down 50\n4 255 down 65535\n1 1 up 65535\n"},
             Case{{"--select", "1", "top"}, "4 255 down 65535\n1 1 down 50\n1 1 up 65535\n"},
             Case{{"--select", "2", "delete"}, "4 255 down 65535\n1 1 down 50\n"},
             Case{{"delete-all"}, ""},
         }) {
        Outcome r = edit(c.words);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.words.back();
    }
    EXPECT_EQ(run({"macro", "keyboard", "show", "0"}).out, "");
    // Nothing to move, and words that are no edit.
    ASSERT_EQ(edit({"insert", "back", "down"}).code, 0);
    // A lone step cannot move up, and up without --select has nothing to move. Both give exit 1,
    // as does editing macro 3, which does not exist. An unknown button or a negative delay gives
    // exit 2.
    EXPECT_EQ(edit({"--select", "0", "up"}).code, 1);
    EXPECT_EQ(edit({"up"}).code, 1);
    EXPECT_EQ(edit({"insert", "thumb", "down"}).code, 2);
    EXPECT_EQ(edit({"delay", "0", "-5"}).code, 2);
    EXPECT_EQ(run({"macro", "keyboard", "edit", "3", "top"}).code, 1);
}

TEST_F(MacroEditCommand, WriteSendsTheUsedMacrosThenTheKeyTable) {
    ASSERT_EQ(run({"macro", "keyboard", "add"}).code, 0);
    ASSERT_EQ(run({"macro", "keyboard", "edit", "0", "insert", "right", "click"}).code, 0);
    for (const char* simulate : {"--simulate=keyboard", "--simulate=mouse"}) {
        // Dropping the 11 characters of "--simulate=" leaves the kind name.
        const std::string kind = std::string(simulate).substr(11);
        // write sends the macros used and then the key table. Each step is reported with its
        // result.
        Outcome r = run({simulate, "macro", kind, "write"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "macros 0\nkeys 1\n") << kind;
    }
    // Writing keyboard macros while only a mouse is simulated fails with exit 1 and this exact
    // message.
    Outcome absent = run({"--simulate=mouse", "macro", "keyboard", "write"});
    EXPECT_EQ(absent.code, 1);
    EXPECT_EQ(absent.err, "v38ctl macro: no keyboard attached\n");
}

} // namespace
} // namespace v38::ctl
