/*
 * Finds which udev rule lines grant a product's hidraw nodes, reading the rule folders as udev
 * does. findUdevRuleCoverage first collects the rule files in effect: folders are walked strongest
 * first, and emplace keeps only the first path seen for each file name. It then reads each file,
 * skips blank and comment lines, and tests the rest with lineCovers, which pulls quoted values out
 * with valueOf. The result lists every covering line, says whether our own file is present and
 * covers the product, and flags the case where every uaccess tag sits in a file that sorts at or
 * after the seat-late rules.
 */
#include "core/devices/udev_rule_files.h"

#include "core/platform/file_io.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>

namespace v38 {

namespace {

// These caps bound the work. A file that readFileCapped does not return as Ok is skipped, and no
// more than kMaxRuleFiles names are collected across all folders.
constexpr size_t kMaxRuleFileBytes = 256 * 1024;
constexpr size_t kMaxRuleFiles = 1024;
constexpr std::string_view kSeatLateRules = "73-seat-late.rules";

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of KEY=="VALUE" (or KEY="VALUE" for assignments) in a rule line, lower case; empty when
// the key is absent.
std::string valueOf(std::string_view line, std::string_view key, std::string_view op) {
    // A match must start the line or follow a space, comma or tab, so a longer key that merely
    // ends with the same text is passed over. Example: key KERNEL with op == searches for
    // KERNEL==" and returns the text up to the next quote, in lower case.
    std::string needle = std::string(key) + std::string(op) + "\"";
    size_t at = line.find(needle);
    while (at != std::string_view::npos && at > 0 && line[at - 1] != ' ' && line[at - 1] != ',' &&
           line[at - 1] != '\t')
        at = line.find(needle, at + 1);
    if (at == std::string_view::npos)
        return {};
    size_t start = at + needle.size();
    size_t end = line.find('"', start);
    if (end == std::string_view::npos)
        return {};
    return lower(line.substr(start, end - start));
}

// A line that matches hidraw nodes of this product and grants access to them.
bool lineCovers(std::string_view line, const std::string& vendor, const std::string& product, bool& uaccess) {
    // A line without KERNEL or SUBSYSTEM matches every node of the device, hidraw ones too.
    std::string kernel = valueOf(line, "KERNEL", "==");
    std::string subsystem = valueOf(line, "SUBSYSTEM", "==");
    // When present, KERNEL must start with hidraw (so hidraw* passes), and SUBSYSTEM must be
    // exactly hidraw.
    if ((!kernel.empty() && kernel.rfind("hidraw", 0) != 0) || (!subsystem.empty() && subsystem != "hidraw"))
        return false;
    // The vendor is required and compared as the four lower-case hex digits the caller formats,
    // for example 0x0C76 as 0c76.
    if (valueOf(line, "ATTRS{idVendor}", "==") != vendor)
        return false;
    std::string linedProduct = valueOf(line, "ATTRS{idProduct}", "==");
    // A line without idProduct covers every product of that vendor.
    if (!linedProduct.empty() && linedProduct != product)
        return false;
    uaccess = line.find("TAG+=\"uaccess\"") != std::string_view::npos;
    std::string mode = valueOf(line, "MODE", "=");
    // A MODE counts when it has at least three digits and its last digit, the permission for
    // others, grants read and write. "0666" and "0777" pass, while "0660" does not.
    bool openMode = mode.size() >= 3 && (mode.back() == '6' || mode.back() == '7');
    // Any GROUP assignment counts as granting access, whatever the group is.
    return uaccess || openMode || !valueOf(line, "GROUP", "=").empty();
}

} // namespace

std::vector<std::string> systemUdevRuleFolders() {
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
            "/lib/udev/rules.d"};
}

UdevRuleCoverage findUdevRuleCoverage(const std::vector<std::string>& folders, uint16_t vendorId,
                                      uint16_t productId) {
    // File name -> the path udev uses (the first folder that has it).
    std::map<std::string, std::string> inEffect;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        for (; !ec && it != std::filesystem::directory_iterator() && inEffect.size() < kMaxRuleFiles;
             it.increment(ec)) {
            std::string name = it->path().filename().string();
            // Only names longer than ".rules" that end with it count. emplace ignores a name
            // already taken from a stronger folder.
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".rules") == 0)
                inEffect.emplace(name, it->path().string());
        }
    }
    char vendor[8];
    char product[8];
    // Four hex digits and the terminator fit the eight-byte buffers.
    std::snprintf(vendor, sizeof vendor, "%04x", vendorId);
    std::snprintf(product, sizeof product, "%04x", productId);

    UdevRuleCoverage coverage;
    bool anyEarlyTag = false;
    bool anyLateTag = false;
    for (const auto& [name, path] : inEffect) {
        std::string text;
        if (readFileCapped(path, kMaxRuleFileBytes, text) != FileReadStatus::Ok)
            continue;
        bool ours = name == kUdevRuleFileName;
        if (ours)
            coverage.ourRule = path;
        std::string_view rest = text;
        int number = 0;
        // Lines continued with a backslash are not joined: our rule and the usual hidraw rules do not use
        // them.
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            // A last line without a newline is consumed whole, which ends the loop.
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            // Numbering starts at 1 and counts comment and blank lines too, so the numbers match
            // the file as an editor shows it.
            ++number;
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string_view::npos || line[first] == '#')
                continue;
            bool uaccess = false;
            if (!lineCovers(line, vendor, product, uaccess))
                continue;
            coverage.covering.push_back({path, number, uaccess});
            if (ours)
                coverage.ourRuleCovers = true;
            if (uaccess) {
                // Names compare as strings, the order udev runs files in: "60-v38-device.rules"
                // sorts before "73-seat-late.rules" and is early, while "99-x.rules" is late.
                bool late = name >= kSeatLateRules;
                anyEarlyTag = anyEarlyTag || !late;
                anyLateTag = anyLateTag || late;
            }
        }
    }
    // This is set only when uaccess tags exist and all of them are late; one early tag anywhere
    // clears it.
    coverage.tagTooLate = anyLateTag && !anyEarlyTag;
    return coverage;
}

} // namespace v38
