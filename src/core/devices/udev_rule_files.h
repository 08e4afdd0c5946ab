// The udev rule files in effect, and whether they let the user at the seat open a product's hidraw
// nodes. Read as udev reads them: a file in an earlier folder hides one of the same name in a later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace v38 {

// The name our rule is installed under, and the folders udev reads rules from, strongest first.
inline constexpr const char* kUdevRuleFileName = "60-v38-device.rules";
std::vector<std::string> systemUdevRuleFolders();

struct UdevRuleLine {
    std::string file; // full path
    int line = 0;
    bool uaccess = false; // TAG+="uaccess"; otherwise the line opens the node by MODE or GROUP
};

struct UdevRuleCoverage {
    std::string ourRule; // our rule file that udev uses; empty when it is not installed
    bool ourRuleCovers = false;
    std::vector<UdevRuleLine> covering; // every line in effect that grants this product's hidraw nodes
    // A "uaccess" tag only works before the seat rules (73-seat-late.rules) turn it into access.
    bool tagTooLate = false;
};

UdevRuleCoverage findUdevRuleCoverage(const std::vector<std::string>& folders, uint16_t vendorId,
                                      uint16_t productId);

} // namespace v38
