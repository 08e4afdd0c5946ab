/*
 * Checks the key-assignment helpers against small lists of records. They cover which record is the
 * only one holding the left mouse button, and whether a new code for a record still leaves one.
 * They also cover how a macro write result maps to a message text id and number, and how a key
 * code maps to display text ids and a macro index.
 */
#include "core/keys/key_assignment.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

// Copies each KeyCode's three bytes into the record in type, p1, p2 order, so assigned and
// defaults can be set apart and each test can vary only one of them.
KeyAssignmentRecord key(KeyCode assigned, KeyCode defaults) {
    KeyAssignmentRecord record;
    record.assigned[0] = assigned.type, record.assigned[1] = assigned.p1, record.assigned[2] = assigned.p2;
    record.defaults[0] = defaults.type, record.defaults[1] = defaults.p1, record.defaults[2] = defaults.p2;
    return record;
}

// Three codes of the same type that differ only in p1 (1, 2, 4); the tests treat kLeft as the left
// button.
constexpr KeyCode kLeft{0x10, 1, 0}, kRight{0x10, 2, 0}, kMiddle{0x10, 4, 0};

TEST(KeyAssignment, OnlyTheLastLeftButtonIsHeld) {
    const std::vector<KeyAssignmentRecord> one = {key(kLeft, kLeft), key(kRight, kRight),
                                                  key(kMiddle, kMiddle)};
    EXPECT_TRUE(holdsOnlyLeftButton(one, 0));
    EXPECT_FALSE(holdsOnlyLeftButton(one, 1));
    // Index 7 is past the end of a three-record list and must give false rather than read out of
    // range.
    EXPECT_FALSE(holdsOnlyLeftButton(one, 7));
    // Giving record 0 the middle code would leave no left button in the list, so it is refused;
    // keeping left, or changing a record that is not the left one, is allowed.
    EXPECT_FALSE(keepsLeftButton(one, 0, kMiddle));
    EXPECT_TRUE(keepsLeftButton(one, 0, kLeft));
    EXPECT_TRUE(keepsLeftButton(one, 1, kMiddle));
    // With a second left button either may change.
    const std::vector<KeyAssignmentRecord> two = {key(kLeft, kLeft), key(kLeft, kRight)};
    EXPECT_FALSE(holdsOnlyLeftButton(two, 0));
    // The second record is judged by its assigned code only, since its default is the right
    // button.
    EXPECT_TRUE(keepsLeftButton(two, 0, kMiddle));
    // A list without a left button has none to lose.
    const std::vector<KeyAssignmentRecord> none = {key(kRight, kLeft)};
    EXPECT_TRUE(keepsLeftButton(none, 0, kMiddle));
}

TEST(KeyAssignment, RefusedMacrosAreNamedByWhatDoesNotFit) {
    struct Case {
        int result, capacity;
        const char* textId;
        int number;
    };
    // A negative result always gives text 7 with number 0. A result above the capacity gives text
    // 16 and a number (1 for 4097, 2 for 4100). A result that fits gives text 26 and a number (50
    // for 300).
    for (const Case& c : {Case{-1, 4096, "message_text_7", 0}, Case{-300, 4096, "message_text_7", 0},
                          Case{4100, 4096, "message_text_16", 2}, Case{4097, 4096, "message_text_16", 1},
                          Case{300, 4096, "message_text_26", 50}}) {
        const KeyWriteMessage message = macroWriteMessage(c.result, c.capacity);
        EXPECT_EQ(message.textId, c.textId) << c.result;
        EXPECT_EQ(message.number, c.number) << c.result;
    }
}

TEST(KeyAssignment, FunctionsAreNamedByTheirTexts) {
    struct Case {
        KeyCode code;
        std::vector<std::string_view> ids;
        int macro;
    };
    // This is the code that the defaults argument is set to, so the first case must name the
    // default function.
    const KeyCode defaults{0x20, 0, 0x29};
    const Case cases[] = {
        {defaults, {"keyset_function_default"}, -1},
        {{0x20, 0x02, 0x04}, {"keyboard_key_LShift", "keyboard_key_A"}, -1},
        {{0x20, 0x10, 0x06}, {"keyset_combokey_copy"}, -1},
        {{0x30, 0xCD, 0x00}, {"keyset_media_play_pause"}, -1},
        {{0x71, 3, 9}, {"keyset_function_macro"}, 3},
        {{0x12, 0x35, 0xFD}, {"keyset_function_wheel"}, -1},
        {{0xA0, 0x1B, 0}, {}, -1},
    };
    for (const Case& c : cases) {
        const KeyFunctionName name = keyFunctionName(c.code, defaults);
        // The type is streamed as an int so a failing case shows which code it was rather than a
        // raw byte.
        EXPECT_EQ(name.ids, c.ids) << int{c.code.type};
        EXPECT_EQ(name.macroIndex, c.macro);
    }
}

} // namespace
} // namespace v38
