/*
 * Exercises how a six-byte power block is turned into what the battery panel shows, by device
 * kind. interpretPowerBlock builds a PowerBlockView from a kind and a raw block. PowerPanel checks
 * the block's length and tells its listener only about changes, passing a bit for each part that
 * changed. A further test checks how entryIconsFor maps an icon kind and variant to image paths
 * and a tool tip.
 */
#include "core/devices/device_entry.h"
#include "core/devices/power_panel.h"
#include "core/devices/supported_interface.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

using Logo = PowerBlockView::Logo;

// The progress value is expected to be 100 minus the first byte, clamped to 0..100. For example 80
// gives 20 and 5 gives 95, while 250 gives -150 and shows 0. The text keeps the raw byte, so 250
// still reads "250%".
TEST(PowerBlock, InterpretationByKind) {
    struct Case {
        DeviceKindCode kind;
        std::array<uint8_t, 6> block;
        int progress;
        const char* text;
        Logo logo;
        const char* status;
        const char* phoneTip;
    };
    const Case cases[] = {
        {kKindMouseCable, {80, 2, 0, 1, 0, 0}, 20, "80%", Logo::Shown, "file='power/power.png'", ""},
        {kKindKeyboardCable, {100, 0, 0, 0, 0, 0}, 0, "100%", Logo::Hidden, "file='power/powered.png'", ""},
        {kKindMousePad,
         {5, 1, 0, 1, 1, 2},
         95,
         "5%",
         Logo::Unchanged,
         "file='power/powering.png'",
         "Phone_type_samsung"},
        {kKindMousePad, {0, 7, 0, 0, 0, 9}, 100, "0%", Logo::Unchanged, "", "Phone_type_no_device"},
        {kKindHeadset, {250, 3, 0, 1, 0, 1}, 0, "250%", Logo::Unchanged, "", ""}, // bar stays within 0..100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only a pointer is passed, with no length, so each case array holds exactly six bytes.
        PowerBlockView view = interpretPowerBlock(c.kind, c.block.data());
        EXPECT_EQ(view.progressValue, c.progress);
        EXPECT_EQ(view.text, c.text);
        EXPECT_EQ(view.wirelessLogo, c.logo);
        EXPECT_EQ(view.statusImage, c.status);
        // The progress bar is expected to be shown exactly when a status image is chosen, so the
        // cases with an empty status expect a hidden bar.
        EXPECT_EQ(view.progressShown, *c.status != '\0');
        EXPECT_EQ(view.phoneToolTip, c.phoneTip);
        // The phone image is built from the tip, so "Phone_type_samsung" expects
        // "file='power/Phone_type_samsung.png'". An empty tip expects an empty image.
        EXPECT_EQ(view.phoneImage, *c.phoneTip ? std::string("file='power/") + c.phoneTip + ".png'" : "");
    }
}

// Identical bytes are refused with length 5 and taken with length 6, so the length alone decides.
TEST(PowerBlock, PanelIgnoresShortBlocks) {
    PowerPanel panel(kKindMouseCable, 0);
    const uint8_t block[6] = {50, 2, 0, 1, 0, 0};
    panel.showPowerBlock(block, 5);
    EXPECT_FALSE(panel.powerBlock());
    panel.showPowerBlock(block, 6);
    ASSERT_TRUE(panel.powerBlock());
    EXPECT_EQ(panel.powerBlock()->text, "50%");
}

// The battery poll reads the same block every few seconds: only a block that shows differently, or the
// group shown or hidden, is told, with the part it touches.
TEST(PowerBlock, PanelTellsOnlyThePartsThatChanged) {
    // Reads the panel from inside the callback to check that the new state is already in place
    // when the notice arrives.
    struct Recorder : PowerPanelListener {
        void powerPanelChanged(const PowerPanel& panel, unsigned changes) override {
            notices.push_back(changes);
            shown = panel.batteryGroupShown();
        }
        std::vector<unsigned> notices;
        bool shown = false;
    } recorder;
    PowerPanel panel(kKindMouseCable, 0);
    panel.setListener(&recorder);
    const uint8_t block[6] = {50, 2, 0, 1, 0, 0};
    const uint8_t charging[6] = {50, 1, 0, 1, 0, 0};
    panel.showBatteryGroup(true);
    // Showing a group that is already shown must send no second notice.
    panel.showBatteryGroup(true);
    panel.showPowerBlock(block, 6);
    // A repeated identical block is silent. The charging block differs only in its second byte,
    // and that alone produces the second PowerBlock notice.
    panel.showPowerBlock(block, 6);
    panel.showPowerBlock(charging, 6);
    // This short block is dropped, so the charging block's status image is still the one shown on
    // the next check.
    panel.showPowerBlock(charging, 5);
    EXPECT_EQ(recorder.notices,
              (std::vector<unsigned>{PowerPanelChange::BatteryGroup, PowerPanelChange::PowerBlock,
                                     PowerPanelChange::PowerBlock}));
    EXPECT_TRUE(recorder.shown) << "the listener reads the panel from its call";
    EXPECT_EQ(panel.powerBlock()->statusImage, "file='power/powering.png'");
    // With the listener detached, hiding the group changes state but records nothing, so the count
    // stays 3.
    panel.setListener(nullptr);
    panel.showBatteryGroup(false);
    EXPECT_EQ(recorder.notices.size(), 3u);
}

// Kinds 4 and 7 share "hd". Kind 3 picks "soft_mp" for variant 1 and "hard_mp" for variant 0.
// Kinds outside the table, such as 0 and 9, fall back to "unknow".
TEST(EntryIcons, ByIconKindAndVariant) {
    struct Case {
        int kind, variant;
        const char* prefix;
    };
    const Case cases[] = {{1, 0, "kb"}, {2, 5, "ms"},  {3, 1, "soft_mp"}, {3, 0, "hard_mp"}, {4, 0, "hd"},
                          {7, 0, "hd"}, {5, 0, "hub"}, {0, 0, "unknow"},  {9, 0, "unknow"}};
    for (const Case& c : cases) {
        std::optional<EntryIcons> icons = entryIconsFor(c.kind, c.variant);
        ASSERT_TRUE(icons) << c.kind;
        // Every path comes from the prefix, so "kb" expects
        // "common/device_ico/kb_device_normal.png".
        std::string base = std::string("common/device_ico/") + c.prefix + "_device_";
        EXPECT_EQ(icons->normal, base + "normal.png");
        EXPECT_EQ(icons->synchroSelected, base + "synchro_selected.png");
        EXPECT_EQ(icons->toolTip, std::string(c.prefix) + "_device_name_text");
    }
    // Kind 3 with variant 2 has no icon set, so the result is empty rather than the unknown icons.
    EXPECT_FALSE(entryIconsFor(3, 2)); // leaves the images as they are
    // A default-built entry already points at the unknown device's icons.
    EXPECT_EQ(DeviceEntry{}.icons.normal, "common/device_ico/unknow_device_normal.png");
}

} // namespace
} // namespace v38
