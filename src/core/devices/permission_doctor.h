// Examines every supported device the machine has, from sysfs without opening it: its hidraw nodes
// and which of them the program needs, whether this user may open them and why not, the udev rule,
// the processes holding the nodes, a sandbox hiding /dev, and the commands that mend what is wrong.
#pragma once

#include "core/devices/device_kinds.h"
#include "core/devices/udev_rule_files.h"
#include "core/platform/node_access.h"
#include "core/platform/node_holders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace v38 {

// Where the doctor looks; tests point every root at a fake tree.
struct DoctorRoots {
    std::string sysClassHidraw = "/sys/class/hidraw";
    std::string dev = "/dev";
    std::string proc = "/proc";
    std::vector<std::string> ruleFolders = systemUdevRuleFolders();
    std::string root = "/"; // sandbox markers: /.flatpak-info, /run/.containerenv, /.dockerenv
    std::string snapName;   // $SNAP_NAME when running as a snap
    int ownPid = 0;         // left out of the holders
    UserIdentity user = currentUser();
    AclReader readAcl = readNodeAcl;
};

// The machine's own roots and the user this process runs as.
DoctorRoots systemDoctorRoots();

enum class SandboxKind { None, Flatpak, Snap, Container };

struct DoctorNode {
    std::string nodeName; // "hidraw3"
    std::string devPath;  // "/dev/hidraw3"
    int interfaceNumber = -1;
    bool needed = false;   // holds a collection the supported table drives
    std::vector<int> rows; // those rows of the supported table
    bool descriptorRead = false;
    NodeAccess access;
    std::vector<NodeHolder> holders;

    bool usable() const { return access.exists && access.readable && access.writable; }
};

struct DoctorDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    DeviceKindCode kind = kKindNone;
    std::string name;  // HID_NAME
    std::string where; // HID_PHYS without the interface part
    std::vector<DoctorNode> nodes;
    UdevRuleCoverage rules;
    std::vector<std::string> problems; // what is wrong, one sentence each
    std::vector<std::string> fixes;    // the commands that mend it, in order

    bool usable() const;
};

struct DoctorReport {
    std::vector<DoctorDevice> devices;
    bool sysfsReadable = true;
    SandboxKind sandbox = SandboxKind::None;
    std::string sandboxName;      // the Flatpak application id or the snap name
    bool devHidrawHidden = false; // the kernel has hidraw nodes that /dev does not show
    int hiddenProcesses = 0;

    // 0 when every supported device is usable, 1 otherwise (also when none is found).
    int exitStatus() const;
};

DoctorReport examineSupportedDevices(const DoctorRoots& roots);

// The report as v38ctl doctor prints it.
std::string formatDoctorReport(const DoctorReport& report, const UserIdentity& user);

} // namespace v38
