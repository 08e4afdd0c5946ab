/*
 * Runs the profile-wide repair after macro 2 of five is deleted, over three keyboard profiles on
 * disk and one path that does not exist. Each profile binds a key by writing 0x70 << 16 | macro <<
 * 8 | 1 as the assignment in the first device's key list.
 */
#include "core/macros/macro_profile_repair.h"

#include "core/platform/temp_folder.h"
#include "core/profiles/default_profiles.h"
#include "core/profiles/json_file.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

TEST(MacroProfileRepair, DeletingMacroTwoOfFiveRepairsEveryProfile) {
    test::TempFolder folder;
    std::string defaults = folder.file("keyboard.Json");
    ASSERT_TRUE(writeJsonFile(defaults, makeDefaultProfile("keyboard")));
    // Key 0..4 bound to macros 0..4 in profile A; profile B binds only macro 1; C binds macro 2.
    auto profileWith = [&](const std::string& name, const std::vector<std::pair<int, int>>& bindings) {
        Json::Value doc = makeDefaultProfile("keyboard");
        for (auto [key, macro] : bindings)
            doc["Device"][0]["KeyList"][key]["Assignment"] = (0x70 << 16) | (macro << 8) | 1;
        std::string path = folder.file(name + ".Json");
        EXPECT_TRUE(writeJsonFile(path, doc));
        return path;
    };
    std::string a = profileWith("a", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    std::string b = profileWith("b", {{7, 1}});
    std::string c = profileWith("c", {{9, 2}});
    // Profile b binds only macro 1, which keeps its number, so its file must come back unchanged
    // byte for byte.
    std::string bBefore = test::readText(b);
    int changed = 0;
    // The missing file does not fail the repair, and changed counts the two profiles that held
    // macro 2 or later.
    ASSERT_TRUE(repairMacroBindingsInProfiles({a, b, c, folder.file("missing.Json")}, defaults, 2, changed));
    EXPECT_EQ(changed, 2);
    Json::Value keysA = loadJsonFile(a)["Device"][0]["KeyList"];
    EXPECT_EQ(keysA[0]["Assignment"].asInt(), 0x700001);
    EXPECT_EQ(keysA[1]["Assignment"].asInt(), 0x700101);
    // The deleted macro's binding takes the key's default assignment, and later macros shift down
    // by one.
    EXPECT_EQ(keysA[2]["Assignment"], keysA[2]["DefaultAssignment"]);
    EXPECT_EQ(keysA[3]["Assignment"].asInt(), 0x700201);
    EXPECT_EQ(keysA[4]["Assignment"].asInt(), 0x700301);
    EXPECT_EQ(test::readText(b), bBefore);
    Json::Value keysC = loadJsonFile(c)["Device"][0]["KeyList"];
    EXPECT_EQ(keysC[9]["Assignment"], keysC[9]["DefaultAssignment"]);
}

} // namespace
} // namespace v38
