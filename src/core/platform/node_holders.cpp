/*
 * Scans every numeric entry under procRoot except ownPid, reads the links in the process's fd
 * folder, and records each one whose target exactly matches a wanted node path, together with the
 * process's comm name. A process whose fd folder cannot be listed for a reason other than not
 * existing is counted as hidden. Each node's holder list is sorted by pid at the end.
 */
#include "core/platform/node_holders.h"

#include "core/platform/file_io.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace v38 {

namespace {

constexpr size_t kMaxCommBytes = 64;
constexpr size_t kMaxFdsPerProcess = 1 << 20; // the kernel's default hard limit of open files

bool parsePid(const std::string& name, int& pid) {
    // Leading zeros are refused, and at most 9 digits keeps the value below 1,000,000,000, so the
    // int cannot overflow.
    if (name.empty() || name.size() > 9 || name[0] == '0')
        return false;
    pid = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return false;
        pid = pid * 10 + (c - '0');
    }
    return true;
}

} // namespace

NodeHolderScan findNodeHolders(const std::string& procRoot, const std::vector<std::string>& nodePaths,
                               int ownPid) {
    NodeHolderScan scan;
    // Matching is by exact string, so a link target written in another form of the same path is
    // not found.
    std::set<std::string> wanted(nodePaths.begin(), nodePaths.end());
    if (wanted.empty())
        return scan;
    std::error_code ec;
    std::filesystem::directory_iterator processes(procRoot, ec);
    for (; !ec && processes != std::filesystem::directory_iterator(); processes.increment(ec)) {
        int pid = 0;
        if (!parsePid(processes->path().filename().string(), pid) || pid == ownPid)
            continue;
        std::error_code fdError;
        std::filesystem::directory_iterator fds(processes->path() / "fd", fdError);
        if (fdError) {
            // Gone since the listing, or another user's process.
            if (fdError != std::errc::no_such_file_or_directory)
                ++scan.hiddenProcesses;
            continue;
        }
        // Using a set means a node held through several descriptors lists the process only once.
        std::set<std::string> held;
        size_t seen = 0;
        // The count bounds the work done on a single process's descriptor list.
        for (; !fdError && fds != std::filesystem::directory_iterator() && seen < kMaxFdsPerProcess;
             fds.increment(fdError), ++seen) {
            std::error_code linkError;
            std::filesystem::path target = std::filesystem::read_symlink(fds->path(), linkError);
            if (!linkError && wanted.count(target.string()))
                held.insert(target.string());
        }
        if (held.empty())
            continue;
        std::string comm;
        bool named =
            readFileCapped((processes->path() / "comm").string(), kMaxCommBytes, comm) == FileReadStatus::Ok;
        // Strips comm's trailing newline. An unreadable or blank comm becomes "?".
        size_t end = comm.find_last_not_of("\n ");
        std::string name = named && end != std::string::npos ? comm.substr(0, end + 1) : std::string("?");
        for (const std::string& node : held)
            scan.holders[node].push_back({pid, name});
    }
    // Directory order is unspecified, so sorting here gives each list the by-pid order.
    for (auto& [node, list] : scan.holders)
        std::sort(list.begin(), list.end(),
                  [](const NodeHolder& a, const NodeHolder& b) { return a.pid < b.pid; });
    return scan;
}

} // namespace v38
