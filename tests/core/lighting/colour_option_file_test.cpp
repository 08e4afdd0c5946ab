/*
 * Checks ColourOptionFile, which keeps user colour slots and the preset and slot selections in a
 * JSON file. When the user file does not parse, it moves that file aside and copies in the
 * fallback. Saving writes only its own members and leaves other keys in the document as they were.
 * colourText and colourOfText convert colours to and from eight hex digits.
 */
#include "core/lighting/colour_option_file.h"

#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace v38 {
namespace {

using test::TempFolder;

TEST(ColourOptionFile, SlotsAndSelectionsRoundTripAndOtherMembersSurvive) {
    TempFolder folder;
    const std::string user = folder.file(kColourOptionFileName);
    { std::ofstream(user) << R"({"coloroptioninfo": {"other": 5}, "extra": "kept"})"; }
    // The fallback path does not exist; the user file parses, so it is never needed.
    ColourOptionFile file(user, folder.file("none.config"));
    std::array<ColourSlot, kPaletteColourCount> userSlots{};
    // The fields are present, colour and user data.
    userSlots[3] = {true, 0xFF12AB34u, "1"};
    ASSERT_TRUE(file.saveSlots(userSlots, 3));
    std::array<uint32_t, kPaletteColourCount> presets{};
    presets.fill(0xFFFF0000u);
    ASSERT_TRUE(file.savePresets(presets, 7));

    const ColourOptions loaded = file.load();
    EXPECT_EQ(loaded.selectedPreset, 7);
    EXPECT_EQ(loaded.selectedSlot, 3);
    EXPECT_EQ(loaded.userSlots[3].userData, "1");
    EXPECT_EQ(loaded.userSlots[3].colour, 0xFF12AB34u);
    // Slot 0 was never given a colour, yet it loads as present with empty user data.
    EXPECT_TRUE(loaded.userSlots[0].present);
    EXPECT_EQ(loaded.userSlots[0].userData, "");

    const Json::Value document = loadJsonFile(user);
    EXPECT_EQ(document["extra"].asString(), "kept");
    EXPECT_EQ(document["coloroptioninfo"]["other"].asInt(), 5);
    // Colours are stored as uppercase hex text in slot order.
    EXPECT_EQ(document["coloroptioninfo"]["palletDialogcollectcoloroption"][3]["color"].asString(),
              "FF12AB34");
}

TEST(ColourOptionFile, ABadFileIsMovedAsideAndTheDefaultTakesItsPlace) {
    TempFolder folder;
    const std::string user = folder.file(kColourOptionFileName);
    const std::string fallback = folder.file("default.config");
    {
        std::ofstream(user) << "{ not json";
        std::ofstream(fallback) << R"({"coloroptioninfo": {"palletDialogcoloroption_selectitem": 2,
            "palletDialogcollectcoloroption_selectitem": 99,
            "palletDialogcollectcoloroption": [{"color": "nothex", "UserData": "1"}, 7, {"color": 5}]}})";
    }
    ColourOptionFile file(user, fallback);
    const ColourOptions loaded = file.load();
    EXPECT_EQ(loaded.selectedPreset, 2);
    // selectedSlot reads as empty because 99 lies past the palette.
    EXPECT_FALSE(loaded.selectedSlot) << "an index out of range is ignored";
    // A slot whose colour does not read holds none; elements of the wrong type are skipped.
    EXPECT_TRUE(loaded.userSlots[0].present);
    EXPECT_EQ(loaded.userSlots[0].userData, "");
    EXPECT_FALSE(loaded.userSlots[1].present);
    EXPECT_FALSE(loaded.userSlots[2].present);
    // The unparsable file survives under a ".bad" suffix, and the fallback now stands at the user
    // path.
    EXPECT_TRUE(std::filesystem::exists(user + ".bad"));
    EXPECT_EQ(loadJsonFile(user)["coloroptioninfo"]["palletDialogcoloroption_selectitem"].asInt(), 2);
}

TEST(ColourOptionFile, ColourTexts) {
    EXPECT_EQ(ColourOptionFile::colourText(0xFF00A0FFu), "FF00A0FF");
    EXPECT_EQ(ColourOptionFile::colourOfText("ff00a0ff"), 0xFF00A0FFu);
    // Nine digits are rejected, and lowercase text is accepted.
    EXPECT_FALSE(ColourOptionFile::colourOfText("123456789"));
    EXPECT_FALSE(ColourOptionFile::colourOfText(""));
}

} // namespace
} // namespace v38
