/*
 * Checks the round trip between a stored KeyCode and the key panel's values. showKeyCode splits a
 * code into a group and its fields, and collectKeyCode builds a code back from the panel.
 * captureKeyIntoPanel fills the keyboard fields from a capture-table row and returns the code.
 * collectKeyCode also takes the stored code, which is what it returns when the panel cannot
 * express the code. kDefault and kMacros are the device's default code and its macro count for
 * every call.
 */
#include "core/keys/key_code_view.h"

#include "core/keys/key_capture_table.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

constexpr KeyCode kDefault{0xA0, 0x01, 0x02}; // a device-specific default
constexpr int kMacros = 5;

TEST(KeyCodeView, EveryCatalogueCodeSurvivesShowAndCollect) {
    for (const CatalogueEntry& e : keyCatalogue()) {
        KeyPanelValues v = showKeyCode(e.code, kDefault, kMacros);
        EXPECT_EQ(v.group, e.group) << e.nameId;
        // A stored code is passed so that a collect returning it instead of the panel's code would
        // fail for the catalogue entries that differ from it.
        KeyCode other{0x10, 0x01, 0x00};
        EXPECT_EQ(collectKeyCode(v, other, kDefault, kMacros), e.code) << e.nameId;
    }
}

TEST(KeyCodeView, ParameterisedGroupsRoundTrip) {
    struct Case {
        KeyCode code;
        int group, direction, count, delay, speed;
    };
    for (Case c : {
             // In the swing and wheel cases p1 splits into delay (high nibble) and speed (low
             // nibble): 0x35 gives 3 and 5. For swing, p2 holds the direction in its top bit and
             // the count in the low seven bits (0x82 gives 1 and 2). For wheel, p2 reads as a
             // signed byte (0xFD is -3, giving direction 1 and count 3; 0x80 gives count 128).
             Case{{0x11, 0x35, 0x82}, kGroupSwing, 1, 2, 3, 5},
             Case{{0x11, 0xF0, 0x7F}, kGroupSwing, 0, 127, 15, 0},
             Case{{0x12, 0x35, 0xFD}, kGroupWheel, 1, 3, 3, 5},
             Case{{0x12, 0x01, 0x03}, kGroupWheel, 0, 3, 0, 1},
             Case{{0x12, 0x00, 0x80}, kGroupWheel, 1, 128, 0, 0},
         }) {
        KeyPanelValues v = showKeyCode(c.code, kDefault, kMacros);
        EXPECT_EQ(v.group, c.group);
        EXPECT_EQ(v.direction, c.direction);
        EXPECT_EQ(v.count, c.count);
        EXPECT_EQ(v.delay, c.delay);
        EXPECT_EQ(v.speed, c.speed);
        EXPECT_EQ(collectKeyCode(v, {}, kDefault, kMacros), c.code);
    }
    // For fire, p1 is the interval and p2 the count.
    KeyPanelValues fire = showKeyCode({0x14, 30, 200}, kDefault, kMacros);
    EXPECT_EQ(fire.interval, 30);
    EXPECT_EQ(fire.count, 200);
    EXPECT_EQ(collectKeyCode(fire, {}, kDefault, kMacros), (KeyCode{0x14, 30, 200}));
}

TEST(KeyCodeView, TypedValuesAreClampedToTheirFields) {
    struct Case {
        int group, direction, count, delay, speed, interval;
        KeyCode expected;
    };
    // Each field is clamped to its width. A swing count of 200 becomes 127, and delay 16 and speed
    // 99 become 15 each, giving 0xFF and 0xFF. Negative values become 0. A wheel count of 300
    // becomes 0x7F upward or 0x80 downward, and the fire interval and count become 255.
    for (Case c : {
             // A count of 200 must not spill into the direction bit.
             Case{kGroupSwing, 0, 200, 0, 0, 0, {0x11, 0x00, 0x7F}},
             Case{kGroupSwing, 1, 200, 16, 99, 0, {0x11, 0xFF, 0xFF}},
             Case{kGroupSwing, 0, -4, -1, -1, 0, {0x11, 0x00, 0x00}},
             Case{kGroupWheel, 0, 300, 3, 5, 0, {0x12, 0x35, 0x7F}},
             Case{kGroupWheel, 1, 300, 0, 0, 0, {0x12, 0x00, 0x80}},
             Case{kGroupFire, 0, 300, 0, 0, 300, {0x14, 0xFF, 0xFF}},
         }) {
        KeyPanelValues v;
        v.group = c.group;
        v.direction = c.direction;
        v.count = c.count;
        v.delay = c.delay;
        v.speed = c.speed;
        v.interval = c.interval;
        EXPECT_EQ(collectKeyCode(v, {}, kDefault, kMacros), c.expected) << c.group << ' ' << c.count;
    }
    KeyPanelValues macro = showKeyCode({0x71, 1, 9}, kDefault, kMacros);
    macro.repeatCount = 1000;
    // The macro repeat count in p2 is clamped to 255.
    EXPECT_EQ(collectKeyCode(macro, {}, kDefault, kMacros), (KeyCode{0x71, 1, 0xFF}));
}

TEST(KeyCodeView, CodesThePanelCannotEditAreKept) {
    // A usage the capture table does not name shows as unknown and collects unchanged.
    KeyCode unknown{0x20, 0x00, 0xF0};
    KeyPanelValues v = showKeyCode(unknown, kDefault, kMacros);
    EXPECT_EQ(v.group, kGroupKeyboard);
    EXPECT_TRUE(v.unknownKey);
    EXPECT_EQ(collectKeyCode(v, unknown, kDefault, kMacros), unknown);
    // Device-specific types show no group and pass through.
    for (KeyCode special : {KeyCode{0xA0, 0x03, 0x04}, KeyCode{0xD0, 0x10, 0x00}}) {
        // A group of -1 means no panel group shows the code.
        KeyPanelValues s = showKeyCode(special, kDefault, kMacros);
        EXPECT_EQ(s.group, -1);
        EXPECT_EQ(collectKeyCode(s, special, kDefault, kMacros), special);
    }
    // A macro beyond the list shows no item and keeps the stored code.
    KeyPanelValues gone = showKeyCode({0x70, 7, 1}, kDefault, kMacros);
    EXPECT_EQ(gone.macroItem, -1);
    EXPECT_EQ(collectKeyCode(gone, {0x70, 7, 1}, kDefault, kMacros), (KeyCode{0x70, 7, 1}));
}

TEST(KeyCodeView, DefaultCodeShowsGroupZeroAndCollectsTheDefault) {
    KeyPanelValues v = showKeyCode(kDefault, kDefault, kMacros);
    EXPECT_EQ(v.group, kGroupDefault);
    // The stored code passed here is ignored, because the default group always collects the
    // default code.
    EXPECT_EQ(collectKeyCode(v, {0x10, 1, 0}, kDefault, kMacros), kDefault);
}

TEST(KeyCodeView, KeyCaptureTakesModifiersAsOptions) {
    auto row = [](int linuxKey) { return captureRowForLinuxKey(linuxKey); };
    // Starts from a keyboard code with usage 0x05 and no modifier.
    KeyPanelValues v = showKeyCode({0x20, 0, 0x05}, kDefault, kMacros);
    // Right Shift, then A: the right modifier is stored as the left one.
    captureKeyIntoPanel(v, row(54));
    // Capturing a modifier sets the option and clears the key text rather than returning a
    // finished code.
    EXPECT_EQ(v.modifierOption, 2);
    EXPECT_TRUE(v.keyTextEmpty);
    // Then A gives p1 0x02 from option 2 and usage 0x04.
    EXPECT_EQ(captureKeyIntoPanel(v, row(30)), (KeyCode{0x20, 0x02, 0x04}));
    EXPECT_EQ(v.keyNameId, "keyboard_key_A");
    // Without a modifier option the key stands alone.
    KeyPanelValues plain;
    // A default panel has no modifier option, so key 48 yields usage 0x05 with p1 0.
    EXPECT_EQ(captureKeyIntoPanel(plain, row(48)), (KeyCode{0x20, 0x00, 0x05}));
    // Right Win gives option 4 (Win).
    captureKeyIntoPanel(plain, row(126));
    EXPECT_EQ(plain.modifierOption, 4);
}

} // namespace
} // namespace v38
