/*
 * These tests run the "light" subcommands through the whole tool: listing each kind's effects,
 * printing rendered frames, reading programme and area files, and rejecting bad arguments. run
 * prepends "light", so each test gives only the subcommand. No device is involved. Each frame line
 * is a time in milliseconds followed by one 8-hex-digit token per LED.
 */
#include "core/platform/file_io.h"
#include "core/platform/temp_folder.h"
#include "tools/v38ctl/ctl_app.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace v38::ctl {
namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), "light");
    int code = runV38ctl(args, out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

TEST(LightCommand, EffectsListsEachKindsNumbersWithNames) {
    Outcome keyboard = run({"effects", "keyboard"});
    ASSERT_EQ(keyboard.code, 0);
    std::vector<std::string> all = lines(keyboard.out);
    // The keyboard has 30 effects, numbered from 1. For the other kinds the test checks only the
    // "number name" form of each line.
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(all[0], "1 column wave");
    EXPECT_EQ(all[19], "20 lighting programme");
    EXPECT_EQ(all[28], "29 music");
    for (const char* kind : {"mouse", "mousepad", "headset"}) {
        Outcome other = run({"effects", kind});
        EXPECT_EQ(other.code, 0);
        for (const std::string& line : lines(other.out)) {
            EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+ [a-z ]+"))) << line;
        }
    }
}

TEST(LightCommand, FramesPrintTheTimeAndOneTokenPerLed) {
    // The mouse has 15 LEDs. Each token is the colour 102030 followed by 87, which is 135 in hex.
    // Frames come at 36, 72 and 108 ms.
    Outcome o = run({"frames", "mouse", "3", "--light", "2", "--rgb", "102030", "--count", "3"});
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<std::string> all = lines(o.out);
    ASSERT_EQ(all.size(), 3u);
    std::string leds;
    for (int i = 0; i < 15; ++i)
        leds += " 10203087";
    EXPECT_EQ(all[0], "36" + leds); // static at brightness 2 (135), every 18 ticks of 2 ms at speed 2
    EXPECT_EQ(all[1], "72" + leds);
    EXPECT_EQ(all[2], "108" + leds);

    // The keyboard has 170 LEDs. The same seed must reproduce the output exactly, and a different
    // seed must change it.
    Outcome keyboard = run({"frames", "keyboard", "10", "--seed", "5", "--multi", "1"});
    ASSERT_EQ(keyboard.code, 0);
    std::vector<std::string> frames = lines(keyboard.out);
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_TRUE(std::regex_match(frames[0], std::regex("6( [0-9a-f]{8}){170}")));
    EXPECT_EQ(run({"frames", "keyboard", "10", "--seed", "5", "--multi", "1"}).out, keyboard.out);
    EXPECT_NE(run({"frames", "keyboard", "10", "--seed", "6", "--multi", "1"}).out, keyboard.out);
}

TEST(LightCommand, ProgrammeAndAreaComeFromFiles) {
    test::TempFolder folder;
    const std::string programme = folder.file("p.light");
    const std::string profile = folder.file("profile.json");
    ASSERT_TRUE(writeFileAtomically(
        programme,
        R"({"LEDEffectList":[{"LEDREGMode":1,"LEDBrightness":4,"LEDSpeed":4,"red":1,"green":2,"blue":3,"Time":1000}]})"));
    ASSERT_TRUE(writeFileAtomically(
        profile, R"({"Device":[{"LightList":[{"LEDREGMode":1,"LEDBrightness":4,"red":255}, null]}]})"));
    Outcome o = run({"frames", "mousepad", "5", "--programme", programme, "--area", profile, "--count", "1"});
    ASSERT_EQ(o.code, 0) << o.err;
    // The programme's static entry every 7 steps of 2 ms; the area's first LED over it.
    EXPECT_EQ(o.out.substr(0, 30), "14 ff0000ff 010203ff 010203ff ");

    // Effect 20, "lighting programme", with no programme given renders every LED as 00000000.
    Outcome empty = run({"frames", "keyboard", "20", "--count", "1"});
    EXPECT_TRUE(std::regex_match(lines(empty.out)[0], std::regex("[0-9]+( 00000000){170}")));
}

TEST(LightCommand, BadArgumentsGiveOneLineAndExitTwo) {
    // The cases cover a missing kind, an unknown kind or a missing effect, and an effect of 300.
    // They also cover a five-digit colour, multi 2 and count 0. Last come an option with no value,
    // an unknown option, a missing programme file and an unknown subcommand.
    const std::vector<std::vector<std::string>> cases = {
        {"effects"},
        {"effects", "toaster"},
        {"frames", "keyboard"},
        {"frames", "keyboard", "300"},
        {"frames", "keyboard", "1", "--rgb", "12345"},
        {"frames", "keyboard", "1", "--multi", "2"},
        {"frames", "keyboard", "1", "--count", "0"},
        {"frames", "keyboard", "1", "--speed"},
        {"frames", "keyboard", "1", "--colour", "1"},
        {"frames", "keyboard", "1", "--programme", "/nonexistent/x.light"},
        {"blink"},
    };
    for (const auto& args : cases) {
        Outcome o = run(args);
        EXPECT_EQ(o.code, 2) << args.back();
        EXPECT_EQ(lines(o.err).size(), 1u) << o.err;
        EXPECT_TRUE(o.out.empty());
    }
}

} // namespace
} // namespace v38::ctl
