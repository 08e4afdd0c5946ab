/*
 * Drives runProfileCommand end to end against profile lists kept under a temporary folder. run
 * hands it a "V38 Device" folder inside that temp folder and the source tree as resource root, so
 * a test's first command creates the list from defaults. shown parses the printed list back into
 * names, checking each line's selection mark, running index and identifier form on the way. The
 * tests cover the list-editing verbs and refusal messages with their exit codes. They also cover
 * export through symlinks and FIFOs, an unreadable profile, the 50-profile limit, and a data home
 * taken from V38_DATA_HOME.
 */
#include "tools/v38ctl/profile_command.h"

#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace v38::ctl {
namespace {

// code is 0 on success, 1 for a refused operation and 2 for a usage or parse error, as the cases
// below expect.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class ProfileCommand : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args) {
        std::ostringstream out, err;
        int code = runProfileCommand(args, out, err, home.path() + "V38 Device", V38_SOURCE_DIR);
        return {code, out.str(), err.str()};
    }
    // The list as "*name" for the selected line and "name" for the others; checks the line form
    // "* INDEX NAME UUID" on the way.
    static std::vector<std::string> shown(const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        std::string line;
        // The printed index must equal the line's position, so the list must run in order from 0.
        for (int i = 0; std::getline(in, line); ++i) {
            std::string index = std::to_string(i);
            // If a line has no space, rfind gives npos and the +1 wraps to 0, making the whole
            // line the identifier, which then fails the form check.
            size_t uuidStart = line.rfind(' ') + 1;
            std::string uuid = line.substr(uuidStart);
            bool uuidForm = uuid.size() == 23 && std::all_of(uuid.begin(), uuid.end(), [](char c) {
                                return (c >= '0' && c <= '9') || c == '_';
                            });
            EXPECT_TRUE(uuidForm) << line;
            EXPECT_TRUE(line.size() > 2 && (line[0] == '*' || line[0] == ' ') && line[1] == ' ') << line;
            EXPECT_EQ(line.substr(2, index.size() + 1), index + " ") << line;
            // Example: for "* 0 profile1 <id>", index is "0" and nameStart is 4. The name is the
            // text from 4 up to the space before the identifier, "profile1", and it is stored as
            // "*profile1".
            size_t nameStart = 3 + index.size();
            // Lines with nothing between the index and the identifier give no name and are
            // skipped.
            if (uuidStart <= nameStart + 1)
                continue;
            lines.push_back((line[0] == '*' ? "*" : "") + line.substr(nameStart, uuidStart - 1 - nameStart));
        }
        return lines;
    }

    test::TempFolder home;
};

TEST_F(ProfileCommand, ListOperationsPrintTheListAfterEachChange) {
    Outcome r = run({"keyboard", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(shown(r.out), std::vector<std::string>{"*profile1"});
    std::string profileFolder = home.file("V38 Device/keyboard/");
    EXPECT_TRUE(std::filesystem::exists(profileFolder + "ProfileList.ini"));

    EXPECT_EQ(shown(run({"keyboard", "add"}).out), (std::vector<std::string>{"profile1", "*profile2"}));
    // The kind word is matched without regard to case. copy appends a duplicate named with " copy"
    // and leaves the selection where it was.
    EXPECT_EQ(shown(run({"KEYBOARD", "copy"}).out),
              (std::vector<std::string>{"profile1", "*profile2", "profile2 copy"}));
    EXPECT_EQ(shown(run({"keyboard", "select", "0"}).out),
              (std::vector<std::string>{"*profile1", "profile2", "profile2 copy"}));
    EXPECT_EQ(shown(run({"keyboard", "rename", "My game"}).out),
              (std::vector<std::string>{"*My game", "profile2", "profile2 copy"}));
    std::string exported = home.file("shooter.json");
    ASSERT_EQ(run({"keyboard", "export", exported}).code, 0);
    EXPECT_EQ(shown(run({"keyboard", "import", exported}).out),
              (std::vector<std::string>{"*My game", "profile2", "profile2 copy", "shooter"}));
    // Deleting the selected first entry moves the selection to the profile that is now first.
    EXPECT_EQ(shown(run({"keyboard", "delete"}).out),
              (std::vector<std::string>{"*profile2", "profile2 copy", "shooter"}));
    EXPECT_EQ(run({"keyboard", "reset"}).code, 0);
    // Each kind has its own folder.
    EXPECT_EQ(shown(run({"HD", "list"}).out), std::vector<std::string>{"*profile1"});
}

TEST_F(ProfileCommand, RefusalsAreOneLineWithNonZeroExit) {
    ASSERT_EQ(run({"mouse", "list"}).code, 0);
    test::writeText(home.file("broken.json"), "{ not json");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"mouse", "delete"}, 1, "the last profile cannot be deleted"},
        {{"mouse", "rename", "PROFILE1"}, 0, nullptr},
        {{"mouse", "rename", "  "}, 1, "a profile name cannot be blank"},
        {{"mouse", "select", "1000000000"}, 1, "no profile has index 1000000000"},
        {{"mouse", "select", "x"}, 2, "\"x\" is not an index"},
        {{"mouse", "select", "-1"}, 2, "\"-1\" is not an index"},
        {{"mouse", "import", home.file("broken.json")}, 1, "not a profile file"},
        {{"toaster", "list"}, 2, "unknown device kind \"toaster\""},
        {{"mouse", "frobnicate"}, 2, "usage: v38ctl profile "},
        {{"mouse", "rename"}, 2, "usage: v38ctl profile "},
        {{"mouse"}, 2, "usage: v38ctl profile "},
    };
    // Every refusal and usage error is one line on stderr and nothing on stdout.
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        // Cases without a message only check the exit code. For example, renaming profile1 to
        // PROFILE1 succeeds.
        if (c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            // Exactly one newline means the refusal is a single line.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
    ASSERT_EQ(run({"mouse", "add"}).code, 0);
    // After an add the new profile is the stored selection; the first one is now "PROFILE1".
    Outcome dup = run({"mouse", "rename", "profile1"});
    EXPECT_EQ(dup.code, 1);
    EXPECT_EQ(dup.err, "v38ctl profile: a profile named \"profile1\" already exists\n");
}

TEST_F(ProfileCommand, ExportGoesAlongLinksAndThroughPipes) {
    ASSERT_EQ(run({"mouse", "list"}).code, 0);
    std::string target = home.file("target.json");
    // The link points at a file that does not exist yet. Export must write through the link and
    // leave the link itself in place.
    std::filesystem::create_symlink(target, home.file("link.json"));
    ASSERT_EQ(run({"mouse", "export", home.file("link.json")}).code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(home.file("link.json")));
    EXPECT_NE(test::readText(target).find("\"profilename\" : \"profile1\""), std::string::npos);
    ASSERT_EQ(::mkfifo(home.file("pipe").c_str(), 0600), 0);
    std::string piped;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader runs on its own
    // thread and is joined before the comparison.
    std::thread reader([&] { piped = test::readText(home.file("pipe")); });
    Outcome r = run({"mouse", "export", home.file("pipe")});
    reader.join();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(piped, test::readText(target));
    EXPECT_TRUE(std::filesystem::is_fifo(home.file("pipe")));
}

TEST_F(ProfileCommand, AProfileThatCannotBeReadIsLeftAsItIs) {
    Outcome listed = run({"mouse", "list"});
    ASSERT_EQ(listed.code, 0);
    // With a single profile, the last word of the output is its 23-character identifier. Taking
    // exactly 23 characters drops the trailing newline.
    std::string uuid = listed.out.substr(listed.out.rfind(' ') + 1, 23);
    std::string profile = home.file("V38 Device/mouse/" + uuid + ".Json");
    std::filesystem::remove(profile);
    // A folder with the profile's file name makes that profile unreadable while keeping the name
    // present in the list.
    std::filesystem::create_directory(profile);
    for (const char* verb : {"rename", "copy"}) {
        Outcome r = verb == std::string("rename") ? run({"mouse", "rename", "ZZ"}) : run({"mouse", "copy"});
        EXPECT_EQ(r.code, 1) << verb;
        EXPECT_EQ(r.err,
                  "v38ctl profile: cannot read " + profile + ": it is a folder; nothing was changed\n");
    }
    // An unchanged list shows that neither refused verb wrote anything.
    EXPECT_EQ(run({"mouse", "list"}).out, listed.out);
    EXPECT_TRUE(std::filesystem::is_directory(profile));
}

TEST_F(ProfileCommand, AddStopsAtFifty) {
    // The first add also creates the list with its one default profile, so 49 adds bring it to 50.
    // The add after that is refused, and the test then expects copy to exit with 0.
    for (int i = 1; i < 50; ++i)
        ASSERT_EQ(run({"MousePad", "add"}).code, 0);
    Outcome r = run({"MousePad", "add"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "v38ctl profile: the list already holds 50 profiles\n");
    EXPECT_EQ(run({"MousePad", "copy"}).code, 0);
}

TEST_F(ProfileCommand, DataHomeComesFromTheEnvironment) {
    // Keep any existing value so it can be restored after this test.
    std::string old = std::getenv("V38_DATA_HOME") ? std::getenv("V38_DATA_HOME") : "";
    ::setenv("V38_DATA_HOME", home.file("elsewhere").c_str(), 1);
    std::ostringstream out, err;
    // No folder arguments are given, so the data home comes from the environment. Note the kind
    // folder sits directly under it, with no "V38 Device" level.
    int code = runProfileCommand({"keyboard", "list"}, out, err);
    if (old.empty())
        ::unsetenv("V38_DATA_HOME");
    else
        ::setenv("V38_DATA_HOME", old.c_str(), 1);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(home.file("elsewhere/keyboard/ProfileList.ini")));
}

} // namespace
} // namespace v38::ctl
