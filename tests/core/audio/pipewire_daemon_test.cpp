// The equaliser against a real PipeWire daemon that the test starts on a private runtime folder, with
// a null sink standing in for the headset's. Skipped where PipeWire is not installed.
#include "core/audio/pipewire_equaliser.h"
#include "core/audio/pipewire_session.h"
#include "core/platform/temp_folder.h"
#include "core/profiles/json_file.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace v38 {
namespace {

using namespace std::chrono_literals;

// A private daemon with a dummy driver and one null stereo sink, test_headset_sink. The sink
// carries alsa.card = 5, the same number the tests pass first to each equaliser, and the chain is
// expected to target that sink.
constexpr const char* kDaemonConfig =
    R"(context.properties = { core.daemon = true core.name = pipewire-0 log.level = 0 }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-access args = { access.legacy = true } }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
]
context.objects = [
    { factory = spa-node-factory args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 } }
    { factory = adapter args = { factory.name = support.null-audio-sink node.name = "test_headset_sink"
        media.class = Audio/Sink audio.position = [ FL FR ] alsa.card = 5 } }
]
)";

bool onPath(const char* tool) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // Splits PATH on ':' and tests each folder for an executable tool. The loop runs through start
    // == size, so a trailing empty entry is tried too: "/usr/bin:" checks "/usr/bin/pipewire" and
    // then "/pipewire".
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (::access((folders.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

class PipeWireDaemon : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test needs all three programs; if any is missing, the test is skipped rather than
        // failed.
        if (!onPath("pipewire") || !onPath("pw-dump") || !onPath("pw-cli"))
            GTEST_SKIP() << "PipeWire is not installed (scripts/setup installs it)";
        // The caller's runtime folder is saved so TearDown can put it back. Pointing it at the
        // temporary folder keeps the daemon and every client of this test away from a user's
        // session, and clearing PIPEWIRE_REMOTE keeps any other remote name from being used.
        saved_ = std::getenv("PIPEWIRE_RUNTIME_DIR") ? std::getenv("PIPEWIRE_RUNTIME_DIR") : "";
        ::setenv("PIPEWIRE_RUNTIME_DIR", folder_.path().c_str(), 1);
        ::unsetenv("PIPEWIRE_REMOTE");
        test::writeText(folder_.file("daemon.conf"), kDaemonConfig);
        // A positive value means the daemon started; TearDown stops it only in that case.
        daemon_ = session_.startChain(folder_.file("daemon.conf"));
        ASSERT_GT(daemon_, 0);
        std::string json;
        // The first successful dump is the sign that the daemon is ready.
        ASSERT_TRUE(waitFor([&] { return session_.dump(json) == PipeWireStatus::Ok; }))
            << "the private daemon did not answer";
    }
    void TearDown() override {
        if (daemon_ > 0) {
            EXPECT_TRUE(session_.stopChain(daemon_, folder_.file("daemon.conf")));
        }
        if (!saved_.empty())
            ::setenv("PIPEWIRE_RUNTIME_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("PIPEWIRE_RUNTIME_DIR");
    }

    // Polls until done() holds, for a few seconds at most.
    template <typename Done>
    bool waitFor(Done done) {
        // Waits four seconds at most, polling every 20 ms; a cancelled pause ends the wait with
        // false.
        const auto deadline = std::chrono::steady_clock::now() + 4s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || !session_.pause(20ms))
                return false;
        }
        return true;
    }

    // The chain in the daemon now: false when it is not there.
    bool chain(std::array<int32_t, kEqBandCount>& bands, std::string& target) {
        std::string text;
        Json::Value dump;
        // Returns false when the dump fails, the text is not JSON, or no equaliser chain is found
        // in it.
        return session_.dump(text) == PipeWireStatus::Ok && parseJsonText(text, dump) &&
               findEqualiserChain(dump, bands, target);
    }

    test::TempFolder folder_;
    ProcessPipeWireSession session_;
    int daemon_ = -1;
    std::string saved_;
};

TEST_F(PipeWireDaemon, EqualiserIsCreatedUpdatedLiveAndRemoved) {
    const std::string state = folder_.file("state");
    // The equaliser keeps its state, such as equaliser.pid, in this folder.
    ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
    const std::array<int32_t, kEqBandCount> preset = {7, 11, 2, -3, -1, 4, 9, 12, 9, 5};
    std::array<int32_t, kEqBandCount> bands{};
    std::string target;
    {
        PipeWireEqualiser equaliser(std::make_unique<ProcessPipeWireSession>(), state, {5, 0, 0});
        for (size_t b = 0; b < kEqBandCount; ++b) {
            // Bands are set while disabled, before any chain exists, and all of them must appear
            // once the chain is created.
            ASSERT_EQ(equaliser.setBand(static_cast<int>(b), preset[b]), PipeWireEqualiser::kApplied);
        }
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(equaliser.setEnabled(true), PipeWireEqualiser::kApplied) << equaliser.reason();
        const auto up = std::chrono::steady_clock::now();
        ASSERT_TRUE(chain(bands, target));
        EXPECT_EQ(bands, preset);
        EXPECT_EQ(target, "test_headset_sink");

        // A change made while enabled goes into the running chain; the wait below is needed
        // because the daemon applies it later.
        ASSERT_EQ(equaliser.setBand(7, -20), PipeWireEqualiser::kApplied) << equaliser.reason();
        const auto updated = std::chrono::steady_clock::now();
        std::array<int32_t, kEqBandCount> expected = preset;
        expected[7] = -20;
        // The daemon applies the new control value asynchronously; the chain is the same one.
        EXPECT_TRUE(waitFor([&] { return chain(bands, target) && bands == expected; }));
        // Timings are printed, not checked.
        std::cout << "[ measured ] chain up in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(up - started).count()
                  << " ms, one band changed in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(updated - up).count() << " ms\n";

        ASSERT_EQ(equaliser.setEnabled(false), PipeWireEqualiser::kApplied);
        // Disabling removes the chain and the pid file at once, without waiting.
        EXPECT_FALSE(chain(bands, target));
        EXPECT_FALSE(std::filesystem::exists(state + "/equaliser.pid"));

        // On again, then the end of the owner takes it away.
        ASSERT_EQ(equaliser.setEnabled(true), PipeWireEqualiser::kApplied) << equaliser.reason();
        ASSERT_TRUE(chain(bands, target));
        EXPECT_EQ(bands, expected);
    }
    // The equaliser was destroyed at the brace above without being kept, so its chain is gone.
    EXPECT_FALSE(chain(bands, target));
}

TEST_F(PipeWireDaemon, ChainLeftByAnEarlierRunIsTakenOver) {
    const std::string state = folder_.file("state");
    ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
    {
        PipeWireEqualiser first(std::make_unique<ProcessPipeWireSession>(), state, {5, 0, 0});
        // Kept at exit, the chain outlives first, as the next assertion checks.
        first.setKeptAtExit(true);
        ASSERT_EQ(first.setBand(0, 10), PipeWireEqualiser::kApplied);
        ASSERT_EQ(first.setEnabled(true), PipeWireEqualiser::kApplied) << first.reason();
    }
    std::array<int32_t, kEqBandCount> bands{};
    std::string target;
    ASSERT_TRUE(chain(bands, target)) << "a kept chain outlives its owner";
    // A new equaliser on the same state folder finds the chain that first left: it is on, with
    // band 0 at 10, and the new equaliser can remove it.
    PipeWireEqualiser second(std::make_unique<ProcessPipeWireSession>(), state, {5, 0, 0});
    bool on = false;
    int32_t value = 0;
    ASSERT_EQ(second.readEnabled(on), PipeWireEqualiser::kApplied) << second.reason();
    EXPECT_TRUE(on);
    ASSERT_EQ(second.readBand(0, value), PipeWireEqualiser::kApplied);
    EXPECT_EQ(value, 10);
    ASSERT_EQ(second.setEnabled(false), PipeWireEqualiser::kApplied);
    EXPECT_FALSE(chain(bands, target));
}

// The window's close cancels a wait in progress on a device's worker, and every later one.
TEST(PipeWireSessionCancel, EndsWaitsInProgressAndLater) {
    ProcessPipeWireSession session(10s);
    const auto started = std::chrono::steady_clock::now();
    bool paused = true;
    // The worker may start its pause before or after cancel. Either way it must end early with
    // false, since cancel also ends waits that begin later.
    std::thread worker([&] { paused = session.pause(10s); });
    session.cancel();
    worker.join();
    EXPECT_FALSE(paused);
    EXPECT_FALSE(session.pause(10s));
    std::string json;
    // A cancelled session refuses dumps too.
    EXPECT_NE(session.dump(json), PipeWireStatus::Ok);
    // Far below the 10 s waits, so neither wait ran its full course.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

// Runs with or without PipeWire installed: an empty runtime folder has no daemon.
TEST(PipeWireAbsent, EqualiserIsNotAppliedAndSaysWhy) {
    test::TempFolder folder;
    const char* saved = std::getenv("PIPEWIRE_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    ::setenv("PIPEWIRE_RUNTIME_DIR", folder.path().c_str(), 1);
    PipeWireEqualiser equaliser(std::make_unique<ProcessPipeWireSession>(), folder.path(), {5, 0, 0});
    EXPECT_EQ(equaliser.setEnabled(true), PipeWireEqualiser::kUnavailable);
    // Either reason is accepted; which one appears depends on whether the tools are installed.
    EXPECT_TRUE(equaliser.reason() == "no PipeWire daemon answers" ||
                equaliser.reason() == "the PipeWire tools are not installed")
        << equaliser.reason();
    bool on = false;
    EXPECT_EQ(equaliser.readEnabled(on), PipeWireEqualiser::kUnavailable);
    // Restores the caller's runtime folder, or unsets it if it was unset.
    if (saved)
        ::setenv("PIPEWIRE_RUNTIME_DIR", restore.c_str(), 1);
    else
        ::unsetenv("PIPEWIRE_RUNTIME_DIR");
}

} // namespace
} // namespace v38
