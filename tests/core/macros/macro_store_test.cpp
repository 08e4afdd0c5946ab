/*
 * Tests the macro store against a temporary folder. The list file macro.config holds each macro's
 * name and identifier, and each macro's steps live in a separate file found through macroFilePath.
 * Helpers write the list directly, so each test starts from a state it chose. The tests then call
 * the store's add, rename, load, save, import, export and delete operations and check the list and
 * the files afterwards. Name checks are case-insensitive, the list is capped at 50 entries, and
 * unusable files are renamed with a .bad suffix rather than overwritten.
 */
#include "core/macros/macro_store.h"

#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace v38 {
namespace {

class MacroStoreTest : public ::testing::Test {
protected:
    // Runs before each test, so the store always works in a fresh, empty folder of its own.
    void SetUp() override {
        store.setFolder(folder.path());
        // A fixed clock that advances per call keeps identifiers distinct and the test fast.
        store.setClock(
            [this] { return std::chrono::system_clock::time_point{} + std::chrono::milliseconds(++tick); });
    }
    // Returns names in list order as readList gives them; tests compare whole vectors, so both
    // order and count are checked.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const MacroEntry& e : store.readList())
            out.push_back(e.name);
        return out;
    }
    // Creates or overwrites a file in the test folder and returns its full path, ready to pass as
    // an import source.
    std::string writeFile(const std::string& name, const std::string& text) {
        std::string path = folder.file(name);
        writeFileText(path, text);
        return path;
    }
    // Binary mode keeps the text byte for byte; used to plant hand-made or broken files where the
    // store expects its own.
    static void writeFileText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Replaces macro.config with exactly these entries, one MacroName and Guid per MacroInfo item.
    // This bypasses the store, so a test can start from names and identifiers it picked, unsafe
    // ones included.
    void writeList(const std::vector<MacroEntry>& entries) {
        Json::Value root;
        root["MacroInfo"] = Json::Value(Json::arrayValue);
        for (const MacroEntry& e : entries) {
            Json::Value item;
            item["MacroName"] = e.name;
            item["Guid"] = e.guid;
            root["MacroInfo"].append(item);
        }
        ASSERT_TRUE(writeJsonFile(folder.file("macro.config"), root));
    }

    test::TempFolder folder;
    MacroStore store;
    // Counted up by the clock set in SetUp: the first call returns 1 ms past the epoch, the next 2
    // ms, and so on.
    int tick = 0;
};

TEST_F(MacroStoreTest, AddTakesTheLowestFreeNameAndStopsAtFifty) {
    // macro_1 and macro_3 are taken, so the lowest free number is 2.
    writeList({{"macro_1", "a"}, {"macro_3", "b"}});
    std::string name;
    EXPECT_EQ(store.addMacro(name), kMacroDone);
    EXPECT_EQ(name, "macro_2");
    // Rewriting the list drops the macro_2 just added. MACRO_1 still blocks macro_1, so the clash
    // check ignores case and macro_2 is chosen again.
    writeList({{"MACRO_1", "a"}});
    EXPECT_EQ(store.addMacro(name), kMacroDone);
    EXPECT_EQ(name, "macro_2");
    // Adding makes no macro file.
    EXPECT_FALSE(std::filesystem::exists(store.macroFilePath(1)));
    // Fills the list with default-named adds until it reaches the cap of 50.
    while (store.readList().size() < 50)
        ASSERT_EQ(store.addMacro(name), kMacroDone);
    // The 51st add is refused, clears the returned name and leaves the list at 50 entries.
    EXPECT_EQ(store.addMacro(name), kMacroRefused);
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(store.readList().size(), 50u);
}

TEST_F(MacroStoreTest, RenameRefusesTakenAndBlankNames) {
    writeList({{"Fire", "a"}, {"Jump", "b"}});
    // FIRE clashes even with entry 0's own name Fire, and jump clashes with Jump, regardless of
    // case.
    EXPECT_EQ(store.renameMacro(0, "FIRE"), kMacroRefused);
    EXPECT_EQ(store.renameMacro(0, "jump"), kMacroRefused);
    // A whitespace-only name is blank, a newline makes a name invalid, and index 2 lies past the
    // two entries.
    EXPECT_EQ(store.renameMacro(0, "  \t"), kMacroBlankName);
    EXPECT_EQ(store.renameMacro(0, "bad\nname"), kMacroInvalidName);
    EXPECT_EQ(store.renameMacro(2, "Other"), kMacroBadIndex);
    EXPECT_EQ(store.renameMacro(1, "Dash"), kMacroDone);
    // A rename changes the name in place; the entry keeps its position in the list.
    EXPECT_EQ(names(), (std::vector<std::string>{"Fire", "Dash"}));
    // A macro added under a wanted name meets the same rules, and a refusal adds nothing.
    std::string name;
    EXPECT_EQ(store.addMacro(name, "fIRE"), kMacroRefused);
    EXPECT_EQ(store.addMacro(name, " "), kMacroBlankName);
    // A 256-character name is refused as invalid, so the accepted length lies below that.
    EXPECT_EQ(store.addMacro(name, std::string(256, 'x')), kMacroInvalidName);
    EXPECT_EQ(names(), (std::vector<std::string>{"Fire", "Dash"}));
    // A free wanted name is used exactly as given and returned through name.
    EXPECT_EQ(store.addMacro(name, "Burst"), kMacroDone);
    EXPECT_EQ(name, "Burst");
}

TEST_F(MacroStoreTest, StepsSurviveSaveAndLoadAndInvalidOnesAreSkipped) {
    std::string name;
    // A new macro has a list entry but no steps file, yet loading its steps succeeds with no
    // events.
    ASSERT_EQ(store.addMacro(name), kMacroDone);
    MacroDocument loaded;
    ASSERT_EQ(store.loadSteps(0, loaded), kMacroDone);
    EXPECT_TRUE(loaded.events.empty());
    // A hand-edited file: an empty element and an unparsable step sit between valid ones.
    writeFileText(store.macroFilePath(0), R"({"Events":[{"Type":10,"Button":4,"Action":"down","Delay":0},
        {}, {"Type":"x"}, {"Type":10,"Button":4,"Action":"up","Delay":"40"}], "Guid":"x", "Version":64})");
    // Two elements are dropped, the empty object and the one whose Type is text. They are counted
    // in skipped while the valid steps around them still load.
    ASSERT_EQ(store.loadSteps(0, loaded), kMacroDone);
    EXPECT_EQ(loaded.skipped, 2u);
    // Action down reads as true and up as false, and the quoted Delay "40" is read as the number
    // 40.
    std::vector<MacroEvent> expected = {{10, 4, true, 0}, {10, 4, false, 40}};
    EXPECT_EQ(loaded.events, expected);
    // Saving writes only the loaded events, so the two skipped elements vanish from the file.
    ASSERT_EQ(store.saveSteps(0, loaded.events), kMacroDone);
    Json::Value saved = loadJsonFile(store.macroFilePath(0));
    EXPECT_EQ(saved["Events"].size(), 2u);
    // Delays are written as text, the way the hand-edited input quoted the second one.
    EXPECT_EQ(saved["Events"][0]["Delay"], "0");
    // Name and Guid are taken from the list entry, not from the file, whose Guid was x.
    EXPECT_EQ(saved["MacroName"], "macro_1");
    EXPECT_EQ(saved["Guid"], store.readList()[0].guid);
    EXPECT_EQ(saved["Version"], 64);
}

TEST_F(MacroStoreTest, ImportParsesBoundsAndNamesTheCopy) {
    writeList({{"abc", "a"}});
    std::string source =
        writeFile("abc.mac", R"({"Events":[{"Type":1,"Button":1,"Action":"down","Delay":"5"},7],
        "Guid":"../../escape", "MacroName":"old"})");
    std::string name;
    size_t skipped = 0;
    // The listed macro abc shares the source file's stem, and the copy comes out named 2. The
    // MacroName old inside the file is not used.
    ASSERT_EQ(store.importMacro(source, name, skipped), kMacroDone);
    EXPECT_EQ(name, "2");
    // The bare 7 in Events is not a step object and is counted as skipped.
    EXPECT_EQ(skipped, 1u);
    ASSERT_EQ(store.importMacro(source, name, skipped), kMacroDone);
    // Importing the same file again yields the next name, 3.
    EXPECT_EQ(name, "3");
    // The stored copy is the program's own document with its new identifier.
    Json::Value copy = loadJsonFile(store.macroFilePath(1));
    // The path-like Guid from the source is replaced by the identifier the list holds for the
    // copy.
    EXPECT_EQ(copy["Guid"], store.readList()[1].guid);
    EXPECT_EQ(copy["MacroName"], "2");
    EXPECT_EQ(copy["Events"].size(), 1u);

    // Builds an Events array of 4001 steps, a count the import refuses.
    std::string many = "{\"Events\":[";
    for (int i = 0; i < 4001; ++i)
        many += std::string(i ? "," : "") + R"({"Type":10,"Button":4})";
    many += "]}";
    for (const std::string& bad :
         {std::string("not json"), std::string("[1,2]"), std::string(R"({"Events":5})"), many}) {
        EXPECT_EQ(store.importMacro(writeFile("bad.mac", bad), name, skipped), kMacroBadFile)
            << bad.substr(0, 20);
    }
    EXPECT_EQ(store.importMacro(folder.file("missing.mac"), name, skipped), kMacroBadFile);
    // Holds abc plus the two good imports: no refused or missing source added an entry.
    EXPECT_EQ(store.readList().size(), 3u);
}

TEST_F(MacroStoreTest, ImportAtTheLimitTouchesNothing) {
    std::vector<MacroEntry> full;
    for (int i = 0; i < 50; ++i)
        full.push_back({"m" + std::to_string(i), "2024_01_01_00_00_00_0" + std::to_string(10 + i)});
    writeList(full);
    // Creates the first entry's steps file, so the import source is a file the store itself owns.
    ASSERT_EQ(store.saveSteps(0, {{10, 4, true, 1}}), kMacroDone);
    std::string before = test::readText(store.macroFilePath(0));
    std::string name;
    size_t skipped = 0;
    // With 50 entries the import is refused, and the source file, which is the store's own, is
    // left byte for byte as it was.
    EXPECT_EQ(store.importMacro(store.macroFilePath(0), name, skipped), kMacroRefused);
    EXPECT_EQ(test::readText(store.macroFilePath(0)), before);
    // The list and the one macro file, beside the folder's lock file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 3);
    EXPECT_TRUE(fileExists(folder.file(FolderLock::kLockFileName)));
}

TEST_F(MacroStoreTest, ExportWritesTheSavedFormEvenForANeverSavedMacro) {
    std::string name;
    ASSERT_EQ(store.addMacro(name), kMacroDone);
    std::string out = folder.file("out.mac");
    // A macro with no steps file still exports, taking its name from the list and an empty Events
    // list.
    ASSERT_EQ(store.exportMacro(0, out), kMacroDone);
    MacroDocument exported;
    ASSERT_EQ(readMacroFile(out, exported), kMacroFileOk);
    EXPECT_EQ(exported.name, "macro_1");
    EXPECT_TRUE(exported.events.empty());
    // Once steps are saved, a new export carries them.
    ASSERT_EQ(store.saveSteps(0, {{10, 5, true, 9}}), kMacroDone);
    ASSERT_EQ(store.exportMacro(0, out), kMacroDone);
    ASSERT_EQ(readMacroFile(out, exported), kMacroFileOk);
    EXPECT_EQ(exported.events, (std::vector<MacroEvent>{{10, 5, true, 9}}));
}

TEST_F(MacroStoreTest, DeleteRepairsFirstThenRewritesTheListThenRemovesTheFile) {
    writeList({{"a", "2024_01_01_00_00_00_001"},
               {"b", "2024_01_01_00_00_00_002"},
               {"c", "2024_01_01_00_00_00_003"}});
    // Only b gets a steps file, so its removal can be checked.
    ASSERT_EQ(store.saveSteps(1, {{1, 1, true, 0}}), kMacroDone);
    std::string file = store.macroFilePath(1);
    bool sawState = false;
    // The callback receives the index being deleted, and must return true for the deletion to go
    // ahead.
    ASSERT_EQ(store.deleteMacro(1,
                                [&](int index) {
                                    // The repair runs while the list and the file are still whole.
                                    sawState = index == 1 && store.readList().size() == 3 &&
                                               std::filesystem::exists(file);
                                    return true;
                                }),
              kMacroDone);
    EXPECT_TRUE(sawState);
    // b is gone and c moves up to index 1.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(std::filesystem::exists(file));

    // Gives c, now at index 1, a steps file.
    ASSERT_EQ(store.saveSteps(1, {{1, 1, true, 0}}), kMacroDone);
    // A repair that returns false stops the deletion, leaving the list and c's file untouched.
    EXPECT_EQ(store.deleteMacro(1, [](int) { return false; }), kMacroRepairFailed);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(std::filesystem::exists(store.macroFilePath(1)));
    // Index 5 is past both entries; an empty callback is accepted, as in the next test.
    EXPECT_EQ(store.deleteMacro(5, {}), kMacroBadIndex);
}

TEST_F(MacroStoreTest, IdentifiersThatLeaveTheFolderAreNotUsedAsPaths) {
    // Three unusable identifiers: one climbing out of the folder, one with a path separator and
    // one empty.
    writeList({{"evil", "../../outside"}, {"slash", "a/b"}, {"empty", ""}});
    for (int i = 0; i < 3; ++i) {
        // macroFilePath gives an empty string instead of a path, and saving fails with
        // kMacroBadGuid.
        EXPECT_EQ(store.macroFilePath(i), "");
        EXPECT_EQ(store.saveSteps(i, {{1, 1, true, 0}}), kMacroBadGuid);
    }
    // An entry with an unusable identifier can still be deleted from the list.
    EXPECT_EQ(store.deleteMacro(0, {}), kMacroDone);
    EXPECT_EQ(names(), (std::vector<std::string>{"slash", "empty"}));
}

TEST_F(MacroStoreTest, UnusableFilesAreKeptAsideNotOverwritten) {
    // Plants a list that is not valid JSON.
    writeFile("macro.config", "{ broken");
    std::string name;
    // Adding still succeeds: the broken list becomes macro.config.bad with its bytes kept, and the
    // fresh list holds only the new macro.
    ASSERT_EQ(store.addMacro(name), kMacroDone);
    EXPECT_EQ(test::readText(folder.file("macro.config.bad")), "{ broken");
    EXPECT_EQ(names(), std::vector<std::string>{"macro_1"});
    // Plants a steps file that does not parse; saving sets it aside as .bad before writing the new
    // steps.
    writeFileText(store.macroFilePath(0), "not a macro");
    ASSERT_EQ(store.saveSteps(0, {{10, 4, true, 0}}), kMacroDone);
    EXPECT_EQ(test::readText(store.macroFilePath(0) + ".bad"), "not a macro");
}

TEST_F(MacroStoreTest, MacrosForTheImageComeInTheOrderAsked) {
    writeList({{"a", "2024_01_01_00_00_00_001"}, {"b", "2024_01_01_00_00_00_002"}});
    ASSERT_EQ(store.saveSteps(0, {{10, 4, true, 1}}), kMacroDone);
    std::vector<std::vector<MacroEvent>> macros;
    // Results follow the order asked: index 1 has no steps file and gives an empty list, and index
    // 0 gives its one saved step.
    ASSERT_EQ(store.loadMacrosForImage({1, 0}, macros), kMacroDone);
    EXPECT_EQ(macros, (std::vector<std::vector<MacroEvent>>{{}, {{10, 4, true, 1}}}));
    // Index 2 is past the two entries and fails the whole call.
    EXPECT_EQ(store.loadMacrosForImage({2}, macros), kMacroBadIndex);
}

} // namespace
} // namespace v38
