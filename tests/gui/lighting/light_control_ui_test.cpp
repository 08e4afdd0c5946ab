// The lighting panel on the real skin, driven by control names against virtual devices: what the
// person chooses reaches the device's mode record and per-key colours.
#include "gui/app/main_wnd_fixture.h"

#include "core/devices/device_job_queue.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/light_setting_change.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/lighting/light_tables.h"
#include "core/lighting/mouse_light_names.h"
#include "gui/devices/device_key_button_ui.h"
#include "gui/devices/device_list_binding.h"
#include "gui/devices/device_page.h"
#include "gui/devices/select_panel_ui.h"
#include "gui/lighting/light_control_ui.h"
#include "sim/virtual_hid_backend.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <cstdlib>

namespace v38 {
namespace {

// Upper bound for each poll on device listing, layout reads and the panel's pending jobs.
constexpr int kWaitMs = 10000;

// Fixture with a window on its own temporary data home and a virtual HID backend. Tests plug
// virtual devices, drive the lighting panel through the window's notifications, and read the
// device's memory through the firmware model.
class LightControlTest : public MainWndTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Set before the base setup so the window created there uses the temporary home.
        setenv("V38_DATA_HOME", home.path().toUtf8().constData(), 1);
        MainWndTest::SetUp();
        useOwnDefaultData();
        backend = std::make_shared<sim::VirtualHidBackend>();
        binding = std::make_unique<DeviceListBinding>(*window, backend);
        createAndInit();
    }
    void TearDown() override {
        // The binding is built on *window, so it goes before the base teardown destroys the
        // window.
        binding.reset();
        MainWndTest::TearDown();
        unsetenv("V38_DATA_HOME");
        unsetenv("V38_RESOURCE_DIR");
    }

    // Plugs the device and waits for its page; the panel of that page.
    CLightControlUI* plug(sim::Identity identity, DeviceKindIndex kind) {
        if (!backend->plug(identity))
            return nullptr;
        DeviceList& list = binding->list();
        const bool shown = QTest::qWaitFor(
            [&] {
                const int entry = list.entryOfKind(kind);
                return entry >= 0 && list.entry(static_cast<size_t>(entry)).visible &&
                       list.selectedEntry() == entry;
            },
            kWaitMs);
        if (!shown)
            return nullptr;
        const DeviceEntry& entry = list.entry(static_cast<size_t>(list.entryOfKind(kind)));
        page = qobject_cast<DevicePage*>(binding->devicePage(entry.devicePanelIndex));
        firmware = backend->firmware(identity);
        return page ? page->findChild<CLightControlUI*>() : nullptr;
    }
    // The panel's device jobs have run and their results are shown.
    bool settled(CLightControlUI* panel) {
        // Polls until the panel has no pending device jobs. Tests ASSERT on the result, since
        // false means the jobs did not finish within kWaitMs.
        return QTest::qWaitFor([&] { return panel->pendingJobs() == 0; }, kWaitMs);
    }
    // As the person does it: the control changes, then its notification goes to the window.
    void choose(CLightControlUI* panel, const char* name, int index) {
        // The box changes first, then the window gets kItemSelect carrying the new and the
        // previous index, the notification the panel reacts to.
        auto* box = panel->findControlAs<QComboBox>(name);
        ASSERT_NE(box, nullptr) << name;
        const int old = box->currentIndex();
        box->setCurrentIndex(index);
        window->sendNotify(box, notify::kItemSelect, index, old);
    }
    void typeInto(CLightControlUI* panel, const char* name, const QString& text) {
        auto* edit = panel->findControlAs<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
        // The edit's text is taken on kKillFocus, as when the person leaves the field.
        window->sendNotify(edit, notify::kKillFocus);
    }
    // The first 31 bytes of the settings region are the mode record. The tests read byte 1 as the
    // effect code, 2 as brightness and 4 as direction, byte 5 as the multicolour flag, bytes 6 to
    // 8 as red, green and blue, and byte 18 as the light_combo_ZZCCmodeSelect choice.
    std::vector<uint8_t> record() { return firmware->memory(sim::MemoryRegion::Settings, 0, 31); }
    // findControl is not checked for null, so a wrong name crashes the test.
    bool hidden(CLightControlUI* panel, const char* name) { return panel->findControl(name)->isHidden(); }
    bool enabled(CLightControlUI* panel, const char* name) { return panel->findControl(name)->isEnabled(); }

    QTemporaryDir home;
    std::shared_ptr<sim::VirtualHidBackend> backend;
    std::unique_ptr<DeviceListBinding> binding;
    std::shared_ptr<sim::FirmwareModel> firmware;
    // QPointer becomes null if the page is destroyed, for example when the device is unplugged.
    QPointer<DevicePage> page;
};

TEST_F(LightControlTest, ChoosingAKeyboardEffectWritesTheModeRecordAndSetsTheGroups) {
    CLightControlUI* panel = plug(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    auto* effects = panel->findControlAs<QComboBox>("light_combo_modeSelect");
    // The keyboard offers 31 effects. The combo's index is turned into the device's effect code by
    // keyboardEffectCode.
    ASSERT_EQ(effects->count(), 31);

    choose(panel, "light_combo_modeSelect", 6);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(record()[1], keyboardEffectCode(6));
    // Effect 6 shows the speed group but keeps it and the direction group disabled.
    EXPECT_FALSE(hidden(panel, "deng_speed_layout"));
    EXPECT_FALSE(enabled(panel, "deng_speed_layout"));
    EXPECT_FALSE(enabled(panel, "deng_fx_layout"));
    // One device only: no synchronisation button, though effect 6 offers it.
    EXPECT_TRUE(hidden(panel, "deng_same_mode"));

    choose(panel, "light_combo_modeSelect", 17);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(record()[1], keyboardEffectCode(17));
    // Effect 17 hides the speed group, shows its own sub-mode combo and hides the custom-colour
    // group.
    EXPECT_TRUE(hidden(panel, "deng_speed_layout"));
    EXPECT_FALSE(hidden(panel, "light_combo_ZZCCmodeSelectLayout"));
    EXPECT_TRUE(hidden(panel, "lightcustom_layout"));

    choose(panel, "light_combo_ZZCCmodeSelect", 2);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(record()[18], 2);

    choose(panel, "light_combo_modeSelect", 12);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(panel->findControlAs<QAbstractButton>("deng_FXL_check")->text(),
              LanguageTexts::current().text("light_set_down_to_up_text"));
    // The direction shown is the stored one.
    EXPECT_NE(panel->findControlAs<QAbstractButton>("deng_FXL_check")->isChecked(),
              panel->findControlAs<QAbstractButton>("deng_FXR_check")->isChecked());
    // The notification alone, without setChecked, makes the panel store direction 1 in byte 4 and
    // check FXL.
    window->sendNotify(panel->findControl("deng_FXL_check"), notify::kSelectChanged);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(record()[4], 1);
    EXPECT_TRUE(panel->findControlAs<QAbstractButton>("deng_FXL_check")->isChecked());
    // The brightness slider, as a click on its track changes it.
    auto* brightness = panel->findControlAs<QSlider>("deng_light_slider");
    // setValue changes the slider without a notification, so kValueChanged is sent as for a click
    // on the track.
    brightness->setValue(1);
    window->sendNotify(brightness, notify::kValueChanged);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(record()[2], 1);
}

TEST_F(LightControlTest, ColourEditsStoreWhatTheyShowWithinRange) {
    CLightControlUI* panel = plug(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    choose(panel, "light_combo_modeSelect", 6);
    ASSERT_TRUE(settled(panel));
    struct Case {
        const char* edit;
        const char* typed;
        const char* shown;
        size_t byte;
        int stored;
    } cases[] = {
        {"deng_edit_R", "300", "255", 6, 255}, {"deng_edit_G", "", "0", 7, 0},
        {"deng_edit_B", "abc", "0", 8, 0},     {"deng_edit_G", "-4", "0", 7, 0},
        {"deng_edit_B", " 17 ", "17", 8, 17},  {"deng_edit_R", "99999999999", "255", 6, 255},
    };
    for (const Case& c : cases) {
        typeInto(panel, c.edit, QString::fromUtf8(c.typed));
        ASSERT_TRUE(settled(panel));
        EXPECT_EQ(panel->findControlAs<QLineEdit>(c.edit)->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(record()[c.byte], c.stored) << c.typed;
        EXPECT_EQ(record()[5], 0) << "a typed colour ends the multicolour choice";
    }
    // The picker and the swatch follow the edits.
    EXPECT_EQ(panel->paletteColour(), 0xFFFF0011u);
}

TEST_F(LightControlTest, SelectedKeysTakeTheColourWhileCustomColoursRun) {
    CLightControlUI* panel = plug(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    // Effect 19 is the custom-colour effect; its custom group becomes visible.
    choose(panel, "light_combo_modeSelect", 19);
    ASSERT_TRUE(settled(panel));
    EXPECT_FALSE(hidden(panel, "lightcustom_layout"));
    typeInto(panel, "deng_edit_R", "10");
    typeInto(panel, "deng_edit_G", "20");
    typeInto(panel, "deng_edit_B", "30");
    ASSERT_TRUE(settled(panel));

    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device());
    ASSERT_NE(keyboard, nullptr);
    // The keyboard's layout is read when it is first attached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard->layout().keySlotCount() > 0; }, kWaitMs));
    // Two keys with LEDs, as a drag over them leaves them.
    std::vector<int> positions;
    // The first two key_<n> buttons whose positions have an LED slot are selected. Every other
    // button is cleared, so the selection holds exactly these two.
    for (CDeviceKeyButtonUI* button : page->pictureButtons()) {
        QString prefix;
        int position = 0;
        if (positions.size() < 2 && splitIndexedName(button->objectName(), prefix, position) &&
            prefix == "key_" && keyboard->layout().ledSlotOf(static_cast<size_t>(position)) != kNoSlot) {
            button->setSelected(1);
            positions.push_back(position);
        } else {
            button->setSelected(0);
        }
    }
    ASSERT_EQ(positions.size(), 2u);
    // Ending the selection as a drag would makes the panel colour the selected keys. Each key's
    // three bytes sit at ledSlot × 3 in the key-colour region.
    emit page->selectPanel()->selectionEnded();
    ASSERT_TRUE(settled(panel));
    for (int position : positions) {
        const size_t slot = keyboard->layout().ledSlotOf(static_cast<size_t>(position));
        EXPECT_EQ(firmware->memory(sim::MemoryRegion::KeyColours, slot * 3, 3),
                  (std::vector<uint8_t>{10, 20, 30}));
    }
    // Dark: the same keys go black.
    window->sendNotify(panel->findControl("custom_off_color_btn"), notify::kClick);
    ASSERT_TRUE(settled(panel));
    const size_t first = keyboard->layout().ledSlotOf(static_cast<size_t>(positions[0]));
    EXPECT_EQ(firmware->memory(sim::MemoryRegion::KeyColours, first * 3, 3), (std::vector<uint8_t>{0, 0, 0}));

    // Another effect: a selection colours nothing.
    choose(panel, "light_combo_modeSelect", 6);
    ASSERT_TRUE(settled(panel));
    typeInto(panel, "deng_edit_R", "200");
    ASSERT_TRUE(settled(panel));
    emit page->selectPanel()->selectionEnded();
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(firmware->memory(sim::MemoryRegion::KeyColours, first * 3, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(LightControlTest, MouseEffectsAndPresetColoursReachTheMouse) {
    CLightControlUI* panel = plug(sim::Identity::Mouse, kKindIndexMouse);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->findControlAs<QComboBox>("light_combo_modeSelect")->count(),
              static_cast<int>(mouseDefaultLightNames().size()));
    choose(panel, "light_combo_modeSelect", 3);
    ASSERT_TRUE(settled(panel));
    // Mouse effects are stored through mouseLightValueList, not keyboardEffectCode; the combo
    // index selects the entry.
    EXPECT_EQ(record()[1], mouseLightValueList()[3]);
    EXPECT_FALSE(enabled(panel, "deng_speed_layout"));
    EXPECT_TRUE(hidden(panel, "light_combo_ZZCCmodeSelectLayout"));

    // Preset colours are 0xRRGGBB in the low 24 bits. A preset 0xFF336699, for instance, gives
    // 0x33, 0x66 and 0x99 in bytes 6 to 8.
    const quint32 preset = panel->colourOption(2);
    ASSERT_NE(preset, 0u);
    window->sendNotify(panel->findControl("color_option_2"), notify::kClick);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(record()[6], (preset >> 16) & 0xFF);
    EXPECT_EQ(record()[7], (preset >> 8) & 0xFF);
    EXPECT_EQ(record()[8], preset & 0xFF);
    // The red edit shows the preset's red component in decimal.
    EXPECT_EQ(panel->componentText(0), QString::number((preset >> 16) & 0xFF));
    // An option number with no preset yields 0.
    EXPECT_EQ(panel->colourOption(99), 0u);
}

// The music section: each change is stored in the profile's AudioLightInfo, the colour controls edit
// the background or the foreground, and mode 3 leaves no colour to choose.
TEST_F(LightControlTest, TheMusicSectionStoresAudioLightInfo) {
    CLightControlUI* panel = plug(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    auto* keyboard = dynamic_cast<CZelvixKeyboardDevice*>(page->device());
    ASSERT_NE(keyboard, nullptr);
    // Waits out the jobs of the keyboard's attach before changing anything.
    ASSERT_TRUE(settled(panel));
    // Effect 29 is the music effect; its mode combo becomes visible.
    choose(panel, "light_combo_modeSelect", 29);
    ASSERT_TRUE(settled(panel));
    EXPECT_FALSE(hidden(panel, "light_combo_AudiomodeSelectLayout"));
    // Reads the profile inside a job on the page's queue and waits for it. The read thus runs
    // after every job queued before it, on the device's session rather than the window's thread.
    auto stored = [&] {
        AudioLightSetting audio;
        page->jobs().post([&] { audio = keyboard->profile().readAudioLightInfo(); });
        page->jobs().waitIdle();
        return audio;
    };

    choose(panel, "light_combo_audiomodeSelect", 2);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(stored().audioMode, 2);
    // The background first: its colour from the edits.
    window->sendNotify(panel->findControl("audio_BkColor_check"), notify::kSelectChanged);
    // With the background selected, 300 is clamped to 255 and stored as the background red;
    // colorTypeFlags 0 marks the background.
    typeInto(panel, "deng_audioedit_R", "300");
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(panel->findControlAs<QLineEdit>("deng_audioedit_R")->text(), "255");
    AudioLightSetting audio = stored();
    EXPECT_EQ(audio.colorTypeFlags, 0);
    EXPECT_EQ(audio.bkRed, 255);
    // Then the foreground: a preset takes the seven colours off.
    auto* foreground = panel->findControlAs<QAbstractButton>("audio_FgColor_check");
    foreground->setChecked(true);
    window->sendNotify(foreground, notify::kSelectChanged);
    ASSERT_TRUE(settled(panel));
    EXPECT_TRUE(enabled(panel, "deng_7audiocolor_check"));
    // The seven-colour check is set and notified as the person's click would, and stores flag 1.
    panel->findControlAs<QAbstractButton>("deng_7audiocolor_check")->setChecked(true);
    window->sendNotify(panel->findControl("deng_7audiocolor_check"), notify::kSelectChanged);
    ASSERT_TRUE(settled(panel));
    EXPECT_EQ(stored().sevenColorFlags, 1);
    // A preset for the foreground sets colorTypeFlags to 1 and clears the seven-colour flag. The
    // foreground takes the low 24 bits of GetLightAudioColor(5), and the background stays at 255.
    window->sendNotify(panel->findControl("audiocolor_option_5"), notify::kClick);
    ASSERT_TRUE(settled(panel));
    audio = stored();
    EXPECT_EQ(audio.colorTypeFlags, 1);
    EXPECT_EQ(audio.sevenColorFlags, 0);
    EXPECT_EQ((quint32{audio.fgRed} << 16 | quint32{audio.fgGreen} << 8 | audio.fgBlue),
              panel->GetLightAudioColor(5) & 0xFFFFFF);
    EXPECT_EQ(audio.bkRed, 255);

    // Audio mode 3 disables both the colour controls and the palette.
    choose(panel, "light_combo_audiomodeSelect", 3);
    ASSERT_TRUE(settled(panel));
    EXPECT_FALSE(enabled(panel, "light_audiocolor_layout"));
    EXPECT_FALSE(enabled(panel, "audiocolorpallet_layout"));
}

// With a keyboard and a mouse connected, the sync button gives the mouse the keyboard's lighting in
// the mouse's own effect; an effect without a shared counterpart changes nothing.
TEST_F(LightControlTest, SyncGivesTheOtherDeviceTheSameLighting) {
    CLightControlUI* panel = plug(sim::Identity::Keyboard, kKindIndexKeyboard);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(backend->plug(sim::Identity::Mouse));
    DeviceList& list = binding->list();
    // The mouse entry needs only to be visible, since the keyboard's page stays the selected one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int entry = list.entryOfKind(kKindIndexMouse);
            return entry >= 0 && list.entry(static_cast<size_t>(entry)).visible;
        },
        kWaitMs));
    QPointer<DevicePage> mousePage = qobject_cast<DevicePage*>(binding->devicePage(
        list.entry(static_cast<size_t>(list.entryOfKind(kKindIndexMouse))).devicePanelIndex));
    ASSERT_NE(mousePage, nullptr);
    // Fixed wait for the mouse's attach, after which its current effect can be read.
    QTest::qWait(600); // past the mouse's attach
    ASSERT_TRUE(settled(panel));
    auto mouseEffect = [&] {
        LightSetting light;
        // The mouse's lighting is read inside a job on the mouse page's own queue, which is then
        // drained.
        mousePage->jobs().post([&] { light = currentLightSetting(*mousePage->device()); });
        mousePage->jobs().waitIdle();
        return light;
    };
    const int before = mouseEffect().selectItem;
    choose(panel, "light_combo_modeSelect", 7); // no shared counterpart
    ASSERT_TRUE(settled(panel));
    // Called directly rather than by click, since the button's visibility for effect 7 is not
    // relied on. Both queues are drained before the mouse is read.
    panel->sameModeClicked();
    page->jobs().waitIdle();
    QCoreApplication::processEvents();
    mousePage->jobs().waitIdle();
    EXPECT_EQ(mouseEffect().selectItem, before);

    choose(panel, "light_combo_modeSelect", 4); // colour cycle
    ASSERT_TRUE(settled(panel));
    EXPECT_FALSE(hidden(panel, "deng_same_mode"));
    // Effect 4 shows the sync button now that two devices are connected; its click makes the mouse
    // select its own effect 1.
    window->sendNotify(panel->findControl("deng_same_mode"), notify::kClick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mouseEffect().selectItem == 1; }, kWaitMs));
    const LightSetting keyboardLight = currentLightSetting(*page->device());
    EXPECT_EQ(mouseEffect().light, keyboardLight.light);
    // Both follow the one shared frame now: a colour cycle at the keyboard's brightness.
    CZelvixUSBDevice* mouse = mousePage->device();
    // Both command links hold their lighting, meaning each device follows the one shared frame.
    EXPECT_TRUE(mouse->commandLink().lightingHold());
    EXPECT_TRUE(page->device()->commandLink().lightingHold());
    // The top byte of LED 0's value carries the brightness, BrightnessScale[light % 5]. A later
    // change of the whole value shows the colour cycle is running.
    const uint32_t intensity = BrightnessScale[keyboardLight.light % 5];
    ASSERT_TRUE(QTest::qWaitFor([&] { return mouse->getLedValue(0) >> 24 == intensity; }, kWaitMs));
    const uint32_t first = mouse->getLedValue(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mouse->getLedValue(0) != first; }, kWaitMs));
    // A change by hand on the keyboard takes only the keyboard out.
    choose(panel, "light_combo_modeSelect", 6);
    ASSERT_TRUE(settled(panel));
    EXPECT_FALSE(page->device()->commandLink().lightingHold());
    EXPECT_TRUE(mouse->commandLink().lightingHold());
}

} // namespace
} // namespace v38
