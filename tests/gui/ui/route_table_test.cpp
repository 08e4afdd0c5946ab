/*
 * Checks how splitIndexedName splits a control name at its last underscore into a prefix that
 * keeps the underscore and the number after it; "key_x" and "key_" give index 0, "key_12ab" stops
 * at the letters, and "closebtn" is not indexed.
 */
#include "gui/ui/route_table.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

TEST(RouteTable, IndexedNamesSplitAtTheLastUnderscore) {
    struct Case {
        const char* name;
        bool indexed;
        const char* prefix;
        int index;
    };
    for (const Case& c :
         {Case{"key_12", true, "key_", 12}, Case{"DPI_slider_3", true, "DPI_slider_", 3},
          Case{"key_x", true, "key_", 0}, Case{"key_", true, "key_", 0}, Case{"key_12ab", true, "key_", 12},
          Case{"a_b_7", true, "a_b_", 7}, Case{"closebtn", false, "", 0}}) {
        QString prefix;
        // Starts at -1 so that an indexed name whose index is 0 shows the function really wrote
        // it.
        int index = -1;
        EXPECT_EQ(splitIndexedName(c.name, prefix, index), c.indexed) << c.name;
        if (c.indexed) {
            EXPECT_EQ(prefix, c.prefix) << c.name;
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

} // namespace
} // namespace v38
