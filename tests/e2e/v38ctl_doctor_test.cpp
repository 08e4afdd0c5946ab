// v38ctl doctor on a fake machine: the roots are options; the exit status says whether every
// supported device is usable.
#include "tools/v38ctl/ctl_app.h"

#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace v38::ctl {
namespace {

namespace fs = std::filesystem;

// Creates any missing parent folders first, so a deep sysfs path can be written in one call.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Points every root that doctor reads at the temp folder (sysfs, dev, proc, two rule folders and
// the root), so nothing of the real machine is consulted.
int runDoctorOn(const test::TempFolder& dir, std::string& out, std::string& err) {
    std::ostringstream o, e;
    int status = runV38ctl({"doctor", "--sysfs", dir.file("sys"), "--dev", dir.file("dev"), "--proc",
                            dir.file("proc"), "--rules-dir", dir.file("etc"), "--rules-dir", dir.file("lib"),
                            "--root", dir.file("root")},
                           o, e);
    out = o.str();
    err = e.str();
    return status;
}

TEST(V38ctlDoctor, ReportsTheKeyboardUsableWithTheShippedRuleAndFailsWithoutDevices) {
    test::TempFolder dir;
    // An empty hidraw class folder means no device at all, which doctor reports with status 1.
    fs::create_directories(dir.file("sys/class/hidraw"));
    std::string out, err;
    EXPECT_EQ(runDoctorOn(dir, out, err), 1) << err;
    EXPECT_NE(out.find("No supported device found"), std::string::npos) << out;

    // The keyboard's command interface on USB, its descriptor unreadable: the interface number alone
    // says the program needs it. The node belongs to whoever runs the test, so it is usable.
    fs::path usbInterface = dir.file("sys/devices/usb1/1-3/1-3:1.1");
    // The USB interface folder holds the interface number, and its HID child's uevent gives the
    // ids, name and physical path that the report line below expects.
    writeFile(usbInterface / "bInterfaceNumber", "01\n");
    writeFile(usbInterface / "0003:320F:5055.0001/uevent",
              "HID_ID=0003:0000320F:00005055\nHID_NAME=V38 Keyboard\nHID_PHYS=usb-0000:00:14.0-3/input1\n");
    fs::create_directories(dir.file("sys/class/hidraw/hidraw2"));
    // The relative link climbs three levels from sys/class/hidraw/hidraw2 to sys, then descends
    // into the HID device folder, as the device link does in sysfs.
    fs::create_directory_symlink("../../../devices/usb1/1-3/1-3:1.1/0003:320F:5055.0001",
                                 dir.file("sys/class/hidraw/hidraw2/device"));
    writeFile(dir.file("dev/hidraw2"), "");
    // Owner read and write only; the test runs as the owner, so doctor reports read yes, write
    // yes.
    fs::permissions(dir.file("dev/hidraw2"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(dir.file("lib"));
    // The shipped rule file goes into the second rules folder, which doctor must read to report
    // that the rule covers 320f:5055.
    fs::copy_file(std::string(V38_SOURCE_DIR) + "/packaging/60-v38-device.rules",
                  dir.file("lib/60-v38-device.rules"));

    EXPECT_EQ(runDoctorOn(dir, out, err), 0) << out << err;
    EXPECT_NE(out.find("keyboard 320f:5055 \"V38 Keyboard\" at usb-0000:00:14.0-3: usable"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("hidraw2 interface 1: needed (descriptor unreadable), read yes, write yes"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("60-v38-device.rules covers 320f:5055"), std::string::npos) << out;
    EXPECT_NE(out.find("result: 1 of 1 supported devices usable"), std::string::npos) << out;
}

TEST(V38ctlDoctor, RefusesUnknownOptionsAndSimulation) {
    // Each case is refused with status 2 and a message: an option without its value, an unknown
    // option, and doctor under --simulate.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"doctor", "--sysfs"}, {"doctor", "--bogus", "x"}, {"--simulate", "doctor"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(runV38ctl(args, out, err), 2) << args.back();
        EXPECT_FALSE(err.str().empty());
    }
}

} // namespace
} // namespace v38::ctl
