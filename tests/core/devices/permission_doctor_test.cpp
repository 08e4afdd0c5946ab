// The permission doctor against fake sysfs, /dev, /proc and udev rule trees: which nodes a device
// needs, who may open them and why not, the rule in effect, the holders, and the fixes it names.
#include "core/devices/permission_doctor.h"
#include "core/devices/supported_interface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace v38 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Used as both uid and gid of the checked user, unlike the uid that owns the test's files.
constexpr uint32_t kUser = 5000;
// The first fix expected whenever our rule is missing or does not cover the device.
const char* const kInstallRule =
    "v38ctl udev-rules | sudo tee /etc/udev/rules.d/60-v38-device.rules >/dev/null";
// A rule line that covers the keyboard's product with the uaccess tag, installed by tests that
// need a covering rule.
const char* const kOurRule = "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"320f\", "
                             "ATTRS{idProduct}==\"5055\", TAG+=\"uaccess\"\n";

// Four vendor collections; the third on the consumer page and the fourth on 0xFF1C, as the
// keyboard's command interface has them.
Bytes commandInterface() {
    // Four collections of one shape that differ only in page, usage and report id i. Each has a
    // 7-byte input report and a 7-byte output report of 8-bit fields.
    Bytes d;
    for (uint8_t i = 1; i <= 4; ++i) {
        uint8_t page[2] = {0x00, 0xFF};
        uint8_t usage = i;
        if (i == 3)
            page[0] = 0x0C, page[1] = 0x00, usage = 0x01;
        if (i == 4)
            page[0] = 0x1C, usage = 0x92;
        Bytes c = {0x06, page[0], page[1], 0x09, usage, 0xA1, 0x01, 0x85, i,    0x15, 0x00, 0x26, 0xFF, 0x00,
                   0x75, 0x08,    0x95,    0x07, 0x09,  0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
        d.insert(d.end(), c.begin(), c.end());
    }
    return d;
}

// A boot keyboard collection: generic desktop, keyboard.
Bytes bootKeyboard() {
    // Eight one-bit input fields for the modifier keys E0 to E7, on the generic desktop keyboard
    // usage.
    return {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,
            0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};
}

// Encodes entries in the POSIX ACL attribute layout: a 4-byte header with version 2, then 8 bytes
// per entry. Each entry holds a little-endian 16-bit tag, a 16-bit permission and a 32-bit id.
Bytes aclBlob(std::initializer_list<AclEntry> entries) {
    Bytes b = {2, 0, 0, 0};
    for (const AclEntry& e : entries) {
        b.insert(b.end(),
                 {static_cast<uint8_t>(e.tag), static_cast<uint8_t>(e.tag >> 8), static_cast<uint8_t>(e.perm),
                  0, static_cast<uint8_t>(e.id), static_cast<uint8_t>(e.id >> 8),
                  static_cast<uint8_t>(e.id >> 16), static_cast<uint8_t>(e.id >> 24)});
    }
    return b;
}

class DoctorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "doctor_test_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the pattern string holds the created folder's
        // path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        roots_.sysClassHidraw = (root_ / "sys/class/hidraw").string();
        roots_.dev = (root_ / "dev").string();
        roots_.proc = (root_ / "proc").string();
        // The /etc folder is listed before /usr/lib; a later test relies on a file there hiding a
        // same-named one in /usr/lib.
        roots_.ruleFolders = {(root_ / "etc/udev/rules.d").string(),
                              (root_ / "usr/lib/udev/rules.d").string()};
        roots_.root = (root_ / "root").string();
        for (const char* folder :
             {"sys/class/hidraw", "dev", "proc", "etc/udev/rules.d", "usr/lib/udev/rules.d", "root"})
            fs::create_directories(root_ / folder);
        roots_.user = {kUser, kUser, {}, "alice"};
        // Access lists come from acls_ and not from the file system. A path without an entry has
        // no list, and a stored blob must pass parsePosixAcl.
        roots_.readAcl = [this](const std::string& path, std::vector<AclEntry>& entries) {
            auto found = acls_.find(path);
            return found != acls_.end() && parsePosixAcl(found->second.data(), found->second.size(), entries);
        };
    }
    void TearDown() override { fs::remove_all(root_); }

    static void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // A hidraw node as the kernel lays it out; usbInterface < 0 puts it under uhid with no USB parent.
    void addNode(unsigned number, uint16_t productId, int usbInterface, const std::string& phys,
                 const Bytes& descriptor, unsigned mode = 0600) {
        char hid[32];
        // The HID directory name carries bus 0003, vendor 320F, the product in four hex digits and
        // the node number.
        std::snprintf(hid, sizeof hid, "0003:320F:%04X.%04u", productId, number);
        fs::path parent = usbInterface >= 0
                              ? fs::path("devices/usb1/1-3/1-3:1." + std::to_string(usbInterface))
                              : fs::path("devices/virtual/misc/uhid");
        fs::path hidDir = root_ / "sys" / parent / hid;
        // The interface number is written with a leading zero, as in "01".
        if (usbInterface >= 0)
            writeFile(root_ / "sys" / parent / "bInterfaceNumber", "0" + std::to_string(usbInterface) + "\n");
        char id[64];
        std::snprintf(id, sizeof id, "HID_ID=0003:0000320F:%08X\n", productId);
        writeFile(hidDir / "uevent", std::string(id) + "HID_NAME=V38 Keyboard\nHID_PHYS=" + phys + "\n");
        writeFile(hidDir / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
        fs::path entry = fs::path(roots_.sysClassHidraw) / ("hidraw" + std::to_string(number));
        fs::create_directories(entry);
        // The link climbs three levels from sys/class/hidraw/hidrawN back to sys and then down to
        // the HID directory.
        fs::create_directory_symlink(fs::path("../../..") / parent / hid, entry / "device");
        // A mode of 0 creates no /dev node at all, which is how the uhid test hides its node.
        if (mode != 0) {
            writeFile(devNode(number), "");
            fs::permissions(devNode(number), static_cast<fs::perms>(mode));
        }
    }

    // The keyboard on USB: interface 0 the boot keyboard, interface 1 the command interface.
    void addUsbKeyboard(unsigned commandMode = 0600) {
        // The boot keyboard node always gets mode 0600; only the command node's mode can be
        // chosen.
        addNode(0, 0x5055, 0, "usb-0000:00:14.0-3/input0", bootKeyboard());
        addNode(1, 0x5055, 1, "usb-0000:00:14.0-3/input1", commandInterface(), commandMode);
    }

    std::string devNode(unsigned number) const { return roots_.dev + "/hidraw" + std::to_string(number); }

    // Each fake process gets a comm name and an open descriptor 7 linked to the node it holds.
    void addHolder(int pid, const std::string& name, const std::string& node) {
        fs::path process = root_ / "proc" / std::to_string(pid);
        writeFile(process / "comm", name + "\n");
        fs::create_directories(process / "fd");
        fs::create_symlink(node, process / "fd/7");
    }

    DoctorReport examine() { return examineSupportedDevices(roots_); }

    fs::path root_;
    DoctorRoots roots_;
    std::map<std::string, Bytes> acls_;
};

TEST_F(DoctorTest, DeviceWithoutTheRuleNamesItsNeededNodeAndTheCommandsThatInstallTheRule) {
    addUsbKeyboard();
    // Pid 43 holds hidraw9, which is none of this keyboard's nodes, so only pid 42 must be listed.
    addHolder(42, "v38-device", devNode(1));
    addHolder(43, "cat", roots_.dev + "/hidraw9");

    DoctorReport report = examine();
    ASSERT_EQ(report.devices.size(), 1u);
    const DoctorDevice& device = report.devices[0];
    EXPECT_EQ(device.kind, kKindKeyboardCable);
    ASSERT_EQ(device.nodes.size(), 2u);
    // The boot keyboard node is not needed, while the command node is needed and serves both the
    // keyboard input row and the keyboard row.
    EXPECT_FALSE(device.nodes[0].needed);
    EXPECT_TRUE(device.nodes[1].needed);
    EXPECT_EQ(device.nodes[1].rows, (std::vector<int>{kRowKeyboardInput, kRowKeyboard}));
    // The node has mode 0600 but is owned by the test process, not by uid 5000. Alice has no
    // owner, group or list access, so it is not usable.
    EXPECT_FALSE(device.nodes[1].usable());
    ASSERT_EQ(device.nodes[1].holders.size(), 1u);
    EXPECT_EQ(device.nodes[1].holders[0].pid, 42);
    EXPECT_EQ(device.nodes[1].holders[0].name, "v38-device");
    EXPECT_FALSE(device.usable());
    ASSERT_GE(device.fixes.size(), 2u);
    EXPECT_EQ(device.fixes[0], kInstallRule);
    EXPECT_EQ(device.fixes[1], "sudo udevadm control --reload-rules && sudo udevadm trigger");
    // Any unusable device makes the exit status 1.
    EXPECT_EQ(report.exitStatus(), 1);

    // The formatted report is checked by substrings, so each expected phrase only has to appear
    // somewhere in it.
    std::string text = formatDoctorReport(report, roots_.user);
    for (const char* expected : {"keyboard 320f:5055 \"V38 Keyboard\" at usb-0000:00:14.0-3: NOT usable",
                                 "hidraw0 interface 0: not needed",
                                 "hidraw1 interface 1: needed, read no, write no for alice (mode -rw-------",
                                 "held open by v38-device (pid 42)", "60-v38-device.rules not installed",
                                 "alice is not the owner, not in group", "has no access list entry",
                                 kInstallRule, "result: 0 of 1 supported devices usable"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(DoctorTest, AccessComesFromTheAccessListTheGroupOrTheOwner) {
    struct Case {
        const char* what;
        unsigned mode;
        Bytes acl;
        std::vector<uint32_t> groups;
        bool usable;
    };
    // Files made by the test carry the process's effective gid, so giving alice that group puts
    // her in the owning group class.
    const uint32_t fileGroup = static_cast<uint32_t>(::getegid());
    const Case cases[] = {
        {"uaccess entry",
         0660,
         aclBlob({{AclEntry::UserObj, 6, 0},
                  {AclEntry::User, 6, kUser},
                  {AclEntry::GroupObj, 6, 0},
                  {AclEntry::Mask, 6, 0},
                  {AclEntry::Other, 0, 0}}),
         {},
         true},
        {"entry masked to read",
         0640,
         aclBlob({{AclEntry::UserObj, 6, 0},
                  {AclEntry::User, 6, kUser},
                  {AclEntry::GroupObj, 4, 0},
                  {AclEntry::Mask, 4, 0},
                  {AclEntry::Other, 0, 0}}),
         {},
         false},
        {"entry for someone else",
         0660,
         aclBlob({{AclEntry::UserObj, 6, 0},
                  {AclEntry::User, 6, kUser + 1},
                  {AclEntry::GroupObj, 6, 0},
                  {AclEntry::Mask, 6, 0},
                  {AclEntry::Other, 0, 0}}),
         {},
         false},
        {"owning group", 0660, {}, {fileGroup}, true},
        {"owning group without write", 0640, {}, {fileGroup}, false},
        {"group matched but denied stops before other", 0606, {}, {fileGroup}, false},
        {"other", 0666, {}, {}, true},
    };
    // A covering rule is installed for every case, so only the mode, access list and groups decide
    // usability.
    addUsbKeyboard();
    writeFile(root_ / "usr/lib/udev/rules.d/60-v38-device.rules", kOurRule);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mode, access list and groups are reset for each case, so no case inherits the previous
        // one's access.
        fs::permissions(devNode(1), static_cast<fs::perms>(c.mode));
        acls_.clear();
        if (!c.acl.empty())
            acls_[devNode(1)] = c.acl;
        roots_.user.groups = c.groups;
        DoctorReport report = examine();
        ASSERT_EQ(report.devices.size(), 1u);
        EXPECT_EQ(report.devices[0].usable(), c.usable);
        EXPECT_EQ(report.exitStatus(), c.usable ? 0 : 1);
        EXPECT_EQ(report.devices[0].rules.ourRuleCovers, true);
    }
}

TEST_F(DoctorTest, RuleInEffectDecidesTheFix) {
    addUsbKeyboard();
    // Installed and covering, but the node has no entry for the user: re-run the rules.
    writeFile(root_ / "usr/lib/udev/rules.d/60-v38-device.rules", kOurRule);
    // The rule is installed and covers the device, but the node has no entry for alice. The fixes
    // are to trigger the rules again, or to set the entry by hand until a replug.
    DoctorDevice device = examine().devices.at(0);
    EXPECT_TRUE(device.rules.ourRuleCovers);
    EXPECT_EQ(device.fixes, (std::vector<std::string>{"sudo udevadm trigger --subsystem-match=hidraw",
                                                      "sudo setfacl -m u:alice:rw " + devNode(1) +
                                                          "   # until the device is replugged"}));

    // An older copy in /etc hides the covering one: it is the one udev reads.
    writeFile(
        root_ / "etc/udev/rules.d/60-v38-device.rules",
        "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"320f\", ATTRS{idProduct}==\"1000\", TAG+=\"uaccess\"\n");
    // The /etc copy names product 1000, not 5055, and hides the /usr/lib one. The doctor reports
    // it as our rule, not covering, asks for a reinstall and names another version in its last
    // problem.
    device = examine().devices.at(0);
    EXPECT_EQ(device.rules.ourRule, (root_ / "etc/udev/rules.d/60-v38-device.rules").string());
    EXPECT_FALSE(device.rules.ourRuleCovers);
    EXPECT_EQ(device.fixes.at(0), kInstallRule);
    EXPECT_NE(device.problems.back().find("from another version"), std::string::npos);

    // Another rule tags it only after the seat rules: the tag does nothing there.
    fs::remove(root_ / "etc/udev/rules.d/60-v38-device.rules");
    fs::remove(root_ / "usr/lib/udev/rules.d/60-v38-device.rules");
    // The commented first line is ignored, and the second matches despite the uppercase vendor.
    // Sitting in a 99- file, it tags after the seat rules, so it counts as covering but too late.
    writeFile(root_ / "etc/udev/rules.d/99-hid.rules",
              "# KERNEL==\"hidraw*\", ATTRS{idVendor}==\"320f\", TAG+=\"uaccess\"\n"
              "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"320F\", TAG+=\"uaccess\"\n");
    device = examine().devices.at(0);
    ASSERT_EQ(device.rules.covering.size(), 1u);
    // Rule lines count from 1 and include the commented line.
    EXPECT_EQ(device.rules.covering[0].line, 2);
    EXPECT_TRUE(device.rules.tagTooLate);
    EXPECT_EQ(device.fixes.at(0), kInstallRule);
}

TEST_F(DoctorTest, UhidNodeIsMatchedThroughHidPhysAndHiddenNodesNameTheSandbox) {
    // A node under uhid with no /dev entry. Product 0x1000 makes it a mouse cable, and its place
    // is taken from HID_PHYS before "/input1".
    addNode(3, 0x1000, -1, "v38-uhid-1/input1", commandInterface(), 0);
    // The sandbox is recognised from .flatpak-info under the root, and its application name goes
    // into the override fix.
    writeFile(root_ / "root/.flatpak-info", "[Application]\nname=org.example.V38\n");
    DoctorReport report = examine();
    ASSERT_EQ(report.devices.size(), 1u);
    const DoctorDevice& device = report.devices[0];
    EXPECT_EQ(device.kind, kKindMouseCable);
    EXPECT_EQ(device.where, "v38-uhid-1");
    ASSERT_EQ(device.nodes.size(), 1u);
    EXPECT_TRUE(device.nodes[0].needed);
    EXPECT_FALSE(device.nodes[0].access.exists);
    EXPECT_TRUE(report.devHidrawHidden);
    EXPECT_EQ(report.sandbox, SandboxKind::Flatpak);
    EXPECT_EQ(device.fixes,
              (std::vector<std::string>{"flatpak override --user --device=all org.example.V38"}));
    EXPECT_NE(formatDoctorReport(report, roots_.user).find("sandbox: Flatpak (org.example.V38), which hides"),
              std::string::npos);
}

TEST_F(DoctorTest, NoSupportedDeviceIsAFailureWithAHint) {
    // Product 0x9999 is not supported, so no device is reported and the empty result still fails
    // with a hint.
    addNode(0, 0x9999, 0, "usb-1/input0", bootKeyboard());
    DoctorReport report = examine();
    EXPECT_TRUE(report.devices.empty());
    EXPECT_EQ(report.exitStatus(), 1);
    EXPECT_NE(formatDoctorReport(report, roots_.user).find("No supported device found"), std::string::npos);
}

TEST(PosixAclTest, ParsesOnlyWellFormedLists) {
    std::vector<AclEntry> entries;
    Bytes good = aclBlob({{AclEntry::UserObj, 6, 0}, {AclEntry::User, 7, 1000}, {AclEntry::Other, 0, 0}});
    ASSERT_TRUE(parsePosixAcl(good.data(), good.size(), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].tag, AclEntry::User);
    EXPECT_EQ(entries[1].perm, 7);
    EXPECT_EQ(entries[1].id, 1000u);

    Bytes badVersion = good;
    // Rejected cases: a version 1 header, a list missing its last 3 bytes, an unknown tag 0x40, an
    // empty blob, and a header followed by 300 zero entries.
    badVersion[0] = 1;
    Bytes torn(good.begin(), good.end() - 3);
    Bytes unknownTag = aclBlob({{0x40, 6, 0}});
    for (const Bytes& bad : {badVersion, torn, unknownTag, Bytes{}, Bytes(4 + 8 * 300, 0)})
        EXPECT_FALSE(parsePosixAcl(bad.data(), bad.size(), entries));
    // After the failed parses, entries is empty rather than still holding the three from the good
    // list.
    EXPECT_TRUE(entries.empty());
}

} // namespace
} // namespace v38
