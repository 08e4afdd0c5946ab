// Feeds arbitrary udev rule files to the permission doctor's rule reader, and the same bytes to the
// access list parser.
#include "core/devices/udev_rule_files.h"
#include "core/platform/node_access.h"
#include "fuzz_scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<v38::AclEntry> entries;
    if (v38::parsePosixAcl(data, size, entries) && entries.size() != (size - 4) / 8)
        __builtin_trap();

    v38::fuzz::ScratchFolder folder;
    v38::fuzz::writeText(folder.path + v38::kUdevRuleFileName,
                         std::string(reinterpret_cast<const char*>(data), size));
    v38::UdevRuleCoverage coverage = v38::findUdevRuleCoverage({folder.path}, 0x320F, 0x5055);
    if (coverage.ourRuleCovers && coverage.covering.empty())
        __builtin_trap();
    return 0;
}
