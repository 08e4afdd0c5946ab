// The headset object's audio settings against the virtual audio layer: what each operation writes
// to the layer and keeps in the profile, and how it behaves when the layer refuses or is missing.
#include "core/audio/virtual_audio_conf_lib.h"
#include "core/devices/headset/zelvix_hs6533_device.h"
#include "core/platform/temp_folder.h"
#include "fakes/scripted_hid_backend.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace v38 {
namespace {

// Every headset made by one test shares the same virtual audio layer, HID backend and temporary
// home. A second object therefore sees the profile and layer state the first one left behind.
class HeadsetAudioSettings : public ::testing::Test {
protected:
    std::shared_ptr<VirtualAudioConfLib> audio = std::make_shared<VirtualAudioConfLib>();
    std::shared_ptr<test::ScriptedHidBackend> backend = std::make_shared<test::ScriptedHidBackend>();
    test::TempFolder home;

    // A headset object on its profile, its audio started, its link closed.
    std::unique_ptr<CZelvixHS6533Device> makeHeadset() {
        // The setup comes from the headset row of the interface table, with user data under the
        // temporary folder and default data from the source tree.
        DeviceSetup setup = deviceSetupOf(kKindIndexHeadset, SupportedInterfaceTable()[kRowHeadset]);
        setup.backend = backend;
        setup.audio = audio;
        setup.folders = {home.path() + "data", V38_SOURCE_DIR "/"};
        setup.currentProfileName = "profile1";
        auto headset = std::make_unique<CZelvixHS6533Device>(std::move(setup));
        // The profile is committed and reloaded before startAudio, so the audio start works from
        // the loaded profile settings.
        headset->commitAndReloadProfile();
        headset->startAudio();
        return headset;
    }

    std::string playback(const std::string& name) { return audio->property(AudioFlow::Playback, name); }
    // kAllChannels reads the property without picking a channel; the monitor volume is read on
    // channel 0 instead.
    std::string recording(const std::string& name, int channel = kAllChannels) {
        return audio->property(AudioFlow::Recording, name, channel);
    }
    // The layer names its sliders from EQ_Slider1 to EQ_Slider10 while EqBands counts from zero,
    // so band 3 is EQ_Slider4.
    std::vector<std::string> bandTexts() {
        std::vector<std::string> texts;
        for (int b = 1; b <= 10; ++b)
            texts.push_back(playback("EQ_Slider" + std::to_string(b)));
        return texts;
    }
    // Bands as the decimal text the layer stores, for comparing with bandTexts().
    static std::vector<std::string> texts(const EqBands& bands) {
        std::vector<std::string> out;
        for (int32_t b : bands)
            out.push_back(std::to_string(b));
        return out;
    }
};

TEST_F(HeadsetAudioSettings, PresetsWriteTheirBandsAndAChangedBandMakesTheCurveCustom) {
    auto headset = makeHeadset();
    // A return of 1 means success; preset 5 enables the equaliser with all ten sliders at "0".
    ASSERT_EQ(headset->selectEqualiser(5), 1);
    EXPECT_EQ(playback("Enable_EQ_GFX"), "1");
    EXPECT_EQ(bandTexts(), std::vector<std::string>(10, "0"));

    ASSERT_EQ(headset->selectEqualiser(2), 1);
    EXPECT_EQ(bandTexts(), texts(presetBands(2)));
    // Changing one band of a preset switches the type to custom, and selectedCurve -1 shows that
    // no saved curve is selected.
    ASSERT_EQ(headset->setBand(3, 9), 1);
    const HeadsetAudioView view = headset->audioView();
    EXPECT_EQ(view.settings.eqType, kCustomEqType);
    EXPECT_EQ(view.selectedCurve, -1);
    EXPECT_EQ(playback("EQ_Slider4"), "9");

    // The changed bands survive a new object until they are saved under a name.
    auto again = makeHeadset();
    EXPECT_EQ(again->audioView().bands[3], 9);
    ASSERT_EQ(again->saveCustomEqualiser("Mine"), 1);
    // "mine" returns 0 because it matches "Mine" when case is ignored, and only one name is kept.
    EXPECT_EQ(again->saveCustomEqualiser("mine"), 0);
    EXPECT_EQ(again->audioView().curveNames, (std::vector<std::string>{"Mine"}));
    // Preset numbers 0 and 14 are rejected, while 2 and 5 above were accepted.
    EXPECT_EQ(headset->selectEqualiser(0), kHeadsetBadArgument);
    EXPECT_EQ(headset->selectEqualiser(14), kHeadsetBadArgument);
}

TEST_F(HeadsetAudioSettings, DeletingTheLastCurveAppliesPresetOne) {
    auto headset = makeHeadset();
    // Band 0 set to 12 is saved as "Only", and selecting that curve writes "12" to EQ_Slider1.
    ASSERT_EQ(headset->setBand(0, 12), 1);
    ASSERT_EQ(headset->saveCustomEqualiser("Only"), 1);
    ASSERT_EQ(headset->selectCustomEqualiser(0), 1);
    ASSERT_EQ(playback("EQ_Slider1"), "12");

    // Deleting the only curve falls back to preset 1: the layer gets its bands with the equaliser
    // on, and the profile keeps type 1, as the reloaded object shows.
    ASSERT_EQ(headset->deleteCustomEqualiser(0), 1);
    EXPECT_EQ(playback("Enable_EQ_GFX"), "1");
    EXPECT_EQ(bandTexts(), texts(presetBands(1)));
    auto again = makeHeadset();
    const HeadsetAudioView view = again->audioView();
    EXPECT_EQ(view.settings.eqType, 1);
    EXPECT_TRUE(view.curveNames.empty());
    EXPECT_EQ(view.bands, presetBands(1));
    // With no curves left, deleting index 0 again is a bad argument.
    EXPECT_EQ(headset->deleteCustomEqualiser(0), kHeadsetBadArgument);
}

TEST_F(HeadsetAudioSettings, DeletingACurveKeepsTheOthersWithTheirOwnBands) {
    auto headset = makeHeadset();
    // Three curves c0, c1 and c2 get band 0 values 1, 2 and 3. Deleting c1 must leave c2 at index
    // 1 with band 0 still 3.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(headset->setBand(0, i + 1), 1);
        ASSERT_EQ(headset->saveCustomEqualiser("c" + std::to_string(i)), 1);
    }
    ASSERT_EQ(headset->deleteCustomEqualiser(1), 1);
    auto again = makeHeadset();
    ASSERT_EQ(again->audioView().curveNames, (std::vector<std::string>{"c0", "c2"}));
    ASSERT_EQ(again->selectCustomEqualiser(1), 1);
    EXPECT_EQ(again->audioView().bands[0], 3);
}

TEST_F(HeadsetAudioSettings, VolumesAndSwitchesAreStoredOnlyWhenTheLayerTakesThem) {
    auto headset = makeHeadset();
    ASSERT_EQ(headset->setMicVolume(35), 1);
    // 35 percent is written as the scalar 0.35 in six-decimal text, and the profile keeps 35; 101
    // is above the range and rejected.
    EXPECT_EQ(recording("VolumeScalarControl"), "0.350000");
    EXPECT_EQ(headset->audioView().settings.micInValue, 35);
    EXPECT_EQ(headset->setMicVolume(101), kHeadsetBadArgument);

    // The monitor volume is written and read back on one channel.
    ASSERT_EQ(headset->setMonitorVolume(60), 1);
    EXPECT_EQ(recording("AAVolumeScalarControl", 0), "0.600000");
    // The layer is changed behind the headset to 0.25, and a separate HeadsetAudio reading it back
    // reports 25 percent.
    audio->setProperty(AudioFlow::Recording, "AAVolumeScalarControl", "0.25", 0);
    HeadsetSystemSettings settings{};
    EqBands bands{};
    HeadsetAudio reader(audio);
    reader.start(settings, bands);
    reader.readState(settings, bands);
    EXPECT_EQ(settings.micMonitorValue, 25);

    // With MuteControl refused, the call returns kAudioRefused, the profile keeps micInSelect at
    // 1, and the Microphone feature is marked Unsupported.
    audio->failProperty("MuteControl");
    EXPECT_EQ(headset->setMicEnabled(false), kAudioRefused);
    EXPECT_EQ(headset->audioView().settings.micInSelect, 1);
    EXPECT_EQ(headset->audioView().features[static_cast<size_t>(AudioFeature::Microphone)],
              AudioFeatureState::Unsupported);
}

TEST_F(HeadsetAudioSettings, TheVoiceEffectTurnsTheEchoOffOnlyWhenSwitchedOn) {
    auto headset = makeHeadset();
    // The echo starts on, so the test can show that disabling the voice effect leaves it alone and
    // only enabling it writes 0.
    audio->setProperty(AudioFlow::Recording, "Enable_MICECHO", "1");
    ASSERT_EQ(headset->setMagicEnabled(false), 1);
    EXPECT_EQ(recording("Enable_MICECHO"), "1");
    ASSERT_EQ(headset->setMagicEnabled(true), 1);
    EXPECT_EQ(recording("Enable_MAGICVOICE"), "1");
    EXPECT_EQ(recording("Enable_MICECHO"), "0");
    // Magic voice 3 is written as selection "2", one less than the stored type; 5 is rejected, and
    // a new object reads type 3 from the profile.
    ASSERT_EQ(headset->selectMagicVoice(3), 1);
    EXPECT_EQ(recording("MagicVoice_Selection"), "2");
    EXPECT_EQ(headset->selectMagicVoice(5), kHeadsetBadArgument);
    EXPECT_EQ(makeHeadset()->audioView().settings.magicType, 3);
}

TEST_F(HeadsetAudioSettings, ALayerThatFailsToInitialiseIsNeverUsed) {
    // The layer fails to initialise, so the view reports it unavailable with the layer's message.
    audio->failInitialise(true);
    auto headset = makeHeadset();
    HeadsetAudioView view = headset->audioView();
    EXPECT_FALSE(view.available);
    EXPECT_EQ(view.startupMessage, "ConfLibInit called failed!");
    // Clearing the log first lets the empty log prove that no later call reached the layer.
    audio->clearCallLog();
    EXPECT_EQ(headset->setMicVolume(40), kAudioUnavailable);
    EXPECT_EQ(headset->selectEqualiser(3), kAudioUnavailable);
    EXPECT_EQ(headset->applyAudioFromProfile(), kAudioUnavailable);
    EXPECT_TRUE(audio->callLog().empty());
    view = headset->audioView();
    // The mic value stays 80, so the refused 40 was never stored.
    EXPECT_EQ(view.settings.micInValue, 80);
    // Features of a layer that never started read Unavailable, not Unsupported.
    EXPECT_EQ(view.features[static_cast<size_t>(AudioFeature::Equaliser)], AudioFeatureState::Unavailable);
}

TEST_F(HeadsetAudioSettings, ProfileValuesAreBroughtIntoRange) {
    {
        auto headset = makeHeadset();
        HeadsetSystemSettings s = headset->profile().readHeadsetSystemSettings();
        s.micInValue = 500;
        s.micMonitorValue = -4;
        s.magicType = 9;
        s.eqType = 3;
        headset->profile().writeHeadsetSystemSettings(s);
        EqBands loud;
        loud.fill(99);
        headset->profile().writeEqBands(3, loud);
        headset->profile().save();
    }
    auto headset = makeHeadset();
    const HeadsetAudioView view = headset->audioView();
    // 500 becomes 100, -4 becomes 0 and magic type 9 becomes 4. The bands stored for type 3 come
    // back clamped as clampedBands would give them.
    EXPECT_EQ(view.settings.micInValue, 100);
    EXPECT_EQ(view.settings.micMonitorValue, 0);
    EXPECT_EQ(view.settings.magicType, 4);
    EXPECT_EQ(view.bands, clampedBands(std::vector<int32_t>(10, 99)));
}

} // namespace
} // namespace v38
