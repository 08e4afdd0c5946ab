/*
 * Checks the macro blob encoder byte for byte and its refusals, and the helpers that renumber or
 * repair macro references held in key assignment records. The blob is a 16-byte header carrying
 * total size and macro count, then a 16-bit offset per macro, then for each macro a 4-byte step
 * count and 4 bytes per step. A binding is a record whose first assigned byte is 0x70 or 0x71 and
 * whose second byte is the macro number.
 */
#include "core/macros/macro_blob.h"

#include "core/macros/macro_bindings.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

TEST(MacroBlob, WorkedExampleByteForByte) {
    // Macro 0: A pressed, 50 ms, A released. Macro 1: left button pressed with a 300 ms pause.
    std::vector<std::vector<MacroEvent>> macros = {
        {{10, 0x04, true, 50}, {10, 0x04, false, 0}},
        {{1, 0x01, true, 300}},
    };
    std::vector<uint8_t> image;
    // The second argument holds the byte limit and the per-macro step limit, and 0 means success.
    // Traced: 16 header bytes plus 2×2 offset bytes put macro 0 at 20; its 4-byte count and two
    // 4-byte steps put macro 1 at 32; macro 1 ends at 40.
    ASSERT_EQ(encodeMacroBlob(macros, {1024, 250}, image), 0u);
    std::vector<uint8_t> expected = {
        0xAA, 0x55, 0x28, 0x00, 0x02, 0x00, 0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,                                                    // header, size 40, 2 macros
        0x14, 0x00, 0x20, 0x00,                                                 // offsets 20 and 32
        0x02, 0x00, 0x00, 0x00, 0x32, 0x00, 0x8A, 0x04, 0x00, 0x00, 0x0A, 0x04, // macro 0
        0x01, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x81, 0x01,                         // macro 1
    };
    EXPECT_EQ(image, expected);
    EXPECT_EQ(macroBlobSize(macros), expected.size());
}

TEST(MacroBlob, RefusalsReturnWhatWasTooLarge) {
    std::vector<std::vector<MacroEvent>> macros = {std::vector<MacroEvent>(251), std::vector<MacroEvent>(10)};
    // 16 header bytes, then 2×2 offset bytes plus 2×4 count bytes, then 4 bytes for each of the
    // 261 steps.
    size_t total = 16 + 12 + 4 * 261;
    // Starting non-empty shows that a refusal clears the image.
    std::vector<uint8_t> image{1};
    EXPECT_EQ(encodeMacroBlob(macros, {total - 1, 0}, image), total);
    EXPECT_TRUE(image.empty());
    // The size now fits, but the 251-step macro exceeds the 250-step limit, so its step count is
    // returned; the next call shows that a step limit of 0 imposes none.
    EXPECT_EQ(encodeMacroBlob(macros, {total, 250}, image), 251u);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(encodeMacroBlob(macros, {total, 0}, image), 0u);
    EXPECT_EQ(image.size(), total);
    // Beyond the 16-bit size field the image is refused, not wrapped.
    std::vector<std::vector<MacroEvent>> huge(5, std::vector<MacroEvent>(4000));
    // Five macros of 4000 steps need over 80000 bytes, beyond the 65535 the size field can hold.
    EXPECT_EQ(encodeMacroBlob(huge, {}, image), macroBlobSize(huge));
    EXPECT_TRUE(image.empty());
    std::vector<std::vector<MacroEvent>> none;
    EXPECT_EQ(encodeMacroBlob(none, {}, image), 0u);
    EXPECT_EQ(image, (std::vector<uint8_t>{0xAA, 0x55, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Builds a record whose assigned bytes are type, p1 and p2, and whose defaults pack to 0x200004,
// the value a dropped binding falls back to.
KeyAssignmentRecord key(uint8_t type, uint8_t p1, uint8_t p2 = 0) {
    KeyAssignmentRecord r;
    r.assigned[0] = type;
    r.assigned[1] = p1;
    r.assigned[2] = p2;
    r.defaults[0] = 0x20;
    r.defaults[2] = 0x04;
    return r;
}

std::vector<uint32_t> assignments(const std::vector<KeyAssignmentRecord>& keys) {
    std::vector<uint32_t> out;
    for (const auto& k : keys)
        out.push_back(k.assignment());
    return out;
}

TEST(MacroBindings, RenumberedInOrderOfFirstUseAndMissingMacrosFallBack) {
    std::vector<KeyAssignmentRecord> keys = {key(0x70, 3, 1), key(0x10, 1),    key(0x71, 1, 5),
                                             key(0x70, 3, 0), key(0x70, 9, 0), key(0x71, 0, 2)};
    // Types 0x70 and 0x71 bind and 0x10 does not, and macro 9 is not below the count of 4, so
    // first use gives 3, 1, 0.
    EXPECT_EQ(collectUsedMacros(keys, 4), (std::vector<int>{3, 1, 0}));
    // Renumbering maps 3 to 0, 1 to 1 and 0 to 2 in the second byte, and the binding to 9 takes
    // its default.
    EXPECT_EQ(assignments(renumberMacroBindings(keys, 4)),
              (std::vector<uint32_t>{0x700001, 0x100100, 0x710105, 0x700000, 0x200004, 0x710202}));
    // Positions without a key slot take no part.
    auto odd = [](size_t p) { return p % 2 == 1; };
    EXPECT_EQ(collectUsedMacros(keys, 4, odd), (std::vector<int>{3, 0}));
}

TEST(MacroBindings, RepairAfterDeleteShiftsLaterMacros) {
    std::vector<KeyAssignmentRecord> keys = {key(0x70, 2, 1), key(0x71, 3, 5), key(0x70, 4), key(0x70, 1),
                                             key(0x30, 2)};
    // Deleting macro 2 resets its binding to the default, shifts 3 and 4 down by one, keeps 1 and
    // leaves the 0x30 record alone; true reports that something changed.
    EXPECT_TRUE(repairBindingsAfterDelete(keys, 2));
    EXPECT_EQ(assignments(keys), (std::vector<uint32_t>{0x200004, 0x710205, 0x700300, 0x700100, 0x300200}));
    std::vector<KeyAssignmentRecord> untouched = {key(0x70, 1), key(0x10, 5)};
    EXPECT_FALSE(repairBindingsAfterDelete(untouched, 2));
}

} // namespace
} // namespace v38
