/*
 * Tests ProfileList, the store that keeps a list file and one "<identifier>.Json" profile file per
 * profile in a device folder, with new and reset profiles taken from a defaults document. The
 * fixture sets the folder and the defaults, seed writes a list and its profile files directly, and
 * each test calls loadProfileList before adding, copying, renaming, deleting, importing,
 * exporting, resetting or selecting. Each result is checked in the list file, in the profile files
 * and in the store's selection. Later tests share the folder between several stores, threads and
 * forked processes, damage or block the files, inject write errors, and check that the next load
 * cleans up after killed writers.
 */
#include "core/profiles/profile_list.h"

#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/keyboard_profile_data.h"
#include "core/profiles/profile_kinds.h"
#include "core/profiles/profile_test_util.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace v38 {
namespace {

using test::json;

class ProfileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder path ends in a slash because profile paths are built as folder + identifier +
        // ".Json".
        folder = dir.file("keyboard/");
        std::filesystem::create_directories(folder);
        defaults = dir.file("keyboard.Json");
        // SelectItem 1 and a single key mark the defaults, so later checks can tell a document
        // built from them.
        test::writeJson(defaults, R"({"Device": [{"LightInfo": {"SelectItem": 1},
                                                  "KeyList": [{"Assignment": 1, "DefaultAssignment": 1}]}]})");
        list.setDeviceKind(kProfileKindKeyboard);
        // setFolders comes before any load; the store without folders, at the end of this file,
        // refuses every operation.
        list.setFolders(folder, defaults);
    }

    // A list file naming the given profiles, each with its own profile file.
    void seed(const std::vector<std::string>& names, int select = 0) {
        Json::Value doc;
        for (size_t i = 0; i < names.size(); ++i) {
            // The i-th seeded profile gets the suffix 100 + i, so later tests can name profiles by
            // these fixed strings.
            std::string uuid = "2024_01_01_00_00_00_" + std::to_string(100 + i);
            Json::Value entry;
            entry["profilename"] = names[i];
            entry["profileUUID"] = uuid;
            doc["profilelist"].append(entry);
            Json::Value profile;
            profile["profilename"] = names[i];
            profile["profileUUID"] = uuid;
            // SelectItem records the seed position, so a check can tell which file ended up under
            // which entry.
            profile["Device"][0]["LightInfo"]["SelectItem"] = static_cast<int>(i);
            ASSERT_TRUE(writeJsonFile(folder + uuid + ".Json", profile));
        }
        doc["profileselect"] = select;
        // The list is written straight to disk, without going through the store's own operations.
        ASSERT_TRUE(writeJsonFile(list.listFilePath(), doc));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // names() calls readList afresh each time, so it also shows rows written by another
        // ProfileList on the same folder.
        for (const ProfileListEntry& e : list.readList().entries)
            out.push_back(e.name);
        return out;
    }

    // profileDoc(index) loads the profile file of list row index.
    Json::Value profileDoc(int index) const { return loadJsonFile(list.profileFilePath(index)); }

    test::TempFolder dir;
    std::string folder;
    std::string defaults;
    ProfileList list;
};

TEST_F(ProfileListTest, FirstStartMakesProfile1FromTheDefaults) {
    // With no list file and an empty folder, the first load creates profile1 from the defaults'
    // Device, stores selection 0 and makes it current.
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    ProfileListSnapshot snap = list.readList();
    ASSERT_EQ(snap.entries.size(), 1u);
    EXPECT_EQ(snap.entries[0].name, "profile1");
    EXPECT_EQ(snap.storedSelection, 0);
    EXPECT_EQ(list.currentProfileId(), snap.entries[0].uuid);
    Json::Value file = loadJsonFile(list.listFilePath());
    EXPECT_EQ(file["profilelist"][0]["profileislink"], 0);
    // The stored link fields of a new entry are 0 and an empty string.
    EXPECT_EQ(file["profilelist"][0]["profilelinkmame"], "");
    Json::Value profile = profileDoc(0);
    EXPECT_EQ(profile["profilename"], "profile1");
    EXPECT_EQ(profile["profileUUID"], snap.entries[0].uuid);
    EXPECT_EQ(profile["Device"], loadJsonFile(defaults)["Device"]);
    EXPECT_EQ(list.currentProfilePath(), list.profileFilePath(0));
}

TEST_F(ProfileListTest, AddTakesTheLowestFreeNameAndStoresItAsSelection) {
    // Names compare without regard to case: PROFILE1 takes the place of profile1, so the lowest
    // free name is profile2, and after profile3 the next is profile4.
    seed({"PROFILE1", "profile3"});
    list.loadProfileList();
    std::string current = list.currentProfileId();
    ASSERT_EQ(list.addProfile(), kProfileDone);
    EXPECT_EQ(names(), (std::vector<std::string>{"PROFILE1", "profile3", "profile2"}));
    EXPECT_EQ(list.readList().storedSelection, 2);
    // Add stores the new row as the saved selection but leaves the current profile unchanged.
    EXPECT_EQ(list.currentProfileId(), current);
    EXPECT_EQ(profileDoc(2)["Device"], loadJsonFile(defaults)["Device"]);
    EXPECT_EQ(profileDoc(2)["profilename"], "profile2");
    ASSERT_EQ(list.addProfile(), kProfileDone);
    EXPECT_EQ(names().back(), "profile4");
}

TEST_F(ProfileListTest, AddStopsAtFiftyWhileCopyAndImportGoOn) {
    std::vector<std::string> fifty;
    // addProfile stops at kAddLimit (50) profiles, while copy and import do not: the copy brings
    // the count to 51 and the import to 52; export adds nothing.
    for (int i = 1; i <= ProfileList::kAddLimit; ++i)
        fifty.push_back("p" + std::to_string(i));
    seed(fifty);
    list.loadProfileList();
    EXPECT_EQ(list.addProfile(), kProfileRefused);
    EXPECT_EQ(list.profileCount(), 50);
    EXPECT_EQ(list.copyProfile(), kProfileDone);
    std::string exported = dir.file("game.json");
    ASSERT_EQ(list.exportProfile(exported), kProfileDone);
    EXPECT_EQ(list.importProfile(exported), kProfileDone);
    EXPECT_EQ(list.profileCount(), 52);
}

TEST_F(ProfileListTest, CopyNamesRepeatCopyAndCarryTheSettings) {
    // Copy appends " copy" to the current profile's name until the result is free. "A copy"
    // exists, so the first copy is "A copy copy"; the current profile is still "A", so the second
    // copy is "A copy copy copy".
    seed({"A", "A copy"});
    list.loadProfileList();
    ASSERT_EQ(list.copyProfile(), kProfileDone);
    ASSERT_EQ(list.copyProfile(), kProfileDone);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "A copy", "A copy copy", "A copy copy copy"}));
    // Unlike add, copy leaves the stored selection where it was.
    EXPECT_EQ(list.readList().storedSelection, 0);
    EXPECT_EQ(profileDoc(2)["Device"], profileDoc(0)["Device"]);
    EXPECT_EQ(profileDoc(2)["profilename"], "A copy copy");
    EXPECT_EQ(profileDoc(2)["profileUUID"], list.readList().entries[2].uuid);
}

TEST_F(ProfileListTest, RenameResults) {
    // The cases run in order against selected row 1. A name another row uses, in any case, is
    // refused; blank or whitespace-only names give BlankName; the row's own name in another case
    // is accepted; a control character or 300 bytes is invalid; a UTF-8 name is kept as given.
    seed({"one", "two"}, 1);
    list.loadProfileList();
    struct Case {
        std::string name;
        int result;
        const char* shown;
    } cases[] = {
        {"ONE", kProfileRefused, "two"},
        {" \t ", kProfileBlankName, "two"},
        {"", kProfileBlankName, "two"},
        {"TWO", kProfileDone, "TWO"},
        {"bad\nname", kProfileInvalidName, "TWO"},
        {std::string(300, 'x'), kProfileInvalidName, "TWO"},
        {"game \xc3\xa9", kProfileDone, "game \xc3\xa9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.renameProfile(c.name), c.result) << c.name;
        EXPECT_EQ(names()[1], c.shown) << c.name;
    }
    EXPECT_EQ(profileDoc(1)["profilename"], "game \xc3\xa9");
    // Renaming rewrites only the name: the Device part keeps the seeded SelectItem 1.
    EXPECT_EQ(profileDoc(1)["Device"][0]["LightInfo"]["SelectItem"], 1);
}

TEST_F(ProfileListTest, DeleteSelectsTheProfileBeforeAndRemovesTheFile) {
    seed({"a", "b", "c"}, 0);
    list.loadProfileList();
    std::string gone = list.currentProfilePath();
    // Deleting row 0 selects the row before it, which here stays 0, and removes the profile's
    // file.
    ASSERT_EQ(list.deleteProfile(), kProfileDone);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(fileExists(gone));
    EXPECT_EQ(list.readList().storedSelection, 0);
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(list.currentProfilePath(), list.profileFilePath(0));
    ASSERT_EQ(list.selectProfile(1), kProfileDone);
    ASSERT_EQ(list.deleteProfile(), kProfileDone);
    EXPECT_EQ(names(), std::vector<std::string>{"b"});
    // The last profile left cannot be deleted.
    EXPECT_EQ(list.deleteProfile(), kProfileRefused);
    EXPECT_EQ(list.profileCount(), 1);
}

TEST_F(ProfileListTest, DeletedProfileIsNotRecreatedByTheNextSave) {
    seed({"a", "b"}, 1);
    list.loadProfileList();
    CKeyboardProfiledata profile;
    profile.setDefaultProfilePath(defaults);
    profile.setProfilePath(list.currentProfilePath());
    // The profile data object reads its file from the store's current path, so the delete below
    // leaves it pointing at the removed file.
    profile.loadProfileFile(list.currentProfilePath());
    std::string gone = list.currentProfilePath();
    ASSERT_EQ(list.deleteProfile(), kProfileDone);
    // The device follows the store's new current profile before it saves again.
    profile.setProfilePath(list.currentProfilePath());
    profile.loadProfileFile(list.currentProfilePath());
    ASSERT_TRUE(profile.save());
    // The test passes only if save() leaves the deleted profile's file absent.
    EXPECT_FALSE(fileExists(gone));
}

TEST_F(ProfileListTest, ImportNamesAccumulateSuffixes) {
    seed({"x"});
    list.loadProfileList();
    std::string source = dir.file("game.json");
    // The imported profile is named after the source file, not after its profilename, and its
    // profileUUID is replaced with a new one, so the "../../evil" identifier is never used as a
    // path.
    test::writeJson(source, R"({"profilename": "whatever", "profileUUID": "../../evil",
                                "Device": [{"LightInfo": {"SelectItem": 9}}]})");
    // A file with an empty identifier sits in the folder and is expected to be gone after the
    // imports.
    test::writeText(folder + ".Json", "{}");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(list.importProfile(source), kProfileDone);
    // Each clash adds "(n)" to the name last tried, n counting the attempts: the third import
    // finds "game" and then "game(1)" taken and lands on "game(1)(2)".
    EXPECT_EQ(names(), (std::vector<std::string>{"x", "game", "game(1)", "game(1)(2)"}));
    EXPECT_FALSE(fileExists(folder + ".Json"));
    Json::Value imported = profileDoc(1);
    EXPECT_EQ(imported["profilename"], "game");
    EXPECT_EQ(imported["profileUUID"], list.readList().entries[1].uuid);
    EXPECT_EQ(imported["Device"][0]["LightInfo"]["SelectItem"], 9);
    // Import leaves the stored selection unchanged.
    EXPECT_EQ(list.readList().storedSelection, 0);
}

TEST_F(ProfileListTest, ImportRefusesWhatIsNotAProfile) {
    seed({"x"});
    list.loadProfileList();
    // A source must be a JSON object with both profilename and profileUUID; broken text, an array,
    // either key alone, an empty file and a missing file all give BadFile and add nothing.
    const char* bad[] = {"{ broken", "[1]", R"({"profilename": "a"})", R"({"profileUUID": "a"})", ""};
    for (const char* text : bad) {
        test::writeText(dir.file("in.json"), text);
        EXPECT_EQ(list.importProfile(dir.file("in.json")), kProfileBadFile) << text;
    }
    EXPECT_EQ(list.importProfile(dir.file("missing.json")), kProfileBadFile);
    EXPECT_EQ(list.profileCount(), 1);
}

TEST_F(ProfileListTest, ProfileFromAnotherKindImportsAsReadAndLoadsWithKeyboardDefaults) {
    seed({"x"});
    list.loadProfileList();
    std::string source = dir.file("mouse game.json");
    test::writeJson(source, R"({"profilename": "m", "profileUUID": "u", "Device": [{
        "DPIStages": {"StageActive": 1, "StageDPIs": []}, "KeyList": []}]})");
    // A mouse profile is copied as read, with no keyboard checks applied.
    ASSERT_EQ(list.importProfile(source), kProfileDone);
    EXPECT_EQ(profileDoc(1)["Device"], loadJsonFile(source)["Device"]);
    CKeyboardProfiledata keyboard;
    keyboard.setDefaultProfilePath(defaults);
    keyboard.loadProfileFile(list.profileFilePath(1));
    // Loading it as a keyboard takes the missing LightInfo and KeyList from the defaults:
    // SelectItem 1 and one key.
    EXPECT_EQ(keyboard.readLightInfo().selectItem, 1);
    EXPECT_EQ(keyboard.readKeyList().size(), 1u);
}

TEST_F(ProfileListTest, ExportWritesTheDocumentToAnyPath) {
    seed({"a", "b"}, 1);
    list.loadProfileList();
    std::string target = dir.file("exported_without_extension");
    // The export target is used as given, with no extension added.
    ASSERT_EQ(list.exportProfile(target), kProfileDone);
    EXPECT_EQ(loadJsonFile(target), profileDoc(1));
    // A missing target folder gives WriteFailed, and a missing source profile file gives BadFile.
    EXPECT_EQ(list.exportProfile(dir.file("no/folder/x.json")), kProfileWriteFailed);
    std::filesystem::remove(list.profileFilePath(1));
    EXPECT_EQ(list.exportProfile(target), kProfileBadFile);
}

TEST_F(ProfileListTest, ResetTakesTheDefaultsAndKeepsNames) {
    seed({"a", "b"}, 1);
    list.loadProfileList();
    ASSERT_EQ(list.resetProfile(), kProfileDone);
    Json::Value doc = profileDoc(1);
    EXPECT_EQ(doc["Device"], loadJsonFile(defaults)["Device"]);
    EXPECT_EQ(doc["profilename"], "b");
    EXPECT_EQ(doc["profileUUID"], list.currentProfileId());
    // With a defaults path that does not exist, reset refuses and leaves the profile file as it
    // was.
    list.setFolders(folder, dir.file("missing.Json"));
    EXPECT_EQ(list.resetProfile(), kProfileBadFile);
    EXPECT_EQ(profileDoc(1), doc);
}

TEST_F(ProfileListTest, HeadsetResetKeepsCustomEqualiserCurves) {
    // Switching to headset rules after SetUp; the defaults are rewritten before seed and load so
    // the store reads the headset form.
    list.setDeviceKind(kProfileKindHeadset);
    test::writeJson(defaults, R"({"Device": [{"SystemSetStages": {"EqType": 0}, "CustomEQNameInfo": []}]})");
    seed({"h"});
    list.loadProfileList();
    Json::Value doc = profileDoc(0);
    doc["Device"][0]["CustomEQNameInfo"] = json(R"([{"Name": "bass"}])");
    doc["Device"][0]["CustomEQHzValueInfo"][0] = json(R"([{"value": 3}])");
    doc["Device"][0]["SystemSetStages"]["EqType"] = 13;
    ASSERT_TRUE(writeJsonFile(list.profileFilePath(0), doc));
    ASSERT_EQ(list.resetProfile(), kProfileDone);
    Json::Value reset = profileDoc(0)["Device"][0];
    // The reset restores EqType from the defaults but carries over the custom equaliser names and
    // curves from the old document.
    EXPECT_EQ(reset["SystemSetStages"]["EqType"], 0);
    EXPECT_EQ(reset["CustomEQNameInfo"], doc["Device"][0]["CustomEQNameInfo"]);
    EXPECT_EQ(reset["CustomEQHzValueInfo"], doc["Device"][0]["CustomEQHzValueInfo"]);
}

TEST_F(ProfileListTest, TruncatedListIsSetAsideAndRebuiltFromTheProfileFiles) {
    seed({"work", "game", "WORK"});
    std::string text = test::readText(list.listFilePath());
    // Half of the list file is invalid JSON, so the load sets it aside as ".bad" and rebuilds the
    // list from the profile files in the folder.
    test::writeText(list.listFilePath(), text.substr(0, text.size() / 2));
    // Neither file is taken as a profile: one has no profile keys and the other does not parse.
    test::writeText(folder + "notes.json", R"({"something": "else"})");
    test::writeText(folder + "broken.Json", "{");
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    EXPECT_EQ(test::readText(list.listFilePath() + ".bad"), text.substr(0, text.size() / 2));
    // "WORK" clashes with "work" without regard to case, so it is listed as "WORK(1)".
    EXPECT_EQ(names(), (std::vector<std::string>{"work", "game", "WORK(1)"}));
    EXPECT_EQ(list.readList().entries[1].uuid, "2024_01_01_00_00_00_101");
    EXPECT_EQ(profileDoc(1)["Device"][0]["LightInfo"]["SelectItem"], 1);
    // A list that went missing later is rebuilt by the next operation, not reset to one profile.
    std::filesystem::remove(list.listFilePath());
    // addProfile first rebuilds the three seeded profiles from their files and then adds one,
    // giving 4.
    ASSERT_EQ(list.addProfile(), kProfileDone);
    EXPECT_EQ(list.profileCount(), 4);
}

TEST_F(ProfileListTest, HostileEntriesAndSelectionAreRefused) {
    std::filesystem::create_directories(dir.file("victim"));
    test::writeText(dir.file("x.Json"), "keep me");
    // Entries whose identifier is a path, is not a string, or repeats an earlier one are dropped;
    // a line break in a name becomes a space; the out-of-range selection falls back to 0.
    test::writeJson(list.listFilePath(), R"({"profileselect": 1000000000, "profilelist": [
        {"profilename": "evil", "profileUUID": "../x"},
        {"profilename": "evil2", "profileUUID": "../../x"},
        {"profilename": "nul", "profileUUID": 5},
        {"profilename": "ok", "profileUUID": "2024_01_01_00_00_00_001"},
        {"profilename": "dup", "profileUUID": "2024_01_01_00_00_00_001"},
        {"profilename": "line\nbreak", "profileUUID": "2024_01_01_00_00_00_002"}]})");
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    EXPECT_EQ(names(), (std::vector<std::string>{"ok", "line break"}));
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(list.selectProfile(1000000000), kProfileBadIndex);
    EXPECT_EQ(list.selectProfile(-1), kProfileBadIndex);
    ASSERT_EQ(list.selectProfile(1), kProfileDone);
    // Row 1 has no profile file; deleting it must not touch dir/x.Json, where the "../x" entry
    // would point.
    ASSERT_EQ(list.deleteProfile(), kProfileDone);
    EXPECT_EQ(test::readText(dir.file("x.Json")), "keep me");
    // Only "ok" is left in the rewritten list.
    EXPECT_EQ(loadJsonFile(list.listFilePath())["profilelist"].size(), 1u);

    // A list with nothing usable left is kept aside and rebuilt from the profile files (here there
    // are none, so a first profile is made).
    std::string hostile = R"({"profilelist": [{"profilename": "evil", "profileUUID": "../../x"}]})";
    test::writeText(list.listFilePath(), hostile);
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    EXPECT_EQ(test::readText(list.listFilePath() + ".bad"), hostile);
    EXPECT_EQ(names(), std::vector<std::string>{"profile1"});
}

TEST_F(ProfileListTest, IdentifiersMadeInTheSameMillisecondNeverCollide) {
    auto now = std::chrono::system_clock::now();
    // A frozen clock gives every identifier the same instant; the store must still hand out three
    // distinct ones, each matching the profileUUID inside its file.
    list.setClock([now] { return now; });
    list.loadProfileList();
    ASSERT_EQ(list.addProfile(), kProfileDone);
    ASSERT_EQ(list.copyProfile(), kProfileDone);
    ProfileListSnapshot snap = list.readList();
    ASSERT_EQ(snap.entries.size(), 3u);
    EXPECT_NE(snap.entries[0].uuid, snap.entries[1].uuid);
    EXPECT_NE(snap.entries[1].uuid, snap.entries[2].uuid);
    EXPECT_NE(snap.entries[0].uuid, snap.entries[2].uuid);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(profileDoc(i)["profileUUID"], snap.entries[static_cast<size_t>(i)].uuid);
}

TEST_F(ProfileListTest, ChangesByAnotherWriterAreKept) {
    // The window and the command-line tool share the folder: each appends to what is on disk now.
    seed({"a"});
    ProfileList other;
    other.setFolders(folder, defaults);
    list.loadProfileList();
    other.loadProfileList();
    ASSERT_EQ(other.addProfile(), kProfileDone);
    ASSERT_EQ(list.copyProfile(), kProfileDone);
    // other's add of "profile1" and our copy of "a" are each written on top of the list as it is
    // on disk, so neither row is lost.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "profile1", "a copy"}));
    ASSERT_EQ(other.selectProfile(2), kProfileDone);
    ASSERT_EQ(other.deleteProfile(), kProfileDone);
    // Our current profile "a" is still there and stays selected in our eyes.
    EXPECT_EQ(list.selectedIndex(), 0);
    ASSERT_EQ(other.selectProfile(0), kProfileDone);
    ASSERT_EQ(other.deleteProfile(), kProfileDone);
    // With "a" deleted elsewhere, this store has no current row: selectedIndex is -1 and rename
    // reports NoSelection.
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(list.renameProfile("z"), kProfileNoSelection);
}

TEST_F(ProfileListTest, WrittenListHasTheStoredForm) {
    seed({"a"});
    list.loadProfileList();
    ASSERT_EQ(list.selectProfile(0), kProfileDone);
    // The stored list uses the styled CRLF form of writeJsonFile and carries both link fields in
    // every entry.
    const std::string expected = "{\r\n"
                                 "   \"profilelist\" : [\r\n"
                                 "      {\r\n"
                                 "         \"profileUUID\" : \"2024_01_01_00_00_00_100\",\r\n"
                                 "         \"profileislink\" : 0,\r\n"
                                 "         \"profilelinkmame\" : \"\",\r\n"
                                 "         \"profilename\" : \"a\"\r\n"
                                 "      }\r\n"
                                 "   ],\r\n"
                                 "   \"profileselect\" : 0\r\n"
                                 "}\r\n";
    EXPECT_EQ(test::readText(list.listFilePath()), expected);
}

// Files in the folder by kind: profile files, temporary files and the rest.
struct FolderContents {
    // profiles holds identifiers with ".Json" stripped, for direct comparison with listedIds;
    // temporaries holds names that isTemporaryFileName accepts.
    std::set<std::string> profiles, temporaries;
};

FolderContents contentsOf(const std::string& folder) {
    FolderContents c;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (isTemporaryFileName(name))
            c.temporaries.insert(name);
        else if (name.size() > 5 && name.ends_with(".Json"))
            c.profiles.insert(name.substr(0, name.size() - 5));
    }
    return c;
}

std::set<std::string> listedIds(const ProfileList& list) {
    std::set<std::string> ids;
    for (const ProfileListEntry& e : list.readList().entries)
        ids.insert(e.uuid);
    return ids;
}

TEST_F(ProfileListTest, ImportsFromSeveralProcessesAndThreadsAllLand) {
    // The first profile, made here, is the one counted as the 1 in the final check.
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    std::string source = dir.file("game.json");
    ASSERT_EQ(list.exportProfile(source), kProfileDone);
    // Every writer starts its identifiers at the same millisecond, so they all compete for them.
    auto now = std::chrono::system_clock::now();
    // Each worker has its own store on the shared folder with the same frozen clock, so all of
    // them compete for the same identifiers.
    auto importMany = [&](int rounds) {
        ProfileList mine;
        mine.setFolders(folder, defaults);
        mine.setClock([now] { return now; });
        int done = 0;
        if (mine.loadProfileList() == kProfileDone)
            for (int i = 0; i < rounds; ++i)
                done += mine.importProfile(source) == kProfileDone;
        return done;
    };
    constexpr int kWorkers = 3, kRounds = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kWorkers; ++p) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            ::_exit(importMany(kRounds));
        children.push_back(pid);
    }
    // Three threads add to the count at the same time, hence the atomic.
    std::atomic<int> reported = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t)
        threads.emplace_back([&] { reported += importMany(kRounds); });
    for (std::thread& t : threads)
        t.join();
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        reported += WEXITSTATUS(status);
    }
    // Every one of the 3 × 15 imports in each of the 3 processes and 3 threads must succeed: 90 in
    // all.
    EXPECT_EQ(reported, 2 * kWorkers * kRounds);
    std::set<std::string> listed = listedIds(list);
    // One list row per import plus the first profile, each backed by a file, with no temporary
    // files left behind.
    EXPECT_EQ(listed.size(), 1u + reported);
    FolderContents contents = contentsOf(folder);
    EXPECT_EQ(contents.profiles, listed);
    EXPECT_TRUE(contents.temporaries.empty());
}

TEST_F(ProfileListTest, FilesThatCannotBeReadAreNeverRewritten) {
    seed({"a", "b"});
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    std::string profile = list.profileFilePath(0);
    std::string listBytes = test::readText(list.listFilePath());
    // A folder or a pipe where the profile file should be, and a file without read permission
    // (root reads it anyway).
    std::vector<std::pair<const char*, std::function<void()>>> fixtures = {
        {"folder", [&] { std::filesystem::create_directory(profile); }},
        {"pipe", [&] { ::mkfifo(profile.c_str(), 0600); }},
    };
    // The mode 000 case is added only for users other than root.
    if (::geteuid() != 0)
        fixtures.push_back({"mode 000", [&] {
                                test::writeText(profile, R"({"profilename": "a"})");
                                ::chmod(profile.c_str(), 0);
                            }});
    for (auto& [what, make] : fixtures) {
        std::filesystem::remove(profile);
        make();
        // Each operation that has to read profile 0's file reports Unreadable and names the path
        // in lastError.
        EXPECT_EQ(list.renameProfile("ZZ"), kProfileUnreadable) << what;
        EXPECT_NE(list.lastError().find("cannot read " + profile), std::string::npos) << list.lastError();
        EXPECT_NE(list.lastError().find("nothing was changed"), std::string::npos) << list.lastError();
        EXPECT_EQ(list.copyProfile(), kProfileUnreadable) << what;
        EXPECT_EQ(list.resetProfile(), kProfileUnreadable) << what;
        EXPECT_EQ(list.exportProfile(dir.file("out.json")), kProfileUnreadable) << what;
        // Nothing may be written: the list bytes, the two profile files, no ".bad" copy and no
        // export output.
        EXPECT_EQ(test::readText(list.listFilePath()), listBytes) << what;
        EXPECT_EQ(contentsOf(folder).profiles.size(), 2u) << what;
        EXPECT_FALSE(fileExists(profile + ".bad")) << what;
        EXPECT_FALSE(fileExists(dir.file("out.json"))) << what;
    }
    // An unreadable list is neither rebuilt nor set aside.
    std::filesystem::remove(list.listFilePath());
    // A directory where the list file should be makes load and add report Unreadable; the
    // directory stays as it is and is not set aside.
    std::filesystem::create_directory(list.listFilePath());
    EXPECT_EQ(list.loadProfileList(), kProfileUnreadable);
    EXPECT_EQ(list.addProfile(), kProfileUnreadable);
    EXPECT_NE(list.lastError().find(list.listFilePath()), std::string::npos) << list.lastError();
    EXPECT_TRUE(std::filesystem::is_directory(list.listFilePath()));
    EXPECT_FALSE(fileExists(list.listFilePath() + ".bad"));
    EXPECT_EQ(contentsOf(folder).profiles.size(), 2u);
}

TEST_F(ProfileListTest, AFailedWriteLeavesTheStateBeforeTheChange) {
    seed({"a"});
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    std::string profile = list.profileFilePath(0);
    std::string profileBytes = test::readText(profile);
    std::string listBytes = test::readText(list.listFilePath());
    std::string source = dir.file("game.json");
    ASSERT_EQ(list.exportProfile(source), kProfileDone);
    // A full disk, once for the list and once for the profile files.
    for (const std::string& failing : {list.listFilePath(), std::string(".Json")}) {
        // The hook fails writes by path suffix: first only the list file, then every path ending
        // in ".Json", each with ENOSPC, whose message must show in lastError.
        setFileWriteFaultForTesting(
            [&](const std::string& path) { return path.ends_with(failing) ? ENOSPC : 0; });
        EXPECT_EQ(list.renameProfile("ZZ"), kProfileWriteFailed) << failing;
        EXPECT_NE(list.lastError().find("No space left on device"), std::string::npos) << list.lastError();
        EXPECT_EQ(list.addProfile(), kProfileWriteFailed) << failing;
        EXPECT_EQ(list.copyProfile(), kProfileWriteFailed) << failing;
        EXPECT_EQ(list.importProfile(source), kProfileWriteFailed) << failing;
        // The hook is cleared before the checks so their reads and any later writes run normally.
        setFileWriteFaultForTesting(nullptr);
        // Whichever write failed, the profile, the list and the folder are left as they were
        // before the change, with no temporary files.
        EXPECT_EQ(test::readText(profile), profileBytes) << failing;
        EXPECT_EQ(test::readText(list.listFilePath()), listBytes) << failing;
        EXPECT_EQ(contentsOf(folder).profiles.size(), 1u) << failing;
        EXPECT_TRUE(contentsOf(folder).temporaries.empty()) << failing;
    }
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
    // When the list fails and putting the old profile file back fails too, the result says which
    // file holds which name.
    int profileWrites = 0;
    // The first profile write, the renamed profile file, succeeds; later profile writes fail with
    // EIO, so putting the old file back fails, and the list write fails with ENOSPC.
    setFileWriteFaultForTesting([&](const std::string& path) {
        if (path.ends_with(".Json"))
            return ++profileWrites > 1 ? EIO : 0;
        return path == list.listFilePath() ? ENOSPC : 0;
    });
    EXPECT_EQ(list.renameProfile("ZZ"), kProfilePartlyDone);
    setFileWriteFaultForTesting(nullptr);
    EXPECT_NE(list.lastError().find("the profile file already names the profile \"ZZ\" while the list "
                                    "still names it \"a\""),
              std::string::npos)
        << list.lastError();
    // The list was never rewritten, so it still shows "a".
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

TEST_F(ProfileListTest, UnusableEntriesAreLeftOutBeforeTheCapAndKeptAside) {
    Json::Value doc;
    // 999 unusable entries come before kMaxProfiles + 1 good ones; they are dropped before the cap
    // is applied, so the snapshot starts at p0 and holds exactly kMaxProfiles entries.
    for (int i = 0; i < 999; ++i)
        doc["profilelist"].append(test::json(R"({"profilename": "evil", "profileUUID": "../x"})"));
    for (int i = 0; i < ProfileList::kMaxProfiles + 1; ++i) {
        Json::Value entry;
        entry["profilename"] = "p" + std::to_string(i);
        entry["profileUUID"] = "2024_01_01_00_00_00_" + std::to_string(1000 + i);
        doc["profilelist"].append(entry);
    }
    ASSERT_TRUE(writeJsonFile(list.listFilePath(), doc));
    std::string original = test::readText(list.listFilePath());
    ProfileListSnapshot snap = list.readList();
    ASSERT_EQ(snap.entries.size(), static_cast<size_t>(ProfileList::kMaxProfiles));
    EXPECT_EQ(snap.entries[0].name, "p0");
    // The first rewrite keeps what it leaves out.
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    ASSERT_EQ(list.selectProfile(1), kProfileDone);
    // The first write of the list, here by selectProfile, saves the original text as ".bad"
    // because entries were left out.
    EXPECT_EQ(test::readText(list.listFilePath() + ".bad"), original);
    EXPECT_EQ(list.profileCount(), ProfileList::kMaxProfiles);
}

TEST_F(ProfileListTest, WhatAKilledProcessLeftIsCleanedAtTheNextLoad) {
    seed({"a"});
    Json::Value orphan;
    orphan["profilename"] = "a";
    orphan["profileUUID"] = "2024_02_02_00_00_00_000";
    // A valid profile file that is not in the list is added back, as "a(1)" because "a" is taken.
    ASSERT_TRUE(writeJsonFile(folder + "2024_02_02_00_00_00_000.Json", orphan));
    // The cut-off profile file is moved aside as ".bad"; neither it nor the empty file is listed
    // afterwards.
    test::writeText(folder + "2024_02_02_00_00_00_001.Json", "{ cut off");
    test::writeText(folder + "2024_02_02_00_00_00_002.Json", "");
    test::writeText(folder + ".ProfileList.ini.Ab12Cd", "{");
    test::writeText(folder + ".2024_02_02_00_00_00_000.Json.xY34zW", "{");
    struct utimbuf past {
        // utime sets both access and modification time to 1000000 seconds after the epoch, long
        // past, so this temporary file counts as stale and is removed.
        1000000, 1000000
    };
    ::utime((folder + ".ProfileList.ini.Ab12Cd").c_str(), &past);
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "a(1)"}));
    EXPECT_EQ(test::readText(folder + "2024_02_02_00_00_00_001.Json.bad"), "{ cut off");
    FolderContents contents = contentsOf(folder);
    EXPECT_EQ(contents.profiles, listedIds(list));
    // A recent temporary file may belong to a writer still at work.
    EXPECT_EQ(contents.temporaries, std::set<std::string>{".2024_02_02_00_00_00_000.Json.xY34zW"});
}

TEST_F(ProfileListTest, ImportsKilledAtRandomLeaveAFolderTheNextLoadMakesConsistent) {
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    std::string source = dir.file("game.json");
    ASSERT_EQ(list.exportProfile(source), kProfileDone);
    for (int round = 0; round < 10; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ProfileList mine;
            mine.setFolders(folder, defaults);
            mine.loadProfileList();
            // The child never returns from this loop; only the SIGKILL below ends it, at a random
            // point within an import.
            for (;;)
                mine.importProfile(source);
        }
        // The delay grows by 7 ms each round (5, 12, … 68 ms), so the kills land at different
        // stages of the imports.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Age what the killed writers left, as if the next start came a while later.
    struct utimbuf past {
        1000000, 1000000
    };
    for (const std::string& name : contentsOf(folder).temporaries)
        ::utime((folder + name).c_str(), &past);
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    FolderContents contents = contentsOf(folder);
    EXPECT_EQ(contents.profiles, listedIds(list));
    EXPECT_TRUE(contents.temporaries.empty());
    // Profile files must match the list exactly, and at least one import must have landed beside
    // the first profile.
    EXPECT_GT(contents.profiles.size(), 1u);
}

TEST_F(ProfileListTest, AChangeByAnotherProcessIsSeenAndTakenIn) {
    seed({"a", "b"}, 1);
    ProfileList other;
    other.setFolders(folder, defaults);
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    ASSERT_EQ(other.loadProfileList(), kProfileDone);
    EXPECT_FALSE(list.listChangedElsewhere());
    ASSERT_EQ(other.addProfile(), kProfileDone);
    // After other's add, this store sees that the file on disk has changed.
    EXPECT_TRUE(list.listChangedElsewhere());
    EXPECT_TRUE(list.refreshIfChanged());
    // The first refresh takes the change in; the second finds nothing new.
    EXPECT_FALSE(list.refreshIfChanged());
    EXPECT_EQ(list.currentProfileId(), "2024_01_01_00_00_00_101");
    // Our current profile deleted elsewhere: the stored selection becomes current.
    ASSERT_EQ(other.selectProfile(1), kProfileDone);
    ASSERT_EQ(other.deleteProfile(), kProfileDone);
    EXPECT_TRUE(list.refreshIfChanged());
    // other selected row 1 and deleted it, storing selection 0, so this store's current profile
    // becomes "a".
    EXPECT_EQ(list.currentProfileId(), "2024_01_01_00_00_00_100");
}

// A window's row can be out of date: choosing by identifier lands on that profile wherever it is now.
TEST_F(ProfileListTest, SelectByIdentifierFollowsTheProfileNotTheRow) {
    seed({"a", "b", "c"}, 0);
    ProfileList other;
    other.setFolders(folder, defaults);
    ASSERT_EQ(list.loadProfileList(), kProfileDone);
    ASSERT_EQ(other.loadProfileList(), kProfileDone);
    // "a" goes elsewhere: "c" moves from row 2 to row 1.
    ASSERT_EQ(other.deleteProfile(), kProfileDone);
    // "c" is found at its new row 1, which becomes both current and the stored selection.
    ASSERT_EQ(list.selectProfileById("2024_01_01_00_00_00_102"), kProfileDone);
    EXPECT_EQ(list.currentProfileId(), "2024_01_01_00_00_00_102");
    EXPECT_EQ(list.readList().storedSelection, 1);
    // A profile no longer listed is refused and changes nothing.
    for (const char* gone : {"2024_01_01_00_00_00_100", ""}) {
        // An identifier no longer listed, or an empty one, gives BadIndex and leaves the current
        // profile and the stored selection unchanged.
        EXPECT_EQ(list.selectProfileById(gone), kProfileBadIndex) << gone;
        EXPECT_EQ(list.currentProfileId(), "2024_01_01_00_00_00_102");
        EXPECT_EQ(list.readList().storedSelection, 1);
    }
}

TEST(ProfileListWithoutFolder, RefusesEverything) {
    ProfileList list;
    // Without folders, load and add report WriteFailed, and no list file is created in the working
    // directory.
    EXPECT_EQ(list.loadProfileList(), kProfileWriteFailed);
    EXPECT_EQ(list.addProfile(), kProfileWriteFailed);
    EXPECT_EQ(list.profileCount(), 0);
    EXPECT_EQ(list.currentProfilePath(), "");
    EXPECT_FALSE(fileExists(ProfileList::kListFileName));
}

TEST(ProfileKinds, NamesAndTabTable) {
    EXPECT_EQ(kindNameForCode(kindCodeFromNumber(1)), "keyboard");
    // Codes 1 and 9 both map to "keyboard"; code 4 has no name.
    EXPECT_EQ(kindNameForCode(kindCodeFromNumber(9)), "keyboard");
    EXPECT_EQ(kindNameForCode(kindCodeFromNumber(6)), "mouse");
    EXPECT_EQ(kindNameForCode(kindCodeFromNumber(3)), "MousePad");
    EXPECT_EQ(kindNameForCode(kindCodeFromNumber(7)), "HD");
    EXPECT_EQ(kindNameForCode(kindCodeFromNumber(4)), "");
    // Names match without regard to case, and an unknown name gives 0.
    EXPECT_EQ(kindCodeForName("mousepad"), 3);
    EXPECT_EQ(kindCodeForName("hd"), 7);
    EXPECT_EQ(kindCodeForName("toaster"), 0);
    using enum TabVisibility;
    using Row = std::array<TabVisibility, 8>;
    EXPECT_EQ(featureTabVisibility(1), (Row{Hide, Keep, Keep, Keep, Keep, Keep, Keep, Keep}));
    // Kind 2 and unknown kinds give a value-initialised row.
    EXPECT_EQ(featureTabVisibility(2), Row{});
    EXPECT_EQ(featureTabVisibility(4), (Row{Hide, Hide, Keep, Hide, Keep, Keep, Keep, Keep}));
    EXPECT_EQ(featureTabVisibility(7), (Row{Hide, Hide, Hide, Hide, Keep, Show, Show, Show}));
    EXPECT_EQ(featureTabVisibility(99), Row{});
    // Only the headset shows tabs; the voice tabs are never hidden.
    for (int kind = 1; kind <= 7; ++kind)
        for (size_t t = 5; t < 8; ++t)
            EXPECT_NE(featureTabVisibility(kind)[t], Hide);
    EXPECT_EQ(kFeatureTabs[5], "6533_voice_Op_tab");
}

} // namespace
} // namespace v38
