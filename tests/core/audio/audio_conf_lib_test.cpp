// The audio layer: the endpoint choice, the feature list, the virtual layer the tests and --simulate
// use, and the ALSA layer where no sound card of the headset is present.
#include "core/audio/alsa_audio_conf_lib.h"
#include "core/audio/virtual_audio_conf_lib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace v38 {
namespace {

// Endpoints as a library lists them.
class ListedEndpoints : public AudioConfLib {
public:
    // The endpoints that deviceCount and deviceById report, per flow; each test fills them
    // directly.
    std::vector<AudioEndpoint> playback, recording;

    int initialise() override { return 0; }
    int createDeviceList() override { return 0; }
    int deviceCount(AudioFlow flow) override {
        return static_cast<int>((flow == AudioFlow::Playback ? playback : recording).size());
    }
    bool deviceById(AudioFlow flow, int index, AudioEndpoint& endpoint) override {
        const auto& list = flow == AudioFlow::Playback ? playback : recording;
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            return false;
        endpoint = list[static_cast<size_t>(index)];
        return true;
    }
    // Property access always fails with 1; the tests use this class only through chooseEndpoints.
    int readProperty(const AudioEndpoint&, const std::string&, std::string&, std::optional<int>) override {
        return 1;
    }
    int writeProperty(const AudioEndpoint&, const std::string&, AudioValue, std::optional<int>) override {
        return 1;
    }
    std::string supportFeature(const AudioEndpoint&) override { return {}; }
};

// Builds an endpoint by id and type; it is active unless active is 0.
AudioEndpoint endpoint(uint32_t id, uint32_t type, uint32_t active = 1) {
    AudioEndpoint e;
    e.id = id;
    e.type = type;
    e.active = active;
    return e;
}

TEST(AudioEndpoints, PlaybackByTypePreferenceAndRecordingOnlyBesideAPlaybackEndpoint) {
    struct Case {
        std::vector<AudioEndpoint> playback;
        std::optional<uint32_t> chosen;
    };
    // The cases rank playback types as 1, then 12, then 7, then 4. With types 4, 1 and 12 present,
    // type 1 (id 2) wins; with 4, 7, an inactive 1 and 12, type 12 (id 4) wins. Type 3 alone
    // beside an inactive 4 gives none.
    const Case cases[] = {
        {{endpoint(1, 4), endpoint(2, 7), endpoint(3, 1, 0), endpoint(4, 12)},
         4}, // inactive speakers skipped
        {{endpoint(1, 4), endpoint(2, 1), endpoint(3, 12)}, 2},
        {{endpoint(1, 4), endpoint(2, 7)}, 2},
        {{endpoint(1, 4)}, 1},
        {{endpoint(1, 3), endpoint(2, 4, 0)}, std::nullopt},
    };
    for (const Case& c : cases) {
        ListedEndpoints library;
        library.playback = c.playback;
        // Every case offers the microphone type beside type 5, and id 10 must be chosen whatever
        // the playback list holds.
        library.recording = {endpoint(9, 5), endpoint(10, kEndpointMicrophone)};
        const ChosenEndpoints chosen = chooseEndpoints(library);
        ASSERT_EQ(chosen.playback.has_value(), c.chosen.has_value());
        if (c.chosen) {
            EXPECT_EQ(chosen.playback->id, *c.chosen);
        }
        ASSERT_TRUE(chosen.recording);
        EXPECT_EQ(chosen.recording->id, 10u);
    }
    ListedEndpoints none;
    none.recording = {endpoint(10, kEndpointMicrophone)};
    EXPECT_FALSE(chooseEndpoints(none).recording) << "no playback endpoint: nothing is chosen";
}

TEST(AudioEndpoints, FeatureListTakesItemsZeroFourAndSix) {
    std::array<uint32_t, 3> words{7, 7, 7};
    // Items are numbered from zero: in "131072,1,2,3,4,5,6,7", item 0 is 131072, item 4 is 4 and
    // item 6 is 6.
    EXPECT_TRUE(parseSupportFeature("131072,1,2,3,4,5,6,7", words));
    EXPECT_EQ(words, (std::array<uint32_t, 3>{131072, 4, 6}));
    // Empty text, too few items, a non-number, an empty item and a number beyond 32 bits are each
    // refused, and words must keep its 7s.
    for (const char* bad : {"", "1,2,3,4,5,6", "1,2,3,x,5,6,7", "1,,3,4,5,6,7", "1,2,3,4,5,6,99999999999"}) {
        words = {7, 7, 7};
        EXPECT_FALSE(parseSupportFeature(bad, words)) << bad;
        EXPECT_EQ(words, (std::array<uint32_t, 3>{7, 7, 7})) << bad;
    }
}

TEST(VirtualAudio, KeepsWrittenPropertiesPerEndpointAndChannelAndFailsWhereAsked) {
    VirtualAudioConfLib library;
    AudioEndpoint mic;
    EXPECT_FALSE(library.deviceById(AudioFlow::Recording, 0, mic)) << "no list before initialising";
    ASSERT_EQ(library.initialise(), 0);
    ASSERT_EQ(library.createDeviceList(), 0);
    const ChosenEndpoints chosen = chooseEndpoints(library);
    ASSERT_TRUE(chosen.playback && chosen.recording);
    std::array<uint32_t, 3> words{};
    ASSERT_TRUE(parseSupportFeature(library.supportFeature(*chosen.recording), words));
    EXPECT_NE(words[0] & kFeatureMagicVoice, 0u);

    // A float written on channel 0 reads back as six-decimal text, and only on that channel.
    EXPECT_EQ(library.writeProperty(*chosen.recording, "AAVolumeScalarControl", 0.25f, 0), 0);
    EXPECT_EQ(library.writeProperty(*chosen.playback, "EQ_Slider3", int32_t{-4}), 0);
    std::string text;
    EXPECT_EQ(library.readProperty(*chosen.recording, "AAVolumeScalarControl", text, 0), 0);
    EXPECT_EQ(text, "0.250000");
    EXPECT_NE(library.readProperty(*chosen.recording, "AAVolumeScalarControl", text, 1), 0)
        << "other channel";
    // property reads the stored text by flow and name, without an endpoint or channel.
    EXPECT_EQ(library.property(AudioFlow::Playback, "EQ_Slider3"), "-4");

    // From here on, writes of that name fail, yet the attempt still appears in the call log.
    library.failProperty("MuteControl");
    EXPECT_NE(library.writeProperty(*chosen.recording, "MuteControl", int32_t{1}), 0);
    EXPECT_EQ(library.callLog().back(), "write 2 MuteControl -1 1");

    VirtualAudioConfLib broken;
    // A failing initialise leaves no device list, so chooseEndpoints finds nothing.
    broken.failInitialise(true);
    EXPECT_NE(broken.initialise(), 0);
    EXPECT_NE(broken.createDeviceList(), 0);
    EXPECT_FALSE(chooseEndpoints(broken).playback);
}

class AlsaAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named by the run's random seed and the test's name, so repeated or
        // parallel runs each get their own folder. Any leftover folder is removed first.
        root = std::filesystem::temp_directory_path() /
               ("v38-asound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        // Card 0 carries another product's identity, so each test starts with one card that must
        // not match.
        writeCard(0, "046d:0a44");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Creates cardN/usbid holding the text, the layout that findUsbSoundCard reads under root.
    void writeCard(int card, const std::string& usbid) {
        std::filesystem::create_directories(root / ("card" + std::to_string(card)));
        std::ofstream(root / ("card" + std::to_string(card)) / "usbid") << usbid << "\n";
    }
    std::filesystem::path root;
};

TEST_F(AlsaAudio, FindsTheCardByItsUsbIdentity) {
    writeCard(3, "320F:5089");
    // Card 3 holds "320F:5089" in upper case. With product 5090, or with a missing root, the
    // result is -1.
    EXPECT_EQ(findUsbSoundCard({root.string(), 0x320F, 0x5089}), 3);
    EXPECT_EQ(findUsbSoundCard({root.string(), 0x320F, 0x5090}), -1);
    EXPECT_EQ(findUsbSoundCard({(root / "missing").string(), 0x046D, 0x0A44}), -1);
}

// Without the headset's card, or with a card the mixer cannot open, the layer says so and every call
// fails cleanly: the headset then treats the audio layer as unavailable.
TEST_F(AlsaAudio, FailsCleanlyWithoutTheHeadsetsCard) {
    // Only card 0, with another identity, is present.
    AlsaAudioConfLib absent({root.string(), 0x320F, 0x5089});
    EXPECT_NE(absent.initialise(), 0);
    EXPECT_FALSE(absent.lastError().empty());

    writeCard(31, "320f:5089"); // no such ALSA card on any machine running the tests
    // Card 31 holds the identity in lower case, so it is found. The failure comes from opening it,
    // as the error's "hw:31" shows.
    AlsaAudioConfLib unopenable({root.string(), 0x320F, 0x5089});
    EXPECT_NE(unopenable.initialise(), 0);
    EXPECT_NE(unopenable.lastError().find("hw:31"), std::string::npos) << unopenable.lastError();
    // After the failed initialise, each later call fails, counts zero or returns an empty feature
    // list.
    EXPECT_NE(unopenable.createDeviceList(), 0);
    EXPECT_EQ(unopenable.deviceCount(AudioFlow::Playback), 0);
    std::string text;
    AudioEndpoint mic;
    mic.id = 2;
    EXPECT_NE(unopenable.readProperty(mic, "VolumeScalarControl", text, kAllChannels), 0);
    EXPECT_NE(unopenable.writeProperty(mic, "MuteControl", int32_t{1}), 0);
    EXPECT_EQ(unopenable.supportFeature(mic), "");
}

} // namespace
} // namespace v38
