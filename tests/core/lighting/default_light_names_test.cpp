#include "core/lighting/default_light_names.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"

#include <gtest/gtest.h>

#include <set>

namespace v38 {
namespace {

TEST(DefaultLightNames, ShippedFileIsWhatTheTablesGenerate) {
    // When this fails after a change of a family's table, regenerate the file with
    // "v38-default-data DefaultData" from the source folder.
    EXPECT_EQ(test::readText(std::string(V38_SOURCE_DIR) + "/DefaultData/" + kDefaultLightFileName),
              styledJsonText(makeDefaultLightNames()));
}

// Row i is effect i; every onboard effect has a code of its own; only the streamed effects keep the
// keyboard's effect (0xFE), and lookups never leave the table.
TEST(KeyboardLightNames, TableHoldsOneDistinctCodePerEffect) {
    std::set<uint8_t> codes;
    for (size_t i = 0; i < kKeyboardLightNames.size(); ++i) {
        const LightNameRow& row = kKeyboardLightNames[i];
        EXPECT_EQ(row.effect, i);
        if (row.code == kKeepEffectCode) {
            EXPECT_TRUE(i == 29 || i == 30) << i;
            continue;
        }
        EXPECT_TRUE(codes.insert(row.code).second) << i;
        EXPECT_EQ(keyboardEffectOfCode(row.code), static_cast<int>(i));
    }
    EXPECT_EQ(keyboardEffectCode(200), keyboardEffectCode(0));
    EXPECT_EQ(keyboardEffectCode(-1), keyboardEffectCode(0));
    EXPECT_FALSE(keyboardEffectOfCode(kKeepEffectCode));
    EXPECT_FALSE(keyboardEffectOfCode(0x7C));
}

} // namespace
} // namespace v38
