/*
 * Runs v38ctl udev-rules --output against several kinds of target and checks that each target
 * keeps its type while it receives the rules text, and that write failures give status 1 with a
 * message.
 */
#include "tools/v38ctl/ctl_app.h"
#include "tools/v38ctl/udev_rules.h"

#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace v38::ctl {
namespace {

// Stdout is discarded; only stderr and the status are handed back.
int runUdevRulesTo(const std::string& path, std::string& err) {
    std::ostringstream out, errors;
    int status = runV38ctl({"udev-rules", "--output", path}, out, errors);
    err = errors.str();
    return status;
}

TEST(UdevRulesOutput, NamedFileIsWrittenAsTheUserMeantIt) {
    test::TempFolder dir;
    std::string err;
    // A link stays a link; its target gets the rules.
    std::filesystem::create_symlink(dir.file("rules"), dir.file("link"));
    ASSERT_EQ(runUdevRulesTo(dir.file("link"), err), 0) << err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(test::readText(dir.file("rules")), udevRulesText());
    // A pipe is written into.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::string piped;
    // Opening a FIFO for writing blocks until it has a reader, so the reader thread is started
    // before the run.
    std::thread reader([&] { piped = test::readText(dir.file("pipe")); });
    ASSERT_EQ(runUdevRulesTo(dir.file("pipe"), err), 0) << err;
    reader.join();
    EXPECT_EQ(piped, udevRulesText());
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe")));
    // A device node is never replaced by a regular file.
    ASSERT_EQ(runUdevRulesTo("/dev/null", err), 0) << err;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // /dev/full refuses every write with ENOSPC, which must come back as one message and status 1.
    EXPECT_EQ(runUdevRulesTo("/dev/full", err), 1);
    EXPECT_EQ(err, "v38ctl: cannot write /dev/full: No space left on device\n");
    // A directory cannot take the rules.
    EXPECT_EQ(runUdevRulesTo(dir.path(), err), 1);
}

} // namespace
} // namespace v38::ctl
