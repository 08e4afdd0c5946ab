// Which rule lines let the seat's user open a product's hidraw nodes, and which file udev uses.
#include "core/devices/udev_rule_files.h"

#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace v38 {
namespace {

// A line covers the product when it matches hidraw nodes of vendor 0x320F, with any product or
// 0x5055 exactly, and grants access. uaccess tells a TAG+="uaccess" grant apart from a MODE or
// GROUP one. The vendor matches in either case, as "320F" shows. Lines matching only the USB node,
// another product, mode 0600, an XATTRS key or a commented-out line give no coverage.
TEST(UdevRuleFiles, LinesThatGrantTheProductsHidrawNodes) {
    struct Case {
        const char* line;
        bool covers;
        bool uaccess;
    };
    const Case cases[] = {
        {R"(KERNEL=="hidraw*", SUBSYSTEM=="hidraw", ATTRS{idVendor}=="320f", ATTRS{idProduct}=="5055", TAG+="uaccess")",
         true, true},
        {R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="320F", TAG+="uaccess")", true, true}, // every product
        {R"(SUBSYSTEMS=="usb", ATTRS{idVendor}=="320f", MODE="0666")", true, false},     // every node
        {R"(KERNEL=="hidraw*", ATTRS{idVendor}=="320f", GROUP="plugdev")", true, false},
        {R"(SUBSYSTEM=="usb", ATTRS{idVendor}=="320f", MODE="0666")", false, false}, // the USB node only
        {R"(KERNEL=="hidraw*", ATTRS{idVendor}=="320f", ATTRS{idProduct}=="1000", TAG+="uaccess")", false,
         false},
        {R"(KERNEL=="hidraw*", ATTRS{idVendor}=="320f", MODE="0600")", false, false}, // grants nobody else
        {R"(KERNEL=="hidraw*", XATTRS{idVendor}=="320f", TAG+="uaccess")", false, false},
        {R"(# KERNEL=="hidraw*", ATTRS{idVendor}=="320f", TAG+="uaccess")", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh folder for each case means only this one rule line is scanned.
        test::TempFolder dir;
        std::ofstream(dir.file("70-other.rules")) << c.line << '\n';
        UdevRuleCoverage coverage = findUdevRuleCoverage({dir.path()}, 0x320F, 0x5055);
        // ASSERT stops the case before covering[0] is read when the count is wrong.
        ASSERT_EQ(coverage.covering.size(), c.covers ? 1u : 0u);
        if (c.covers) {
            EXPECT_EQ(coverage.covering[0].uaccess, c.uaccess);
        }
        // None of these lines sits in the program's own rule file, so ourRule is expected to stay
        // empty every time.
        EXPECT_TRUE(coverage.ourRule.empty());
    }
}

} // namespace
} // namespace v38
