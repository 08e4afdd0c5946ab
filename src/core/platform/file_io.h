// Whole-file reads with a size cap and whole-file writes that replace the old file atomically, so a
// crash or a full disk never leaves a truncated file behind.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace v38 {

enum class FileReadStatus {
    Ok,
    Missing,
    Unreadable, // exists but cannot be opened or read, or is not a regular file
    TooLarge,
};

// Reads the whole regular file at path into bytes when it holds at most maxBytes.
FileReadStatus readFileCapped(const std::string& path, size_t maxBytes, std::string& bytes);

// Why the file at path cannot be read, in a few words ("not a regular file", "Permission denied").
std::string unreadableReason(const std::string& path);

// Writes one of the program's own files: bytes go to a temporary file in the same folder (created
// with the umask's mode, or with the mode of the file it replaces plus the owner's read and write),
// which is flushed to disk, renamed over path, and the folder synced. A target that exists but is
// not a regular file (a link, a folder, a device, a pipe) is refused. On failure the old file is
// untouched, the temporary file removed and error (when given) says why.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Writes a file the user named: "-" is standard output; a pipe or a character device is written
// through; a link is followed to its target; a regular or missing target is written atomically as
// above. Folders and other kinds of file are refused.
bool writeUserFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

enum class ExclusiveCreate { Created, Exists, Failed };

// Creates an empty file at path only when nothing is there, so two processes can never claim the
// same name.
ExclusiveCreate createFileExclusively(const std::string& path, std::string* error = nullptr);

// Removes the temporary files writeFileAtomically leaves in folder when its process is killed:
// names of the form ".NAME.XXXXXX" not changed for at least minAge. Returns how many were removed.
int removeStaleTemporaryFiles(const std::string& folder, std::chrono::seconds minAge);

// True when name has the form of writeFileAtomically's temporary files.
bool isTemporaryFileName(std::string_view name);

bool fileExists(const std::string& path);

// Removes a file; a file that does not exist counts as removed.
bool removeFile(const std::string& path);

// Renames path to path + ".bad", replacing an older one, so a file that cannot be used is kept for
// the user instead of being overwritten by defaults.
bool setFileAside(const std::string& path);

// Tests make writes fail: while set, a write to a path for which the hook returns an errno value
// other than 0 fails with that error before anything is written.
using FileWriteFault = std::function<int(const std::string& path)>;
void setFileWriteFaultForTesting(FileWriteFault fault);

} // namespace v38
