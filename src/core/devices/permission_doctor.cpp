/*
 * Builds a report on whether the supported HID devices can be opened through their hidraw nodes,
 * and renders it as text. examineSupportedDevices first detects a sandbox, then lists the hidraw
 * nodes. It keeps nodes of supported products, checks each one's access and which table rows it
 * carries, and groups the nodes into one DoctorDevice per product and physical place. It then
 * records which processes hold each node open and runs diagnose, which fills in problems and
 * ordered fix commands. formatDoctorReport prints devices, nodes, rule coverage, problems, fixes
 * and a summary, and exitStatus is 0 only when at least one device is found and every device is
 * usable.
 */
#include "core/devices/permission_doctor.h"

#include "core/devices/supported_interface.h"
#include "core/hid/hidraw_sysfs.h"
#include "core/hid/report_descriptor.h"
#include "core/platform/file_io.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace v38 {

namespace {

// Upper bound on the bytes read from a sandbox marker file.
constexpr size_t kMaxMarkerBytes = 64 * 1024;
const char* const kInstallRule =
    "v38ctl udev-rules | sudo tee /etc/udev/rules.d/60-v38-device.rules >/dev/null";
const char* const kReloadRules = "sudo udevadm control --reload-rules && sudo udevadm trigger";
// This fix is dropped when the full rule fix list is put in place, because reloading the rules and
// replugging come first there.
const char* const kRetrigger = "sudo udevadm trigger --subsystem-match=hidraw";

// The first table entry with this vendor and product decides the kind; kind may be null when only
// the match matters.
bool isSupportedProduct(uint16_t vendorId, uint16_t productId, DeviceKindCode* kind) {
    for (const SupportedInterface& entry : SupportedInterfaceTable()) {
        if (entry.vendorId == vendorId && entry.productId == productId) {
            if (kind)
                *kind = entry.kind;
            return true;
        }
    }
    return false;
}

// HID_PHYS names the physical device and, after "/input", the interface: the part before groups a
// device's nodes.
std::string physicalPlace(const HidrawNodeInfo& info, const std::string& nodeName) {
    // For example, "usb-X-2/input1" becomes "usb-X-2". A phys without "/input" is kept whole, and
    // an empty result falls back to the node name so that each such node forms its own group.
    size_t at = info.phys.rfind("/input");
    std::string place = at == std::string::npos ? info.phys : info.phys.substr(0, at);
    return place.empty() ? nodeName : place;
}

// The rows of the supported table this node carries: one per top-level collection matched.
std::vector<int> supportedRows(const HidrawNodeInfo& info) {
    std::vector<int> rows;
    // A node with no interface number carries no rows and so is never needed.
    if (info.interfaceNumber < 0)
        return rows;
    auto interfaceNumber = static_cast<uint16_t>(info.interfaceNumber);
    ReportDescriptor descriptor;
    if (info.descriptorRead &&
        parseReportDescriptor(info.descriptor.data(), info.descriptor.size(), descriptor)) {
        const size_t count = descriptor.collections.size();
        for (size_t i = 0; i < count; ++i) {
            const HidTopCollection& c = descriptor.collections[i];
            // With one top-level collection the collection number is 0; with several they are
            // numbered from 1. For example, three collections look up 1, 2 and 3.
            auto collection = static_cast<uint16_t>(count > 1 ? i + 1 : 0);
            int row = findSupportedInterfaceRow(info.vendorId, info.productId, interfaceNumber, collection,
                                                c.usagePage, c.usage);
            if (row >= 0)
                rows.push_back(row);
        }
        return rows;
    }
    // Without a descriptor the interface number alone tells whether the program would want it.
    const auto& table = SupportedInterfaceTable();
    // This fallback ignores collection and usage, so it can return several rows for one interface.
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].vendorId == info.vendorId && table[i].productId == info.productId &&
            table[i].interfaceNumber == interfaceNumber)
            rows.push_back(static_cast<int>(i));
    }
    return rows;
}

std::string hex4(uint16_t value) {
    char text[8];
    // The value is at most 0xFFFF, so four hex digits plus the terminator fit the buffer. For
    // example, 0x1a2b gives "1a2b".
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

std::string productText(const DoctorDevice& device) {
    return hex4(device.vendorId) + ":" + hex4(device.productId);
}

const char* kindText(DeviceKindCode kind) {
    DeviceKindIndex index = kindIndexOfKindCode(kind);
    return index != kKindIndexNone ? deviceKind(index).name : "device";
}

void addFix(DoctorDevice& device, const std::string& command) {
    // Fixes stay unique in the order they were first added.
    if (std::find(device.fixes.begin(), device.fixes.end(), command) == device.fixes.end())
        device.fixes.push_back(command);
}

bool markerExists(const std::string& root, const char* relative) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(root) / relative, ec);
}

// The Flatpak application id from /.flatpak-info ("name=ID" in its [Application] group).
std::string flatpakName(const std::string& root) {
    std::string text;
    if (readFileCapped((std::filesystem::path(root) / ".flatpak-info").string(), kMaxMarkerBytes, text) !=
        FileReadStatus::Ok)
        return {};
    // The text after "name=" runs to the next newline; the offset 6 is the length of "\nname=".
    size_t at = text.find("\nname=");
    if (at == std::string::npos)
        return {};
    size_t start = at + 6;
    size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void findSandbox(const DoctorRoots& roots, DoctorReport& report) {
    // Flatpak is checked before snap, and snap before the container markers, so only the first
    // match is reported.
    if (markerExists(roots.root, ".flatpak-info")) {
        report.sandbox = SandboxKind::Flatpak;
        report.sandboxName = flatpakName(roots.root);
    } else if (!roots.snapName.empty()) {
        report.sandbox = SandboxKind::Snap;
        report.sandboxName = roots.snapName;
    } else if (markerExists(roots.root, "run/.containerenv") || markerExists(roots.root, ".dockerenv")) {
        report.sandbox = SandboxKind::Container;
    }
}

std::string accessReason(const DoctorNode& node, const UserIdentity& user) {
    const NodeAccess& a = node.access;
    std::string text =
        "mode " + modeText(a) + ", owner " + userName(a.ownerUid) + ", group " + groupName(a.groupGid);
    std::string who = user.name.empty() ? std::to_string(user.uid) : user.name;
    // For the owner, only the mode decides, so group and access-list details are left out.
    if (a.source == AccessSource::Owner)
        return text + "; " + who + " owns it, but the owner may not read and write";
    text += "; " + who + " is not the owner";
    text += a.inOwningGroup ? ", is in group " + groupName(a.groupGid)
                            : ", not in group " + groupName(a.groupGid);
    text += a.userInAcl ? ", has an access list entry without read and write" : ", has no access list entry";
    return text;
}

void diagnose(DoctorDevice& device, const DoctorReport& report, const UserIdentity& user) {
    bool anyNeeded = false;
    bool ruleMissing = false;
    std::string who = user.name.empty() ? std::to_string(user.uid) : user.name;
    // Nodes that are not needed are ignored, and a needed node that is usable adds no problem or
    // fix.
    for (const DoctorNode& node : device.nodes) {
        if (!node.needed)
            continue;
        anyNeeded = true;
        if (node.usable())
            continue;
        if (!node.access.exists) {
            // A node the kernel lists but that is missing under the dev root gets a
            // sandbox-specific fix. With no sandbox, the fix re-sends the add event for that node.
            switch (report.sandbox) {
            case SandboxKind::Flatpak:
                device.problems.push_back(node.devPath + " is hidden: the program runs inside Flatpak");
                addFix(device, "flatpak override --user --device=all " +
                                   (report.sandboxName.empty() ? std::string("APP_ID") : report.sandboxName));
                break;
            case SandboxKind::Snap:
                device.problems.push_back(node.devPath + " is hidden: the program runs as a snap");
                addFix(device, "sudo snap connect " + report.sandboxName + ":raw-usb");
                break;
            case SandboxKind::Container:
                device.problems.push_back(node.devPath + " is hidden: the program runs inside a container");
                addFix(device, "start the container with --device " + node.devPath);
                break;
            case SandboxKind::None:
                device.problems.push_back(node.devPath + " does not exist although the kernel lists " +
                                          node.nodeName);
                addFix(device, "sudo udevadm trigger --action=add /sys/class/hidraw/" + node.nodeName);
                break;
            }
            continue;
        }
        // Readable but not writable is reported as "cannot be written", writable but not readable
        // as "cannot be read", and neither as both.
        device.problems.push_back(node.devPath + " cannot be " +
                                  (node.access.readable   ? "written"
                                   : node.access.writable ? "read"
                                                          : "read or written") +
                                  " by " + who + ": " + accessReason(node, user));
        const UdevRuleCoverage& rules = device.rules;
        bool uaccessRule = std::any_of(rules.covering.begin(), rules.covering.end(),
                                       [](const UdevRuleLine& line) { return line.uaccess; });
        // No covering rule, or a uaccess tag applied too late, sends the device to the full rule
        // fix list below.
        if (rules.covering.empty() || rules.tagTooLate) {
            ruleMissing = true;
        } else if (uaccessRule && !node.access.userInAcl) {
            device.problems.push_back("the udev rule is in place, but " + node.devPath +
                                      " has no access list entry for " + who +
                                      ": the node was made before the rule was loaded, or " + who +
                                      " is not the user of the active local session (ssh, su)");
            addFix(device, kRetrigger);
            addFix(device,
                   "sudo setfacl -m u:" + who + ":rw " + node.devPath + "   # until the device is replugged");
        } else if (!uaccessRule) {
            device.problems.push_back("the rule that covers it gives access by mode or group, not to " + who);
            ruleMissing = true;
        }
    }
    // A device none of whose nodes is needed gets this single problem and no fixes.
    if (!anyNeeded) {
        device.problems.push_back("none of its hidraw nodes carries the interface the program drives");
        return;
    }
    if (ruleMissing) {
        const UdevRuleCoverage& rules = device.rules;
        // Only one cause is named, in this order: own rule present but not covering, tag too late,
        // own rule not installed.
        if (!rules.ourRule.empty() && !rules.ourRuleCovers)
            device.problems.push_back(rules.ourRule + " does not cover " + productText(device) +
                                      " (it is from another version)");
        else if (rules.tagTooLate)
            device.problems.push_back(
                "the rule that tags " + productText(device) +
                " with uaccess runs after 73-seat-late.rules, where the tag no longer counts");
        else if (rules.ourRule.empty())
            device.problems.push_back("the udev rule (" + std::string(kUdevRuleFileName) +
                                      ") is not installed");
        // Our fixes come first: the rule, then the reload.
        std::vector<std::string> later;
        // The fixes gathered so far are set aside so that installing the rule, reloading and
        // replugging come first. The rest follow without the retrigger.
        later.swap(device.fixes);
        addFix(device, kInstallRule);
        addFix(device, kReloadRules);
        addFix(device, "unplug and replug the device");
        for (const std::string& fix : later)
            if (fix != kRetrigger)
                addFix(device, fix);
    }
}

} // namespace

// A device with no needed node is not usable, and one unusable needed node makes the whole device
// unusable.
bool DoctorDevice::usable() const {
    bool anyNeeded = false;
    for (const DoctorNode& node : nodes) {
        if (!node.needed)
            continue;
        anyNeeded = true;
        if (!node.usable())
            return false;
    }
    return anyNeeded;
}

int DoctorReport::exitStatus() const {
    // Finding no supported device counts as failure, just as any unusable device does.
    if (devices.empty())
        return 1;
    for (const DoctorDevice& device : devices)
        if (!device.usable())
            return 1;
    return 0;
}

DoctorRoots systemDoctorRoots() {
    DoctorRoots roots;
    // A snap is recognised from this environment variable; the other sandboxes are recognised from
    // marker files under the root.
    if (const char* snap = std::getenv("SNAP_NAME"))
        roots.snapName = snap;
    roots.ownPid = static_cast<int>(::getpid());
    roots.user = currentUser();
    return roots;
}

DoctorReport examineSupportedDevices(const DoctorRoots& roots) {
    DoctorReport report;
    findSandbox(roots, report);
    std::vector<std::string> names;
    report.sysfsReadable = listHidrawNodeNames(roots.sysClassHidraw, names);

    std::map<std::string, size_t> byPlace;
    for (const std::string& nodeName : names) {
        DoctorNode node;
        node.nodeName = nodeName;
        node.devPath = roots.dev + "/" + nodeName;
        // Access is checked for every listed node, even one of an unsupported product, so
        // devHidrawHidden can be set by any node.
        node.access = checkNodeAccess(node.devPath, roots.user, roots.readAcl);
        if (!node.access.exists)
            report.devHidrawHidden = true;
        HidrawNodeInfo info;
        DeviceKindCode kind = kKindNone;
        if (!readHidrawNode(roots.sysClassHidraw, nodeName, info) ||
            !isSupportedProduct(info.vendorId, info.productId, &kind))
            continue;
        node.interfaceNumber = info.interfaceNumber;
        node.descriptorRead = info.descriptorRead;
        node.rows = supportedRows(info);
        node.needed = !node.rows.empty();
        // Vendor, product and physical place together form the key. Two identical products on
        // different ports give two devices, while the interfaces of one device share an entry.
        std::string place = hex4(info.vendorId) + hex4(info.productId) + physicalPlace(info, nodeName);
        // The map stores each device's index in report.devices, so the first node seen for a place
        // creates the device and later ones join it.
        auto [it, added] = byPlace.emplace(place, report.devices.size());
        if (added) {
            DoctorDevice device;
            device.vendorId = info.vendorId;
            device.productId = info.productId;
            device.kind = kind;
            device.name = info.name;
            device.where = physicalPlace(info, nodeName);
            device.rules = findUdevRuleCoverage(roots.ruleFolders, info.vendorId, info.productId);
            report.devices.push_back(std::move(device));
        }
        DoctorDevice& device = report.devices[it->second];
        for (int row : node.rows) {
            // A node carrying a command-role row sets the device's kind, overriding the kind of
            // the first matching table entry.
            if (SupportedInterfaceTable()[static_cast<size_t>(row)].role == kRoleCommand)
                device.kind = SupportedInterfaceTable()[static_cast<size_t>(row)].kind;
        }
        device.nodes.push_back(std::move(node));
    }

    std::vector<std::string> paths;
    for (const DoctorDevice& device : report.devices)
        for (const DoctorNode& node : device.nodes)
            paths.push_back(node.devPath);
    // All nodes of all devices are scanned in one pass; the program's own pid is passed so it is
    // left out of the holders.
    NodeHolderScan holders = findNodeHolders(roots.proc, paths, roots.ownPid);
    report.hiddenProcesses = holders.hiddenProcesses;
    for (DoctorDevice& device : report.devices) {
        for (DoctorNode& node : device.nodes) {
            auto found = holders.holders.find(node.devPath);
            if (found != holders.holders.end())
                node.holders = found->second;
        }
        // diagnose runs only after the holders are attached, once per device.
        diagnose(device, report, roots.user);
    }
    return report;
}

std::string formatDoctorReport(const DoctorReport& report, const UserIdentity& user) {
    std::string out;
    std::string who = user.name.empty() ? std::to_string(user.uid) : user.name;
    if (!report.sysfsReadable)
        out += "cannot list /sys/class/hidraw: the HID interfaces cannot be examined\n";
    size_t usable = 0;
    for (const DoctorDevice& device : report.devices) {
        // The usable count feeds the closing summary line.
        usable += device.usable() ? 1 : 0;
        out += std::string(kindText(device.kind)) + ' ' + productText(device);
        if (!device.name.empty())
            out += " \"" + device.name + "\"";
        out += " at " + device.where + ": " + (device.usable() ? "usable" : "NOT usable") + '\n';
        for (const DoctorNode& node : device.nodes) {
            out += "  " + node.devPath;
            out += node.interfaceNumber >= 0 ? " interface " + std::to_string(node.interfaceNumber)
                                             : " no interface";
            if (!node.needed) {
                out += ": not needed\n";
            } else {
                out += ": needed";
                if (!node.descriptorRead)
                    out += " (descriptor unreadable)";
                if (!node.access.exists)
                    out += ", missing from " + node.devPath.substr(0, node.devPath.rfind('/'));
                else
                    out += std::string(", read ") + (node.access.readable ? "yes" : "no") + ", write " +
                           (node.access.writable ? "yes" : "no") + " for " + who + " (mode " +
                           modeText(node.access) + ", owner " + userName(node.access.ownerUid) + ", group " +
                           groupName(node.access.groupGid) +
                           (node.access.userInAcl ? ", in access list" : "") + ")";
                out += '\n';
            }
            for (const NodeHolder& holder : node.holders)
                out += "    held open by " + holder.name + " (pid " + std::to_string(holder.pid) + ")\n";
        }
        out += "  udev rule: ";
        if (device.rules.ourRule.empty())
            out += std::string(kUdevRuleFileName) + " not installed";
        else
            out += device.rules.ourRule + (device.rules.ourRuleCovers ? " covers " : " does not cover ") +
                   productText(device);
        // Other covering rule lines are listed by file and line, and the program's own rule is
        // left out because it was printed just before.
        for (const UdevRuleLine& line : device.rules.covering)
            if (line.file != device.rules.ourRule)
                out += "; also " + line.file + ":" + std::to_string(line.line);
        out += '\n';
        for (const std::string& problem : device.problems)
            out += "  problem: " + problem + '\n';
        if (!device.fixes.empty()) {
            out += "  fix:\n";
            for (const std::string& fix : device.fixes)
                out += "    " + fix + '\n';
        }
    }
    if (report.devices.empty())
        out += "No supported device found. Check the cable or the receiver; \"v38ctl hid list\" shows every "
               "HID interface.\n";
    switch (report.sandbox) {
    case SandboxKind::None:
        break;
    case SandboxKind::Flatpak:
        // The sandbox line gets its newline below, together with the note on whether the hidraw
        // nodes are hidden.
        out += "sandbox: Flatpak" + (report.sandboxName.empty() ? "" : " (" + report.sandboxName + ")");
        break;
    case SandboxKind::Snap:
        out += "sandbox: snap (" + report.sandboxName + ")";
        break;
    case SandboxKind::Container:
        out += "sandbox: container";
        break;
    }
    if (report.sandbox != SandboxKind::None)
        out += report.devHidrawHidden ? ", which hides /dev/hidraw nodes\n" : "\n";
    // The note on processes that were not looked into is printed only when there are devices whose
    // holders could matter.
    if (report.hiddenProcesses > 0 && !report.devices.empty())
        out += std::to_string(report.hiddenProcesses) +
               " processes of other users were not looked into (run as root to see all holders)\n";
    out += "result: " + std::to_string(usable) + " of " + std::to_string(report.devices.size()) +
           " supported devices usable\n";
    return out;
}

} // namespace v38
