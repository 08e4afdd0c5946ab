/*
 * Tests the recoil patterns: four slots, each a document of 180 steps that encode 30 bullets at
 * six steps per bullet. The fixture writes the generated defaults into one temporary folder and
 * keeps the user's patterns in a mouse subfolder of another. Reading, editing, resetting,
 * importing and exporting a slot can then be checked against the defaults. Slot indices past 3 and
 * bullet indices past 29 are refused, and the last test checks the byte layout the four patterns
 * are packed into.
 */
#include "core/macros/recoil_patterns.h"

#include "core/macros/recoil_defaults.h"
#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace v38 {
namespace {

class RecoilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mouse subfolder must exist before any pattern is written into it.
        std::filesystem::create_directories(data.path() + "mouse");
        ASSERT_TRUE(writeDefaultRecoilPatterns(defaults.path()));
        // User patterns live in the mouse subfolder; defaults come from the freshly generated set.
        patterns.setFolders(data.path() + "mouse/", defaults.path());
    }
    test::TempFolder data, defaults;
    RecoilPatterns patterns;
};

TEST(RecoilDefaults, ShippedFilesAreWhatTheCodeGenerates) {
    // When this fails after a change of the table, regenerate with "v38-default-data DefaultData".
    for (int slot = 0; slot < kRecoilPatternCount; ++slot) {
        std::string path = std::string(V38_SOURCE_DIR) + "/DefaultData/" + recoilPatternFileName(slot);
        EXPECT_EQ(test::readText(path), styledJsonText(makeDefaultRecoilPattern(slot))) << path;
    }
    // Slot 4 is past the last pattern and yields a null value.
    EXPECT_TRUE(makeDefaultRecoilPattern(4).isNull());
}

TEST(RecoilDefaults, EveryPatternPullsDownForThirtyBullets) {
    for (int slot = 0; slot < kRecoilPatternCount; ++slot) {
        std::vector<MacroEvent> steps;
        ASSERT_TRUE(recoilPatternSteps(makeDefaultRecoilPattern(slot), steps));
        // 30 bullets times 6 steps.
        ASSERT_EQ(steps.size(), 180u);
        for (int b = 0; b < kRecoilBulletCount; ++b) {
            RecoilBullet bullet = defaultRecoilBullet(slot, b);
            EXPECT_FALSE(bullet.up);
            EXPECT_GT(bullet.y, 0);
            EXPECT_LE(bullet.x, 8);
            EXPECT_GT(bullet.pause, 0);
            // Bullet b owns steps 6b to 6b+5; bullet 2, for example, owns steps 12 to 17.
            EXPECT_EQ(std::vector<MacroEvent>(steps.begin() + 6 * b, steps.begin() + 6 * b + 6),
                      recoilBulletSteps(bullet));
        }
    }
}

TEST_F(RecoilTest, EditingABulletWritesItsSixSteps) {
    ASSERT_EQ(patterns.initPatterns(), kRecoilDone);
    RecoilBullet bullet{true, 12, false, 8, 100};
    // Bullet 3 of slot 1 occupies steps 18 to 23 of its pattern.
    ASSERT_EQ(patterns.writeBullet(1, 3, bullet), kRecoilDone);
    Json::Value events = loadJsonFile(patterns.patternPath(1))["Events"];
    ASSERT_EQ(events.size(), 180u);
    // Step 18, the bullet's first, is a Type 1 down with a 10 ms delay. Step 20 carries the button
    // value 12, and step 21 carries the last value, 100, as its delay.
    EXPECT_EQ(events[18]["Type"], 1);
    EXPECT_EQ(events[18]["Action"], "down");
    EXPECT_EQ(events[18]["Delay"], 10);
    EXPECT_EQ(events[20]["Type"], 4);
    EXPECT_EQ(events[20]["Action"], "down");
    EXPECT_EQ(events[20]["Button"], 12);
    EXPECT_EQ(events[20]["Delay"], 5);
    EXPECT_EQ(events[21]["Type"], 5);
    EXPECT_EQ(events[21]["Action"], "up");
    EXPECT_EQ(events[21]["Delay"], 100);
    RecoilBullet back;
    // Reading the bullet back decodes its six steps into the same values that were written.
    ASSERT_EQ(patterns.readBullet(1, 3, back), kRecoilDone);
    EXPECT_EQ(back, bullet);
    // Other bullets keep their defaults.
    ASSERT_EQ(patterns.readBullet(1, 4, back), kRecoilDone);
    EXPECT_EQ(back, defaultRecoilBullet(1, 4));
    // The whole pattern in one read gives the same bullets.
    std::vector<RecoilBullet> all;
    ASSERT_EQ(patterns.readPattern(1, all), kRecoilDone);
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(all[3], bullet);
    EXPECT_EQ(all[29], defaultRecoilBullet(1, 29));
    // Slot 4 and bullet 30 are each one past the end.
    EXPECT_EQ(patterns.readPattern(4, all), kRecoilBadSlot);
    EXPECT_EQ(patterns.writeBullet(4, 0, bullet), kRecoilBadSlot);
    EXPECT_EQ(patterns.writeBullet(0, 30, bullet), kRecoilBadSlot);
}

TEST_F(RecoilTest, DistancesAndPauseAreClampedToWhatTheDeviceKeeps) {
    // 300 is clamped to 255, -5 to 0, and 70000 to 65535, the largest 16-bit value.
    ASSERT_EQ(patterns.writeBullet(0, 0, {false, 300, true, -5, 70000}), kRecoilDone);
    RecoilBullet back;
    patterns.readBullet(0, 0, back);
    EXPECT_EQ(back, (RecoilBullet{false, 255, true, 0, 65535}));
}

TEST_F(RecoilTest, EditingAnUnusableFileStartsFromTheDefault) {
    // A file holding JSON null is no pattern.
    writeFileAtomically(patterns.patternPath(2), "null");
    ASSERT_EQ(patterns.writeBullet(2, 5, {false, 1, false, 2, 3}), kRecoilDone);
    // The unusable file is kept as .bad, and the edit starts from the slot's default. So all 180
    // steps are objects, and the untouched bullet 0 is the default.
    EXPECT_EQ(test::readText(patterns.patternPath(2) + ".bad"), "null");
    Json::Value events = loadJsonFile(patterns.patternPath(2))["Events"];
    ASSERT_EQ(events.size(), 180u);
    for (const Json::Value& e : events) {
        EXPECT_TRUE(e.isObject());
    }
    RecoilBullet back;
    patterns.readBullet(2, 0, back);
    EXPECT_EQ(back, defaultRecoilBullet(2, 0));
}

TEST_F(RecoilTest, ResetWithoutADefaultKeepsTheUsersPattern) {
    ASSERT_EQ(patterns.initPatterns(), kRecoilDone);
    ASSERT_EQ(patterns.writeBullet(3, 0, {false, 9, false, 9, 9}), kRecoilDone);
    std::string mine = test::readText(patterns.patternPath(3));
    // Removes slot 3's default, so a reset has nothing to copy.
    std::filesystem::remove(defaults.file(recoilPatternFileName(3)));
    EXPECT_EQ(patterns.resetPattern(3), kRecoilNoDefault);
    EXPECT_EQ(test::readText(patterns.patternPath(3)), mine);
    // A reset with a default available copies the default file byte for byte.
    ASSERT_EQ(patterns.resetPattern(0), kRecoilDone);
    EXPECT_EQ(test::readText(patterns.patternPath(0)),
              test::readText(defaults.file(recoilPatternFileName(0))));
}

TEST_F(RecoilTest, ImportTakesOnlyPatternsAndExportWritesThePattern) {
    ASSERT_EQ(patterns.initPatterns(), kRecoilDone);
    std::string out = data.file("p.shoot");
    // Exports slot 1 and imports that file into slot 0, so bullet 10 then matches in both slots.
    ASSERT_EQ(patterns.exportPattern(1, out), kRecoilDone);
    ASSERT_EQ(patterns.importPattern(0, out), kRecoilDone);
    RecoilBullet a, b;
    patterns.readBullet(0, 10, a);
    patterns.readBullet(1, 10, b);
    EXPECT_EQ(a, b);
    std::string before = test::readText(patterns.patternPath(0));
    // Text that is not JSON, a top-level array and an Events object instead of an array are all
    // refused, and slot 0 keeps its bytes.
    for (const char* bad : {"garbage", "[1]", R"({"Events":{}})"}) {
        writeFileAtomically(out, bad);
        EXPECT_EQ(patterns.importPattern(0, out), kRecoilBadFile) << bad;
    }
    EXPECT_EQ(test::readText(patterns.patternPath(0)), before);
}

TEST_F(RecoilTest, ImageHoldsTheFourPatternsAsRecords) {
    ASSERT_EQ(patterns.initPatterns(), kRecoilDone);
    std::vector<uint8_t> image;
    ASSERT_EQ(patterns.encodeImage(image), kRecoilDone);
    // 16 + 24 + 2880 = 2920 bytes. The first record starts at 24 and its first step at 28, so each
    // step takes four bytes and 180 steps fill 720.
    size_t size = 16 + 6 * 4 + 4 * 720;
    ASSERT_EQ(image.size(), size);
    EXPECT_EQ(image[0], 0xAA);
    // Two-byte values are little-endian; bytes 2 and 3 hold the total size.
    EXPECT_EQ(image[2] | image[3] << 8, static_cast<int>(size));
    EXPECT_EQ(image[4], 4);
    // First record at 24 with 180 steps; its first step is the click: 10 ms, 0x81, button 1.
    EXPECT_EQ(image[16] | image[17] << 8, 24);
    EXPECT_EQ(image[24] | image[25] << 8, 180);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 28, image.begin() + 32),
              (std::vector<uint8_t>{10, 0, 0x81, 1}));
}

} // namespace
} // namespace v38
