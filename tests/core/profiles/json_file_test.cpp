/*
 * Tests the JSON file layer under the profiles. loadJsonFile reports a status for missing, empty,
 * broken, over-deep and NUL-cut files, parsing accepts comments, and writeJsonFile produces an
 * exact styled form with CRLF endings and refuses output the reader would refuse.
 * loadJsonDocumentForRewrite copies unusable content to a ".bad" file and rejects paths that
 * cannot be read as files. Debug output is captured by swapping the debug sink and putting the old
 * one back at the end.
 */
#include "core/profiles/json_file.h"

#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace v38 {
namespace {

TEST(JsonFile, MissingEmptyAndBrokenFilesReadAsNull) {
    test::TempFolder dir;
    std::vector<std::string> lines;
    // Every debug line logged by the loads below is collected in lines until old is put back.
    DebugSink old = setDebugSink([&](std::string_view line) { lines.emplace_back(line); });
    test::writeText(dir.file("empty"), "");
    test::writeText(dir.file("broken"), "{\"a\": ");
    // The explicit length keeps the NUL and the bytes after it in the file; the expected result is
    // that only the text before the NUL is parsed.
    test::writeText(dir.file("nul"), std::string("{\"a\":1}\0garbage", 15));
    // 100000 nested arrays are well-formed JSON, yet the file is expected to read as Unparsable,
    // so nesting depth is limited.
    test::writeText(dir.file("deep"), std::string(100000, '[') + std::string(100000, ']'));
    Json::Value v;
    EXPECT_EQ(loadJsonFile(dir.file("missing"), v), JsonFileStatus::Missing);
    EXPECT_EQ(loadJsonFile(dir.file("empty"), v), JsonFileStatus::Empty);
    EXPECT_EQ(loadJsonFile(dir.file("broken"), v), JsonFileStatus::Unparsable);
    // After a failed parse v is null, not a partly read document.
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(loadJsonFile(dir.file("deep"), v), JsonFileStatus::Unparsable);
    EXPECT_EQ(loadJsonFile(dir.file("nul"), v), JsonFileStatus::Parsed);
    EXPECT_EQ(v["a"].asInt(), 1);
    setDebugSink(old);
    // The empty file's path goes to the debug stream, after the error line of the read.
    ASSERT_GE(lines.size(), 3u);
    // rfind(prefix, 0) == 0 is a starts-with test, so only the start of each error line is fixed.
    EXPECT_EQ(lines[0].rfind("readjsonFile 错误吗：：", 0), 0u);
    EXPECT_EQ(lines[1].rfind("readjsonFile 错误吗：：", 0), 0u);
    EXPECT_EQ(lines[2], dir.file("empty"));
}

TEST(JsonFile, CommentsAreAllowed) {
    Json::Value v;
    ASSERT_TRUE(parseJsonText("// head\n{ \"a\": 1, /* inner */ \"b\": [2] }", v));
    EXPECT_EQ(v["b"][0].asInt(), 2);
}

TEST(JsonFile, WritesStyledFormWithCrLfExactly) {
    test::TempFolder dir;
    Json::Value v;
    v["profileUUID"] = "2024_03_05_07_08_09_012";
    v["profilename"] = "game \xc3\xa9";
    v["Device"][0]["LightInfo"]["Red"] = 255;
    v["Device"][0]["LightInfo"]["Blue"] = 0;
    v["Device"][0]["KeyList"][0]["Assignment"] = 2097193;
    v["Device"][0]["Empty"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(writeJsonFile(dir.file("p.Json"), v));
    // Keys come out sorted, each level indents three spaces, every line ends in CRLF including the
    // last, and an empty array is written as [].
    const std::string expected = "{\r\n"
                                 "   \"Device\" : [\r\n"
                                 "      {\r\n"
                                 "         \"Empty\" : [],\r\n"
                                 "         \"KeyList\" : [\r\n"
                                 "            {\r\n"
                                 "               \"Assignment\" : 2097193\r\n"
                                 "            }\r\n"
                                 "         ],\r\n"
                                 "         \"LightInfo\" : {\r\n"
                                 "            \"Blue\" : 0,\r\n"
                                 "            \"Red\" : 255\r\n"
                                 "         }\r\n"
                                 "      }\r\n"
                                 "   ],\r\n"
                                 "   \"profileUUID\" : \"2024_03_05_07_08_09_012\",\r\n"
                                 "   \"profilename\" : \"game \\u00e9\"\r\n"
                                 "}\r\n";
    EXPECT_EQ(test::readText(dir.file("p.Json")), expected);
    // Reading the written file back gives a value equal to v, so the styled form survives a round
    // trip.
    EXPECT_EQ(loadJsonFile(dir.file("p.Json")), v);
}

TEST(JsonFile, WriteFailureIsReported) {
    test::TempFolder dir;
    // The parent folders do not exist, so the write cannot open its file and reports false.
    EXPECT_FALSE(writeJsonFile(dir.file("no/such/folder.Json"), Json::Value(1)));
}

TEST(JsonFile, UnusableDocumentIsMovedAsideBeforeRewrite) {
    test::TempFolder dir;
    // Whatever was read and cannot be used is kept as ".bad", an empty file included.
    struct Case {
        const char* text;
        bool setAside;
        bool object;
    } cases[] = {
        {"{\"a\": 1}", false, true}, {"{ broken", true, false}, {"[1, 2]", true, false},
        {"", true, false},           {"null", true, false},
    };
    for (const Case& c : cases) {
        std::string path = dir.file("doc.Json");
        test::writeText(path, c.text);
        Json::Value v;
        EXPECT_TRUE(loadJsonDocumentForRewrite(path, v)) << c.text;
        EXPECT_EQ(v.isObject(), c.object) << c.text;
        EXPECT_EQ(fileExists(path + ".bad"), c.setAside) << c.text;
        if (c.setAside) {
            EXPECT_EQ(test::readText(path + ".bad"), c.text);
        }
        // Removing the ".bad" copy keeps one case from seeing the file left by the case before it.
        std::filesystem::remove(path + ".bad");
    }
    Json::Value v;
    // A missing file is not an error: v stays null and nothing is set aside.
    EXPECT_TRUE(loadJsonDocumentForRewrite(dir.file("missing.Json"), v));
    EXPECT_TRUE(v.isNull());
}

TEST(JsonFile, FileThatCannotBeReadIsNotOfferedForRewrite) {
    test::TempFolder dir;
    // A directory and a FIFO both exist at their paths but cannot be read as files; the call must
    // fail with "cannot read" and leave no ".bad" copy.
    std::filesystem::create_directory(dir.file("folder.Json"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.Json").c_str(), 0600), 0);
    for (const char* name : {"folder.Json", "pipe.Json"}) {
        Json::Value v;
        std::string error;
        EXPECT_FALSE(loadJsonDocumentForRewrite(dir.file(name), v, &error)) << name;
        EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
        EXPECT_FALSE(fileExists(dir.file(name) + ".bad")) << name;
    }
}

TEST(JsonFile, WriterRefusesWhatTheReaderWouldRefuse) {
    test::TempFolder dir;
    Json::Value big(Json::arrayValue);
    // One string of kMaxJsonFileSize characters serialises to more than the limit once its quotes
    // and brackets are added, so the writer refuses before any file is created.
    big.append(std::string(kMaxJsonFileSize, 'x'));
    std::string error;
    EXPECT_FALSE(writeJsonFile(dir.file("big.Json"), big, &error));
    EXPECT_NE(error.find("larger than 16 MiB"), std::string::npos) << error;
    EXPECT_FALSE(fileExists(dir.file("big.Json")));
}

} // namespace
} // namespace v38
