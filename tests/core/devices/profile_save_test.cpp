// The program's shipped defaults are read-only: a profile still pointing at them is never written
// there, and a device's save puts it in the user's folder instead.
#include "core/devices/profile_save.h"

#include "core/platform/temp_folder.h"
#include "core/profiles/basic_profile_data.h"
#include "core/profiles/json_file.h"
#include "core/profiles/profile_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace v38 {
namespace {

class ProfileSave : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("DefaultData"));
        std::filesystem::create_directories(dir.file("user"));
        test::writeJson(shipped, R"({"Device": [{"LightInfo": {"SelectItem": 3, "Light": 4}}]})");
        // A device that has not chosen a profile yet reads the shipped default profile.
        profile.setDefaultProfilePath(shipped);
        profile.setProfilePath(shipped);
        profile.loadProfileFile(shipped);
        LightSetting light = profile.readLightInfo();
        light.selectItem = 9;
        profile.writeLightInfo(light);
    }

    test::TempFolder dir;
    const std::string shipped = dir.file("DefaultData/mouse.Json");
    const std::string user = dir.file("user/");
    CBasicProfiledata profile;
};

TEST_F(ProfileSave, NothingIsWrittenIntoTheShippedDefaultData) {
    const std::string before = test::readText(shipped);
    EXPECT_TRUE(profile.savesIntoDefaultData());
    EXPECT_FALSE(profile.save());
    for (const std::string& path :
         {shipped, dir.file("DefaultData/other.Json"), dir.file("DefaultData/../DefaultData/mouse.Json")}) {
        EXPECT_FALSE(profile.saveDeviceEntry(profile.deviceEntry(), path)) << path;
        EXPECT_FALSE(profile.writeDocument(Json::Value(Json::objectValue), path)) << path;
    }
    EXPECT_EQ(test::readText(shipped), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("DefaultData/other.Json")));
    // A profile of the user's beside other files of the same name elsewhere is written as before.
    EXPECT_TRUE(profile.saveDeviceEntry(profile.deviceEntry(), dir.file("user/mouse.Json")));
}

TEST_F(ProfileSave, TheDevicesSaveMovesTheProfileIntoTheUsersFolder) {
    const std::string before = test::readText(shipped);
    struct Case {
        const char* profileName;
        const char* file; // where the profile goes
    };
    // Without a usable profile name the kind's name is the file's.
    for (const Case& c : {Case{"", "mouse.Json"}, Case{"../x", "mouse.Json"},
                          Case{"2026_01_02_03_04_05_006", "2026_01_02_03_04_05_006.Json"}}) {
        profile.setProfilePath(shipped);
        ASSERT_TRUE(saveDeviceProfile(profile, user, c.profileName, "mouse")) << c.profileName;
        EXPECT_EQ(profile.profilePath(), user + c.file);
        EXPECT_EQ(loadJsonFile(user + c.file)["Device"][0]["LightInfo"]["SelectItem"].asInt(), 9);
    }
    EXPECT_EQ(test::readText(shipped), before);
    // Without a user folder nothing is written anywhere.
    profile.setProfilePath(shipped);
    EXPECT_FALSE(saveDeviceProfile(profile, "", "", "mouse"));
    EXPECT_EQ(test::readText(shipped), before);
}

} // namespace
} // namespace v38
