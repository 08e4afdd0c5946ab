/*
 * Exercises v38ctl's parts and its command line in process: the generated udev rules against the
 * shipped files, the hex and number parsers, the one-line usage errors, help and version, hid
 * describe on descriptor text files, and the handling of output that cannot be written. run()
 * resets the process HID backend after each invocation. The last test also starts the built binary
 * as a child process with its standard output on /dev/full, so the failure of a real process's
 * standard stream is checked too.
 */
#include "core/hid/hid_backend.h"
#include "tools/v38ctl/ctl_app.h"
#include "tools/v38ctl/hex_text.h"
#include "tools/v38ctl/udev_rules.h"

#include "fakes/crafted_descriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace v38::ctl {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int status = runV38ctl(args, out, err);
    // Each invocation may have installed virtual devices; the next one starts afresh.
    setProcessHidBackend(nullptr);
    return {status, out.str(), err.str()};
}

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, so an absent
// rule file fails the equality below instead of throwing.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// Both the source tree's copy and the build tree's copy of the rule file must equal, byte for
// byte, the text the table generates.
TEST(Ctl, ShippedUdevRuleIsTheOneTheTableGenerates) {
    EXPECT_EQ(readFile(std::filesystem::path(V38_SOURCE_DIR) / "packaging/60-v38-device.rules"),
              udevRulesText());
    EXPECT_EQ(readFile(std::filesystem::path(V38_BINARY_DIR) / "packaging/60-v38-device.rules"),
              udevRulesText());
    // Each supported product id must appear in a USB attribute match.
    for (const char* product : {"5055", "5088", "1000", "2000", "1004", "1630"})
        EXPECT_NE(udevRulesText().find(std::string("ATTRS{idProduct}==\"") + product + "\""),
                  std::string::npos);
    // uhid nodes have no USB parent: matched by the HID device's name, as the kernel spells it.
    for (const char* device : {"0003:320F:5055.*", "0003:320F:2000.*", "0003:0C76:1630.*"})
        EXPECT_NE(udevRulesText().find(std::string("KERNELS==\"") + device + "\""), std::string::npos);
}

TEST(Ctl, HexTextAcceptsWhiteSpaceBetweenBytesOnly) {
    std::vector<uint8_t> bytes;
    // Any whitespace may separate bytes, and bytes may also run together.
    EXPECT_TRUE(parseHexBytes("0a 0B0c\n\t ff", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0x0B, 0x0C, 0xFF}));
    // A 0x prefix is accepted before each byte.
    EXPECT_TRUE(parseHexBytes("0x05 0x0c", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x05, 0x0C}));
    // A lone digit, a byte split by a space, non-hex digits, a bare or repeated 0x and a 0x in the
    // middle of the text are all refused.
    for (const char* bad : {"0", "0 a", "zz", "12 3", "1-2", "0x0x0x", "0x", "0x 05", "050x06"})
        EXPECT_FALSE(parseHexBytes(bad, bytes)) << bad;
    uint32_t value = 0;
    // The limit is inclusive: 0xFFFF would pass and 65536 is one above it; negative and empty text
    // fail.
    EXPECT_TRUE(parseNumber("0x80", 0xFFFF, value));
    EXPECT_EQ(value, 0x80u);
    EXPECT_FALSE(parseNumber("65536", 0xFFFF, value));
    EXPECT_FALSE(parseNumber("-1", 0xFFFF, value));
    EXPECT_FALSE(parseNumber("", 0xFFFF, value));
}

TEST(Ctl, CommandLineErrorsAreOneClearLineWithExitTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each entry pairs arguments with text that the single stderr line must contain; reading 2
    // bytes at 0xffff fails like 0x10000 because the read would run past 0xffff.
    const std::vector<Case> cases = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command: frobnicate"},
        {{"--bogus", "hid", "list"}, "unknown option: --bogus"},
        {{"--fault", "6=status-fe", "hid", "list"}, "need --simulate"},
        {{"raw", "toaster", "info"}, "unknown device: toaster"},
        {{"raw", "keyboard", "explode"}, "unknown operation: explode"},
        {{"raw", "keyboard", "write-settings", "0", "0g"}, "malformed hexadecimal: 0g"},
        {{"raw", "keyboard", "read-settings", "0x10000", "1"}, "offset out of range"},
        {{"raw", "keyboard", "read-settings", "0xffff", "2"}, "offset out of range"},
        {{"raw", "keyboard", "info", "then"}, "nothing after \"then\""},
        {{"raw", "keyboard", "info", "extra"}, "info takes 0 argument(s), 1 given"},
        {{"raw", "keyboard", "read-short", "0", "57"}, "at most 56"},
        {{"raw", "keyboard", "write-settings", "0", "0x0x0x"}, "malformed hexadecimal: 0x0x0x"},
        {{"raw", "keyboard", "write-settings", "0", ""}, "no bytes given"},
        {{"raw", "keyboard", "write-macros", "  "}, "no bytes given"},
        {{"raw", "keyboard", "write-keytable", "1", "00"}, "page 0 only"},
        {{"--simulate=", "hid", "list"}, "--simulate= needs a list"},
    };
    for (const Case& c : cases) {
        Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // Exactly one newline, so the message is a single line.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

TEST(Ctl, HelpNamesEveryOperationAndTheFaultSyntax) {
    Outcome outcome = run({"--help"});
    EXPECT_EQ(outcome.status, 0);
    // Words the help text must contain, including the option syntax as shown.
    for (const char* word : {"read-settings", "write-colours", "read-ledslots", "host-lighting", "receiver",
                             "--fault", "status-fe", "--simulate[=LIST]", "udev", "doctor", "show KIND",
                             "apply KIND", "--version", "V38_RESOURCE_DIR"})
        EXPECT_NE(outcome.out.find(word), std::string::npos) << word;
    Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("v38ctl ") + V38_VERSION + "\n");
}

TEST(Ctl, DescribePrintsOneLinePerCollectionFromHexText) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "v38ctl_describe_test.txt";
    // Three lines of hex text hold two collections, the first spread over two lines, so describe
    // must treat line breaks as plain separators.
    std::ofstream(file)
        << "05 01 09 02 a1 01 85 01 05 09 19 01 29 03 15 00 25 01 75 01 95 03 81 02\n"
           "75 05 95 01 81 03 c0\n"
           "06 1c ff 09 92 a1 01 85 04 15 00 26 ff 00 75 08 95 3f 09 01 81 02 09 01 91 02 c0\n";
    Outcome outcome = run({"hid", "describe", file.string()});
    std::filesystem::remove(file);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "col=1 usage=0001:0002 reports=1 in=2 out=0 feat=0\n"
                           "col=2 usage=ff1c:0092 reports=4 in=64 out=64 feat=0\n");

    // A file that cannot be read gives status 1, not the usage-error status.
    Outcome missing = run({"hid", "describe", "/nonexistent/descriptor"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

TEST(Ctl, DescribeRefusesWhatIsNoDescriptorFileWithoutWaiting) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "v38ctl_describe_refusals";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path crafted = folder / "crafted.bin";
    // A descriptor built by sharedPageButtonDescriptor with 255, which describe must refuse as
    // declaring too many capabilities.
    const std::vector<uint8_t> bytes = test::sharedPageButtonDescriptor(255);
    std::ofstream(crafted, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::filesystem::path fifo = folder / "fifo";
    // Opening a FIFO for reading would block without a writer, so describe must refuse it by its
    // type first; a folder is refused the same way.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    for (const Case& c :
         {Case{crafted, "declares more capabilities than a device may"},
          Case{fifo, "not a readable regular file"}, Case{folder, "not a readable regular file"}}) {
        Outcome outcome = run({"hid", "describe", c.file.string()});
        EXPECT_EQ(outcome.status, 1) << c.file;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // Refusals print nothing on stdout.
        EXPECT_TRUE(outcome.out.empty());
    }
    std::filesystem::remove_all(folder);
}

// A stream whose every write fails, as stdout on a full disk.
class FailingBuffer : public std::streambuf {
protected:
    // overflow returning eof and xsputn writing nothing make every write fail, so the stream turns
    // bad as it would on a full disk.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// The program run with its standard output on path; returns the exit status and stderr.
std::pair<int, std::string> runWithStdoutOn(const char* path, const std::vector<std::string>& args) {
    const std::filesystem::path errFile = std::filesystem::temp_directory_path() / "v38ctl_stdout_test.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is opened on path without O_CREAT, so path must already exist; stderr goes
    // to a temp file that is read back after the child ends.
    posix_spawn_file_actions_addopen(&actions, 1, path, O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv holds the program name, then the arguments, then a terminating null pointer.
    std::vector<char*> argv{const_cast<char*>("v38ctl")};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = -1;
    // If the spawn fails, status stays -1 and the result is -1; a child killed by a signal also
    // gives -1.
    if (posix_spawn(&child, V38_CTL_PATH, &actions, nullptr, argv.data(), environ) == 0)
        ::waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string err = readFile(errFile);
    std::filesystem::remove(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST(Ctl, OutputThatCannotBeWrittenIsAFailureWithAMessage) {
    FailingBuffer failing;
    std::ostream out(&failing);
    std::ostringstream err;
    // The in-process run writes into the failing stream and must notice the failure and report it
    // with status 1.
    EXPECT_EQ(runV38ctl({"udev-rules"}, out, err), 1);
    EXPECT_NE(err.str().find("v38ctl: cannot write the output"), std::string::npos) << err.str();

    // A real process writing to /dev/full fails when its standard output is flushed; the test is
    // skipped where the device does not exist.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"udev-rules"}, {"--help"}, {"--simulate", "raw", "keyboard", "info"}}) {
        auto [status, message] = runWithStdoutOn("/dev/full", args);
        EXPECT_EQ(status, 1) << args.back();
        EXPECT_NE(message.find("v38ctl: cannot write the output"), std::string::npos) << message;
    }
}

} // namespace
} // namespace v38::ctl
