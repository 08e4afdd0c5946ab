/*
 * POSIX file helpers: a capped reader, an atomic replace through a temporary file and rename, a
 * writer for user-chosen paths that picks between atomic replace and writing in place, exclusive
 * creation, and cleanup of leftover temporary files. Every write goes through writeAll, which
 * retries on EINTR. Temporary files are named ".NAME.XXXXXX" in the target's folder;
 * isTemporaryFileName recognises that shape so removeStaleTemporaryFiles can delete ones a failed
 * write left behind. A test hook, guarded by a mutex, can make atomic writes and exclusive
 * creation fail with a chosen errno.
 */
#include "core/platform/file_io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace v38 {

namespace {

// Loops because write may take fewer bytes than asked. On error, errno is left for the caller to
// report.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

FileReadStatus readFileCapped(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // O_NONBLOCK keeps the open from blocking on a FIFO; the fstat below then rejects anything
    // that is not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileReadStatus::Unreadable;
    }
    // A file the stat already shows to be over the cap is refused before any read.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return FileReadStatus::TooLarge;
    }
    // The size may change while reading; never take more than the cap.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // When the buffer is full, it grows by 4096 bytes up to the cap; once at the cap, one more
        // byte is probed, and any byte read means the file grew past maxBytes. Example: maxBytes
        // 10000 and stat size 9000 grows to 10000, and a probe that returns data gives TooLarge.
        if (got == bytes.size()) {
            if (bytes.size() >= maxBytes) {
                char extra;
                ssize_t n = ::read(fd, &extra, 1);
                if (n > 0) {
                    ::close(fd);
                    bytes.clear();
                    return FileReadStatus::TooLarge;
                }
                break;
            }
            bytes.resize(std::min(maxBytes, bytes.size() + 4096));
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes.clear();
            return FileReadStatus::Unreadable;
        }
        // End of file. got may be below the stat size if the file shrank, and the resize below
        // trims the unused tail.
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    ::close(fd);
    return FileReadStatus::Ok;
}

namespace {

std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}

FileWriteFault& faultHook() {
    static FileWriteFault hook;
    return hook;
}

// Returns the hook's errno, or 0 when no hook is set. A non-zero value makes the caller fail as if
// the system call had.
int injectedFault(const std::string& path) {
    std::lock_guard lock(faultMutex());
    return faultHook() ? faultHook()(path) : 0;
}

bool fail(std::string* error, const std::string& path, const std::string& reason) {
    if (error)
        *error = "cannot write " + path + ": " + reason;
    return false;
}

bool failErrno(std::string* error, const std::string& path, int err) {
    return fail(error, path, std::strerror(err));
}

// For example, "/a/b.txt" gives "/a" and "b.txt", "/x" gives "/" and "x", and "b.txt" gives "."
// and "b.txt".
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    folder = ".";
    name = path;
    if (size_t slash = path.rfind('/'); slash != std::string::npos) {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

constexpr char kTempAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTempSuffixLength = 6;

// Opens a new temporary file beside the target. open() with 0666 lets the umask decide the mode,
// which mkstemp's fixed 0600 would not.
int openTemporaryFile(const std::string& folder, const std::string& name, std::string& temp) {
    // Seeded once per thread from random_device, the process id and the clock, so writers in
    // different threads or processes draw different names.
    thread_local std::mt19937_64 random(
        std::random_device{}() ^ static_cast<uint64_t>(::getpid()) << 32 ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The root folder adds no extra slash; for example, folder "/a" and name "b" give "/a/.b."
    // followed by six characters.
    std::string prefix = (folder == "/" ? "" : folder) + "/." + name + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix;
        for (size_t i = 0; i < kTempSuffixLength; ++i)
            temp.push_back(kTempAlphabet[random() % (sizeof kTempAlphabet - 1)]);
        // O_EXCL makes a name collision fail with EEXIST, which retries up to 100 times. Any other
        // error returns at once.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // After 100 collisions, the caller sees EEXIST through errno.
    errno = EEXIST;
    return -1;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Some file systems cannot sync a folder; the rename itself has happened either way.
    ::fsync(fd);
    ::close(fd);
}

// Writes in place with no temporary file. It serves standard output ("-"), pipes, character
// devices and links to nothing yet; createFlags adds O_CREAT|O_TRUNC only for the last case,
// otherwise the file must already exist.
bool writeThrough(const std::string& path, std::string_view bytes, std::string* error, int createFlags = 0) {
    int fd = path == "-" ? ::dup(STDOUT_FILENO)
                         : ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | createFlags, 0666);
    if (fd < 0)
        return failErrno(error, path == "-" ? "standard output" : path, errno);
    bool ok = writeAll(fd, bytes);
    // errno is saved before close can change it. A close failure replaces the error only when the
    // write itself succeeded.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok || failErrno(error, path == "-" ? "standard output" : path, err);
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    // An empty path or one ending in '/' names no file.
    if (path.empty() || path.back() == '/')
        return fail(error, path, "not a file name");
    if (int err = injectedFault(path))
        return failErrno(error, path, err);
    std::string folder, name;
    splitPath(path, folder, name);
    // Only a regular file is replaced: renaming over a link, a device or a pipe would destroy what
    // the name stood for.
    mode_t keepMode = 0;
    struct stat old {};
    // lstat rather than stat, so a symbolic link at path is refused instead of followed.
    if (::lstat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode))
            return fail(error, path, "it is a folder");
        if (!S_ISREG(old.st_mode))
            return fail(error, path, "it is not a regular file");
        // The replacement keeps the old permissions, yet is never unreadable to its owner.
        keepMode = (old.st_mode & 0777) | S_IRUSR | S_IWUSR;
    } else if (errno != ENOENT) {
        return failErrno(error, path, errno);
    }
    std::string temp;
    int fd = openTemporaryFile(folder, name, temp);
    if (fd < 0)
        return failErrno(error, path, errno);
    // keepMode 0 means no file was there, so the mode from open and the umask stays. The fsync
    // comes before the rename so the name never points at unwritten data.
    bool ok = (keepMode == 0 || ::fchmod(fd, keepMode) == 0) && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // rename replaces the target in one step, so readers see either the old contents or the new,
    // never a partial file.
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        syncFolder(folder);
        return true;
    }
    // When ok is true, the failure came from rename; otherwise err already holds the earlier
    // step's error. The temporary file is removed either way.
    if (ok)
        err = errno;
    ::unlink(temp.c_str());
    return failErrno(error, path, err);
}

// Follows a symbolic link to its real target, so the link stays and the target is replaced.
// Regular and new files are replaced atomically; pipes and character devices are written in place.
bool writeUserFile(const std::string& path, std::string_view bytes, std::string* error) {
    if (path == "-")
        return writeThrough(path, bytes, error);
    if (path.empty())
        return fail(error, path, "not a file name");
    std::string target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) // a link to nothing yet: the target is created through the link
            return errno == ENOENT ? writeThrough(path, bytes, error, O_CREAT | O_TRUNC)
                                   : failErrno(error, path, errno);
        target = resolved;
        ::free(resolved);
    }
    // A target that does not exist yet is created through the atomic path.
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return failErrno(error, path, errno);
        return writeFileAtomically(target, bytes, error);
    }
    if (S_ISREG(st.st_mode))
        return writeFileAtomically(target, bytes, error);
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))
        return writeThrough(target, bytes, error);
    if (S_ISDIR(st.st_mode))
        return fail(error, path, "it is a folder");
    return fail(error, path, "it is not a regular file, a pipe or a character device");
}

// Creates an empty file only if the name is free. The file is closed at once, so the only result
// is the claim on the name.
ExclusiveCreate createFileExclusively(const std::string& path, std::string* error) {
    if (int err = injectedFault(path)) {
        failErrno(error, path, err);
        return ExclusiveCreate::Failed;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return ExclusiveCreate::Created;
    }
    if (errno == EEXIST)
        return ExclusiveCreate::Exists;
    failErrno(error, path, errno);
    return ExclusiveCreate::Failed;
}

// Checks the shape only: a leading '.', a '.' six characters from the end, at least one character
// between them, and six letters or digits. Example: ".c.AB12cd" passes.
bool isTemporaryFileName(std::string_view name) {
    // "." + NAME + "." + six letters or digits
    if (name.size() < 3 + kTempSuffixLength || name[0] != '.' ||
        name[name.size() - kTempSuffixLength - 1] != '.')
        return false;
    std::string_view suffix = name.substr(name.size() - kTempSuffixLength);
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes only regular files of the temporary shape whose modification time is at least minAge
// old. The age leaves a write that is still in progress its temporary file. Returns how many were
// unlinked; a folder that cannot be opened gives 0.
int removeStaleTemporaryFiles(const std::string& folder, std::chrono::seconds minAge) {
    int removed = 0;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    auto now = std::chrono::system_clock::now();
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (!isTemporaryFileName(name))
            continue;
        std::string path = base + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        auto changed = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        // A file whose unlink fails is skipped and not counted.
        if (now - changed >= minAge && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

void setFileWriteFaultForTesting(FileWriteFault fault) {
    std::lock_guard lock(faultMutex());
    faultHook() = std::move(fault);
}

// Any file type counts. stat follows links, so a link to nothing reads as absent.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
    // A file that is already missing counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Explains why a path could not be read by checking existence, type and open in turn. When all
// three pass, the reason is a general one.
std::string unreadableReason(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return "it cannot be read";
}

// Renames path to path + ".bad", replacing any earlier file of that name.
bool setFileAside(const std::string& path) {
    return ::rename(path.c_str(), (path + ".bad").c_str()) == 0;
}

} // namespace v38
