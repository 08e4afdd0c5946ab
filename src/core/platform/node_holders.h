// Which processes hold given device nodes open, from /proc/PID/fd links.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace v38 {

struct NodeHolder {
    int pid = 0;
    std::string name; // /proc/PID/comm
};

struct NodeHolderScan {
    std::map<std::string, std::vector<NodeHolder>> holders; // node path -> processes, by pid
    int hiddenProcesses = 0; // processes whose open files this user may not see
};

// Looks through every process under procRoot for links to the given node paths. The process itself
// (ownPid) is left out.
NodeHolderScan findNodeHolders(const std::string& procRoot, const std::vector<std::string>& nodePaths,
                               int ownPid);

} // namespace v38
