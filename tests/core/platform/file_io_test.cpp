/*
 * Tests the file helpers on real files in a temporary folder: capped reads, atomic replacement of
 * the program's own files, and writes to paths a user names. Also covered are setting broken files
 * aside, exclusive creation, cleanup of stale temporary files and an injected write fault. Atomic
 * writes either replace a regular file whole, keeping its permission bits, or leave everything as
 * it was. User-named writes instead follow links and write into pipes and devices. POSIX calls are
 * used directly to make links, pipes, modes and old timestamps.
 */
#include "core/platform/file_io.h"

#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace v38 {
namespace {

TEST(FileIo, ReadsWholeFileAndReportsWhyItCannot) {
    test::TempFolder dir;
    test::writeText(dir.file("a"), "hello");
    std::string bytes;
    // The cap is inclusive: five bytes fit a cap of 5, while a cap of 4 gives TooLarge and clears
    // the output.
    EXPECT_EQ(readFileCapped(dir.file("a"), 5, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes, "hello");
    EXPECT_EQ(readFileCapped(dir.file("a"), 4, bytes), FileReadStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
    // A path that does not exist gives Missing rather than Unreadable.
    EXPECT_EQ(readFileCapped(dir.file("missing"), 100, bytes), FileReadStatus::Missing);
    // A folder or a device is never read as a file.
    EXPECT_EQ(readFileCapped(dir.path(), 100, bytes), FileReadStatus::Unreadable);
    EXPECT_EQ(readFileCapped("/dev/zero", 100, bytes), FileReadStatus::Unreadable);
}

TEST(FileIo, AtomicWriteReplacesWholeFileAndLeavesNoTemporaryFile) {
    test::TempFolder dir;
    std::string path = dir.file("list.ini");
    test::writeText(path, "old contents that are longer");
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(test::readText(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the target file itself may remain in the folder, with no leftover temporary file.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FileIo, FailedWriteKeepsTheOldFile) {
    test::TempFolder dir;
    std::string path = dir.file("keep");
    test::writeText(path, "precious");
    // A path in a missing folder and a path naming a folder both fail without touching anything.
    EXPECT_FALSE(writeFileAtomically(dir.file("nofolder/x"), "data"));
    std::filesystem::create_directory(dir.file("sub"));
    // Fails because the path names a folder, and the folder stays as it was.
    EXPECT_FALSE(writeFileAtomically(dir.file("sub"), "data"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("sub")));
    EXPECT_EQ(test::readText(path), "precious");
}

TEST(FileIo, SetAsideAndRemove) {
    test::TempFolder dir;
    std::string path = dir.file("broken.Json");
    test::writeText(path, "{");
    // The file is renamed with .bad appended and its contents are unchanged.
    EXPECT_TRUE(setFileAside(path));
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(test::readText(path + ".bad"), "{");
    EXPECT_TRUE(removeFile(path + ".bad"));
    // Removing a file that is already gone still counts as success.
    EXPECT_TRUE(removeFile(path + ".bad"));
}

TEST(FileIo, OwnFilesAreReplacedOnlyWhenTheyAreRegularFiles) {
    test::TempFolder dir;
    test::writeText(dir.file("target"), "kept");
    // A link, a named pipe and a folder: none is a regular file, so the atomic write refuses each
    // one and names its path in the error.
    std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    for (const char* name : {"link", "pipe", "folder"}) {
        std::string error;
        EXPECT_FALSE(writeFileAtomically(dir.file(name), "new", &error)) << name;
        EXPECT_NE(error.find(dir.file(name)), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe")));
    // The link's target is not written through.
    EXPECT_EQ(test::readText(dir.file("target")), "kept");
}

TEST(FileIo, NewFilesFollowTheUmaskAndReplacementsStayReadable) {
    test::TempFolder dir;
    // umask 027 strips group write and all bits for other users.
    mode_t old = ::umask(027);
    ASSERT_TRUE(writeFileAtomically(dir.file("new"), "x"));
    // Mode 0 leaves even the owner unable to read the file.
    test::writeText(dir.file("locked"), "y");
    ::chmod(dir.file("locked").c_str(), 0);
    ASSERT_TRUE(writeFileAtomically(dir.file("locked"), "z"));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("new").c_str(), &st), 0);
    // A new file gets 0666 masked by 027, which is 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(dir.file("locked").c_str(), &st), 0);
    // A replaced file that had no permissions comes back as 0600, readable and writable by its
    // owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileIo, UserNamedFilesAreWrittenThroughPipesAndDevicesAndAlongLinks) {
    test::TempFolder dir;
    // A link is followed: the link stays, its target gets the bytes.
    test::writeText(dir.file("target"), "old");
    std::filesystem::create_symlink(dir.file("target"), dir.file("link"));
    ASSERT_TRUE(writeUserFile(dir.file("link"), "through link"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(test::readText(dir.file("target")), "through link");
    // A link to a file not there yet creates it.
    std::filesystem::create_symlink(dir.file("later"), dir.file("dangling"));
    ASSERT_TRUE(writeUserFile(dir.file("dangling"), "created"));
    EXPECT_EQ(test::readText(dir.file("later")), "created");
    // A pipe is written into, not replaced.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing blocks until a reader opens it, so the reader runs on its own
    // thread.
    std::thread reader([&] { received = test::readText(dir.file("pipe")); });
    ASSERT_TRUE(writeUserFile(dir.file("pipe"), "piped"));
    reader.join();
    EXPECT_EQ(received, "piped");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe")));
    // A character device stays what it is.
    ASSERT_TRUE(writeUserFile("/dev/null", "gone"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    std::string error;
    // /dev/full refuses every write for lack of space, so the call fails and the error names the
    // device.
    EXPECT_FALSE(writeUserFile("/dev/full", "full", &error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    std::filesystem::create_directory(dir.file("folder"));
    // A folder is refused, and the error names it.
    EXPECT_FALSE(writeUserFile(dir.file("folder"), "x", &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    // Regular and missing targets are written atomically.
    ASSERT_TRUE(writeUserFile(dir.file("plain"), "plain"));
    EXPECT_EQ(test::readText(dir.file("plain")), "plain");
}

TEST(FileIo, ExclusiveCreationClaimsANameOnce) {
    test::TempFolder dir;
    // The first call creates the file; the second finds the name already taken.
    EXPECT_EQ(createFileExclusively(dir.file("id.Json")), ExclusiveCreate::Created);
    EXPECT_EQ(createFileExclusively(dir.file("id.Json")), ExclusiveCreate::Exists);
    std::string error;
    // A missing folder is reported as Failed with a message, not as Exists.
    EXPECT_EQ(createFileExclusively(dir.file("nofolder/id.Json"), &error), ExclusiveCreate::Failed);
    EXPECT_FALSE(error.empty());
}

TEST(FileIo, OnlyOldTemporaryFilesAreRemoved) {
    test::TempFolder dir;
    // Of these, .p.Json.zzzzzz is too new to remove. list.ini and .lock lack the temporary suffix,
    // and .x.Json.short has only five characters after its last dot.
    for (const char* name : {".list.ini.Ab3dE9", ".p.Json.zzzzzz", "list.ini", ".lock", ".x.Json.short"})
        test::writeText(dir.file(name), "x");
    // Only the first is old.
    struct utimbuf past {
        // 1000000 seconds after the epoch, far older than the 60-second limit used below.
        1000000, 1000000
    };
    for (const char* name : {".list.ini.Ab3dE9", "list.ini", ".lock", ".x.Json.short"})
        ::utime(dir.file(name).c_str(), &past);
    // Returns the number of files removed.
    EXPECT_EQ(removeStaleTemporaryFiles(dir.path(), std::chrono::seconds(60)), 1);
    EXPECT_FALSE(fileExists(dir.file(".list.ini.Ab3dE9")));
    for (const char* name : {".p.Json.zzzzzz", "list.ini", ".lock", ".x.Json.short"})
        EXPECT_TRUE(fileExists(dir.file(name))) << name;
}

TEST(FileIo, InjectedWriteFaultFailsBeforeAnythingIsWritten) {
    test::TempFolder dir;
    test::writeText(dir.file("a"), "old");
    // The hook maps a path to an errno: ENOSPC for any path ending in /a, and 0, meaning no fault,
    // for the rest.
    setFileWriteFaultForTesting([](const std::string& path) { return path.ends_with("/a") ? ENOSPC : 0; });
    std::string error;
    EXPECT_FALSE(writeFileAtomically(dir.file("a"), "new", &error));
    // Cleared before the checks, so the fault cannot reach later tests.
    setFileWriteFaultForTesting(nullptr);
    // The error carries the system text for ENOSPC.
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(test::readText(dir.file("a")), "old");
}

} // namespace
} // namespace v38
