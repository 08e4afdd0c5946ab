// The view the headset's audio panels show: which features they offer, and that the headset object
// publishes its state after each change so that no panel has to read the object itself.
#include "core/audio/virtual_audio_conf_lib.h"
#include "core/devices/headset/headset_panel_state.h"
#include "core/devices/headset/zelvix_hs6533_device.h"
#include "core/platform/temp_folder.h"
#include "fakes/scripted_hid_backend.h"

#include <gtest/gtest.h>

#include <string>

namespace v38 {
namespace {

// Each case sets only the MagicVoice state and keeps every other feature Applied, so the offer
// depends on that one state and on the layer flags.
TEST(HeadsetPanelState, FeaturesAreOfferedUnlessTheLayerIsAwayOrRefusedThem) {
    using S = AudioFeatureState;
    // A layer not yet started still offers the feature with no note. A started but unavailable
    // layer blocks it with the layer-wide note. Unsupported or Unavailable on a working layer
    // blocks it with the feature's own note. Unknown and Applied stay usable.
    const struct {
        bool started, available;
        S state;
        bool usable, wholeLayer;
        std::string note;
    } cases[] = {
        {false, false, S::Unavailable, true, false, ""}, // nothing asked yet
        {true, false, S::Unavailable, false, true, "hs_audio_unavailable_note"},
        {true, true, S::Unknown, true, false, ""},
        {true, true, S::Applied, true, false, ""},
        {true, true, S::Unsupported, false, false, "hs_magic_unsupported_note"},
        {true, true, S::Unavailable, false, false, "hs_magic_unsupported_note"},
    };
    for (const auto& c : cases) {
        HeadsetAudioView view;
        view.started = c.started;
        view.available = c.available;
        view.features.fill(S::Applied);
        view.features[static_cast<size_t>(AudioFeature::MagicVoice)] = c.state;
        const AudioFeatureOffer offer = audioFeatureOffer(view, AudioFeature::MagicVoice);
        EXPECT_EQ(offer.usable, c.usable) << audioFeatureStateName(c.state);
        EXPECT_EQ(offer.wholeLayer, c.wholeLayer) << audioFeatureStateName(c.state);
        EXPECT_EQ(offer.noteId, c.note) << audioFeatureStateName(c.state);
    }
}

// Keeps a copy of every view it is handed, so tests can count publications and inspect the latest
// one.
class Recorder : public HeadsetPanelListener {
public:
    void headsetPanelChanged(const HeadsetPanelState& state) override { views.push_back(state.view()); }
    std::vector<HeadsetAudioView> views;
};

// Each headset gets its own scripted backend but shares the audio layer, so a test can make the
// layer refuse properties.
class HeadsetPanelPublishing : public ::testing::Test {
protected:
    std::shared_ptr<VirtualAudioConfLib> audio = std::make_shared<VirtualAudioConfLib>();
    test::TempFolder home;

    std::unique_ptr<CZelvixHS6533Device> makeHeadset() {
        DeviceSetup setup = deviceSetupOf(kKindIndexHeadset, SupportedInterfaceTable()[kRowHeadset]);
        setup.backend = std::make_shared<test::ScriptedHidBackend>();
        setup.audio = audio;
        setup.folders = {home.path() + "data", V38_SOURCE_DIR "/"};
        setup.currentProfileName = "profile1";
        auto headset = std::make_unique<CZelvixHS6533Device>(std::move(setup));
        headset->commitAndReloadProfile();
        headset->startAudio();
        return headset;
    }
};

TEST_F(HeadsetPanelPublishing, EveryChangeAndProfileReloadReachesBothPanels) {
    auto headset = makeHeadset();
    Recorder voice, magic;
    // One listener on each panel part, so publications to the two parts can be counted apart.
    headset->audioPanel().setListener(HeadsetPanelPart::Voice, &voice);
    headset->audioPanel().setListener(HeadsetPanelPart::Magic, &magic);

    ASSERT_EQ(headset->setMicVolume(35), 1);
    // One mic volume change publishes exactly once to each part, including the magic part, which
    // receives the whole view too.
    ASSERT_EQ(voice.views.size(), 1u);
    EXPECT_EQ(voice.views.back().settings.micInValue, 35);
    EXPECT_EQ(magic.views.size(), 1u);

    // A refused write is published too: the panel learns the feature is not there.
    audio->failProperty("Enable_MAGICVOICE");
    EXPECT_EQ(headset->setMagicEnabled(true), kAudioRefused);
    EXPECT_EQ(magic.views.back().features[static_cast<size_t>(AudioFeature::MagicVoice)],
              AudioFeatureState::Unsupported);

    // Another profile's settings (here: the file changed behind the object) show after the reload.
    HeadsetSystemSettings s = headset->profile().readHeadsetSystemSettings();
    s.micMonitorValue = 12;
    headset->profile().writeHeadsetSystemSettings(s);
    headset->profile().save();
    headset->applySelectedProfile();
    EXPECT_EQ(voice.views.back().settings.micMonitorValue, 12);
    EXPECT_EQ(headset->audioPanel().view().settings.micMonitorValue, 12);

    // A null listener detaches the voice part, so the later magic voice change reaches only the
    // magic part.
    headset->audioPanel().setListener(HeadsetPanelPart::Voice, nullptr);
    const size_t seen = voice.views.size();
    ASSERT_EQ(headset->selectMagicVoice(2), 1);
    EXPECT_EQ(voice.views.size(), seen);
    EXPECT_EQ(magic.views.back().settings.magicType, 2);
}

} // namespace
} // namespace v38
