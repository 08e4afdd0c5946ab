/*
 * Checks that text becomes a colour component clamped to 0–255. Surrounding spaces, a leading plus
 * and leading zeros are accepted. Empty, negative, partly numeric or hex text gives 0, and a
 * number too large for any integer type gives 255.
 */
#include "core/lighting/colour_component.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

TEST(ColourComponent, TextBecomesAComponentInRange) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"0", 0},  {"128", 128},  {"255", 255}, {"256", 255}, {"300", 255}, {"99999999999999999999", 255},
        {"", 0},   {"  42 ", 42}, {"-5", 0},    {"abc", 0},   {"12abc", 0}, {"0x10", 0},
        {"+7", 7}, {"007", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colourComponentFromText(c.text), c.value) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace v38
