// The headset's voice and voice-effect panels on the real skin, driven by control name: each change
// reaches the (virtual) audio layer and the profile, and what the layer cannot do is disabled with a
// note.
#include "../settings/settings_panel_fixture.h"

#include "core/audio/process_audio_conf_lib.h"
#include "core/audio/virtual_audio_conf_lib.h"
#include "gui/headset/magic_control_ui.h"
#include "gui/headset/voice6533_control_ui.h"
#include "gui/ui/language_texts.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace v38 {
namespace {

// Fixture for the headset panels. It installs its own VirtualAudioConfLib as the process's audio
// layer, so each test starts with a fresh layer whose properties can be set beforehand or read
// back by flow and name.
class HeadsetPanelsTest : public SettingsPanelTest {
protected:
    void SetUp() override {
        // The virtual layer is set before the base fixture's setup runs and cleared only after its
        // teardown, so it is in place for everything the base fixture builds and tears down.
        setProcessAudioConfLib(audio);
        SettingsPanelTest::SetUp();
    }
    void TearDown() override {
        SettingsPanelTest::TearDown();
        // Reset to nullptr so a later test in the same process never reaches a layer owned by a
        // fixture that has been destroyed.
        setProcessAudioConfLib(nullptr);
    }

    // Opens the headset's page on the given feature through the base fixture. It then returns the
    // page's first child of type Panel, but only if that panel is visible. A panel that exists but
    // is hidden counts as not opened and yields nullptr.
    template <class Panel>
    Panel* openPanel(const char* feature) {
        if (!open(sim::Identity::Headset, kKindIndexHeadset, "headset", feature))
            return nullptr;
        auto* panel = page->findChild<Panel*>();
        return panel && panel->isVisible() ? panel : nullptr;
    }
    // nullptr when the page's device is not a CZelvixHS6533Device; callers dereference it without
    // checking.
    CZelvixHS6533Device* headset() { return dynamic_cast<CZelvixHS6533Device*>(page->device()); }

    std::string playback(const std::string& name) { return audio->property(AudioFlow::Playback, name); }
    // kAllChannels reads the property for the whole flow. The monitor volume check passes channel
    // 0 to read one channel.
    std::string recording(const std::string& name, int channel = kAllChannels) {
        return audio->property(AudioFlow::Recording, name, channel);
    }
    // One key click on a named control, then settle() so the job it queues has run before the
    // caller looks at the layer. The ASSERT only returns from this helper; the test goes on and
    // fails at its next check.
    void key(QWidget* panel, const QString& name, Qt::Key k) {
        QWidget* widget = control(panel, name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::keyClick(widget, k);
        settle();
    }

    // Shared with the process-wide setting for as long as the fixture lives; each test gets a new
    // instance.
    std::shared_ptr<VirtualAudioConfLib> audio = std::make_shared<VirtualAudioConfLib>();
};

TEST_F(HeadsetPanelsTest, VoicePanelChangesReachTheLayerAndTheProfile) {
    auto* panel = openPanel<CVoice6533ControlUI>("voice");
    ASSERT_NE(panel, nullptr);
    // Preset 5 turns the equaliser on and leaves band 4 at 0. A preset keeps the custom-curve
    // controls disabled.
    click(panel, "6533_eq_option_5");
    EXPECT_EQ(playback("Enable_EQ_GFX"), "1");
    EXPECT_EQ(playback("EQ_Slider4"), "0");
    EXPECT_FALSE(control(panel, "custom_eq_option_layout")->isEnabled());

    // A band moved by the keyboard makes the curve custom; the value label follows.
    key(panel, "6533_eq_hz_slider_3", Qt::Key_Up);
    // The control named slider_3 writes the property EQ_Slider4. One Key_Up step raises it from 0
    // to 1, which the value label shows as "+1".
    EXPECT_EQ(playback("EQ_Slider4"), "1");
    EXPECT_EQ(headset()->audioView().settings.eqType, kCustomEqType);
    // Option 13 is the custom entry; moving a band switches the selection to it.
    EXPECT_TRUE(control<QAbstractButton>(panel, "6533_eq_option_13")->isChecked());
    EXPECT_TRUE(control(panel, "custom_eq_option_layout")->isEnabled());
    EXPECT_EQ(control<QLabel>(panel, "6533_eq_hz_value_3")->text(), "+1");

    // Saved under a name, the curve is listed and selected; a second one with the same name is not.
    for (int round = 0; round < 2; ++round) {
        control<QLineEdit>(panel, "custom_eq_name_edit")->setText("Mine");
        click(panel, "hs_EQ_btn_save");
    }
    auto* curves = control<QComboBox>(panel, "custom_eq_name_combo");
    ASSERT_EQ(curves->count(), 1);
    EXPECT_EQ(curves->currentText(), "Mine");
    EXPECT_EQ(curves->itemData(0, Qt::ToolTipRole).toString(), "Mine");
    EXPECT_FALSE(control(panel, "hs_voice_status_label")->isHidden());
    EXPECT_EQ(headset()->profile().readHeadsetSystemSettings().eqType, kCustomEqType);
    // Deleting the only curve empties the list and returns the selection to preset 1.
    click(panel, "hs_EQ_btn_delete");
    EXPECT_EQ(curves->count(), 0);
    EXPECT_TRUE(control<QAbstractButton>(panel, "6533_eq_option_1")->isChecked());

    // Dragging writes nothing until the slider is let go.
    auto* mic = control<QSlider>(panel, "6533_MicIn_slider");
    // setSliderDown(true) stands for a drag in progress. The label follows position 35 at once,
    // but the layer and the profile are written only on release. The value is stored as 35/100
    // printed with six decimals, "0.350000".
    mic->setSliderDown(true);
    mic->setSliderPosition(35);
    settle();
    EXPECT_EQ(control<QLabel>(panel, "6533_MicIn_value")->text(), "35");
    EXPECT_NE(recording("VolumeScalarControl"), "0.350000");
    mic->setSliderDown(false);
    settle();
    EXPECT_EQ(recording("VolumeScalarControl"), "0.350000");
    EXPECT_EQ(headset()->profile().readHeadsetSystemSettings().micInValue, 35);

    // The click toggles, so the expected value depends on the starting state. A microphone that
    // was on becomes muted, so MuteControl reads "1"; one that was off reads "0".
    const bool micOn = control<QAbstractButton>(panel, "6533_MicIn_option")->isChecked();
    click(panel, "6533_MicIn_option");
    EXPECT_EQ(recording("MuteControl"), micOn ? "1" : "0");
    const bool monitorOn = control<QAbstractButton>(panel, "6533_MicMoniter_option")->isChecked();
    click(panel, "6533_MicMoniter_option");
    EXPECT_EQ(recording("AAMuteControl"), monitorOn ? "1" : "0");
    // Key_End moves the slider to its maximum, which channel 0 stores as "1.000000".
    key(panel, "6533_MicMoniter_slider", Qt::Key_End);
    EXPECT_EQ(recording("AAVolumeScalarControl", 0), "1.000000");

    // A change made elsewhere (another command on the queue) shows without touching the panel.
    page->jobs().post([hs = headset()] { hs->setMonitorVolume(20); });
    settle();
    EXPECT_EQ(control<QSlider>(panel, "6533_MicMoniter_slider")->value(), 20);
}

TEST_F(HeadsetPanelsTest, MagicPanelSwitchesTheEffectAndPicksAVoice) {
    auto* panel = openPanel<CMagicControlUI>("magic");
    ASSERT_NE(panel, nullptr);
    // Starts the effect from off, whatever the profile held, so the click below always switches it
    // on.
    if (control<QAbstractButton>(panel, "magic_enable_option")->isChecked())
        click(panel, "magic_enable_option");
    EXPECT_FALSE(control(panel, "magic_option_layout")->isEnabled());
    // The echo is set on before the effect is enabled, to show that enabling the voice effect
    // switches the echo off.
    audio->setProperty(AudioFlow::Recording, "Enable_MICECHO", "1");
    click(panel, "magic_enable_option");
    EXPECT_EQ(recording("Enable_MAGICVOICE"), "1");
    EXPECT_EQ(recording("Enable_MICECHO"), "0");
    EXPECT_TRUE(control(panel, "magic_option_layout")->isEnabled());
    click(panel, "magic_option_3");
    // The layer's selection is one less than the option number (option 3 gives "2"), while the
    // profile keeps the option number 3.
    EXPECT_EQ(recording("MagicVoice_Selection"), "2");
    EXPECT_EQ(headset()->profile().readHeadsetSystemSettings().magicType, 3);
    EXPECT_TRUE(control(panel, "magic_note")->isHidden());
}

TEST_F(HeadsetPanelsTest, ALayerThatDidNotStartDisablesBothPanelsWithOneNote) {
    // The layer fails to start. Each of the three voice groups is then disabled, and the voice
    // note shows the layer-wide text. The microphone's own note stays hidden, so only one note is
    // shown.
    audio->failInitialise(true);
    auto* voice = openPanel<CVoice6533ControlUI>("voice");
    ASSERT_NE(voice, nullptr);
    for (const char* group : {"hs_eq_group", "hs_mic_group", "hs_monitor_group"})
        EXPECT_FALSE(control(voice, group)->isEnabled()) << group;
    auto* note = control<QLabel>(voice, "hs_voice_note");
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), LanguageTexts::current().text("hs_audio_unavailable_note"));
    EXPECT_TRUE(control(voice, "hs_mic_note")->isHidden());

    // The magic page is reached through the binding's page switch rather than openPanel. Its panel
    // is then looked up directly.
    ASSERT_TRUE(binding->showPage(QStringLiteral("headset"), QStringLiteral("magic")));
    settle();
    auto* magic = page->findChild<CMagicControlUI*>();
    ASSERT_NE(magic, nullptr);
    EXPECT_FALSE(control(magic, "magic_group")->isEnabled());
    EXPECT_FALSE(control(magic, "magic_layer_note")->isHidden());
}

TEST_F(HeadsetPanelsTest, FeaturesTheLayerDoesNotOfferAreDisabledWithTheirOwnNotes) {
    // As on a sound card with a mixer only: no equaliser, and no voice-effect bit in the
    // microphone's feature list.
    audio->failProperty("Enable_EQ_GFX");
    // A feature list of all zeros leaves no voice-effect bit. Together with the failing equaliser
    // property, only these two features are missing while the layer itself starts.
    audio->setSupportFeature(AudioFlow::Recording, "0,0,0,0,0,0,0");
    auto* voice = openPanel<CVoice6533ControlUI>("voice");
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(control(voice, "hs_eq_group")->isEnabled());
    EXPECT_EQ(control<QLabel>(voice, "hs_eq_note")->text(),
              LanguageTexts::current().text("hs_eq_unsupported_note"));
    EXPECT_FALSE(control(voice, "hs_eq_note")->isHidden());
    // The layer did start, so the microphone group stays usable and the layer-wide note stays
    // hidden; only the equaliser shows its own note.
    EXPECT_TRUE(control(voice, "hs_mic_group")->isEnabled());
    EXPECT_TRUE(control(voice, "hs_voice_note")->isHidden());

    ASSERT_TRUE(binding->showPage(QStringLiteral("headset"), QStringLiteral("magic")));
    settle();
    auto* magic = page->findChild<CMagicControlUI*>();
    ASSERT_NE(magic, nullptr);
    // The voice-effect panel is disabled with its unsupported note, not the layer note shown when
    // the layer fails to start.
    EXPECT_FALSE(control(magic, "magic_group")->isEnabled());
    auto* note = control<QLabel>(magic, "magic_note");
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), LanguageTexts::current().text("hs_magic_unsupported_note"));
    EXPECT_TRUE(control(magic, "magic_layer_note")->isHidden());
}

} // namespace
} // namespace v38
