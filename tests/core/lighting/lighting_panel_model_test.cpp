/*
 * Tests LightingPanelModel, the state behind the lighting panel. Each choice updates the shown
 * LightSetting or AudioLightSetting and tells the listener once with a LightingPanelChange bit
 * mask. It also returns what to send to the device: an operation name and a value list, or the
 * audio record. Device records arrive through showLightInfo and showAudioLightInfo, which notify
 * only the parts that differ. jobPosted and jobDone count queued jobs, so a returned record is
 * shown only once the last job completes. Groups, ranges, effect lists and the sync offer follow
 * the device kind and the chosen effect.
 */
#include "core/lighting/lighting_panel_model.h"
#include "core/operations/operation_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

namespace v38 {
namespace {

using Change = LightingPanelChange;
using Model = LightingPanelModel;

// Keeps every notification mask in order, so a test sees both which parts changed and how many
// times it was told.
struct Recorder : LightingPanelModelListener {
    void lightingPanelModelChanged(unsigned changes) override { notices.push_back(changes); }
    std::vector<unsigned> notices;
};

// A keyboard record whose fields the choices below can each move away from, so every choice
// changes exactly one visible part.
LightSetting someRecord() {
    LightSetting light;
    light.selectItem = 6;
    light.light = 2;
    light.speed = 3;
    light.fx = 0;
    light.multiColor = 1;
    light.red = 10, light.green = 20, light.blue = 30;
    light.zzccLedMode = 1;
    light.customGroup = 2;
    return light;
}

// Every choice of the person: the part it tells, what it does to the device's stored record (the same
// as to the record shown), and whether it ends synchronised lighting.
TEST(LightingPanelModel, EachChoiceTellsItsPartAndChangesTheRecordAsTheDeviceWill) {
    // choose returns the change to post. expected edits a copy of someRecord into what both the
    // model and the device record should hold. clearHold says whether the change's kLightKeepHold
    // value is 0.
    struct Case {
        const char* name;
        std::function<std::optional<LightChange>(Model&)> choose;
        unsigned changes;
        std::function<void(LightSetting&)> expected;
        bool clearHold;
    };
    // Inputs outside the ranges are clamped: brightness 9 becomes 4, speed -1 becomes 0 and a
    // typed 300 becomes 255. Text that is not a number becomes 0, and direction 5 is stored as fx
    // 1. Any colour choice turns multicolour off.
    const Case cases[] = {
        {"effect", [](Model& m) { return m.chooseEffect(17); }, Change::Effect,
         [](LightSetting& l) { l.selectItem = 17; }, true},
        {"side light", [](Model& m) { return m.chooseSideLight(3); }, Change::Extras,
         [](LightSetting& l) { l.zzccLedMode = 3; }, false},
        {"brightness", [](Model& m) { return m.setBrightness(1); }, Change::Levels,
         [](LightSetting& l) { l.light = 1; }, true},
        {"brightness past the range", [](Model& m) { return m.setBrightness(9); }, Change::Levels,
         [](LightSetting& l) { l.light = 4; }, true},
        {"speed below the range", [](Model& m) { return m.setSpeed(-1); }, Change::Levels,
         [](LightSetting& l) { l.speed = 0; }, true},
        {"direction", [](Model& m) { return m.setDirection(5); }, Change::Levels,
         [](LightSetting& l) { l.fx = 1; }, true},
        {"multicolour off", [](Model& m) { return m.setMulticolour(false); }, Change::Colours,
         [](LightSetting& l) { l.multiColor = 0; }, true},
        {"palette", [](Model& m) { return m.pickColour(0xFF112233u); }, Change::Colours,
         [](LightSetting& l) { l.red = 0x11, l.green = 0x22, l.blue = 0x33, l.multiColor = 0; }, true},
        {"preset keeps the hold", [](Model& m) { return m.choosePreset(0xFF445566u); }, Change::Colours,
         [](LightSetting& l) { l.red = 0x44, l.green = 0x55, l.blue = 0x66, l.multiColor = 0; }, false},
        {"typed green", [](Model& m) { return m.editComponent(1, " 300 "); }, Change::Colours,
         [](LightSetting& l) { l.green = 255, l.multiColor = 0; }, true},
        {"typed text", [](Model& m) { return m.editComponent(2, "abc"); }, Change::Colours,
         [](LightSetting& l) { l.blue = 0, l.multiColor = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(kKindIndexKeyboard);
        model.showLightInfo(someRecord());
        Recorder recorder;
        // The listener is attached after showLightInfo, so only the choice's own notice is
        // recorded.
        model.setListener(&recorder);
        const std::optional<LightChange> change = c.choose(model);
        ASSERT_TRUE(change);
        EXPECT_EQ(recorder.notices, std::vector<unsigned>{c.changes});
        LightSetting expected = someRecord();
        c.expected(expected);
        EXPECT_EQ(model.light(), expected);
        // The device applies it to its own stored record, which may differ from the one shown.
        LightSetting stored = someRecord();
        // oldLedMode differs from the shown record and must survive, which shows the change
        // carries values rather than a whole record.
        stored.oldLedMode = 9;
        bool clearsHold = false;
        // A side-light change carries the new mode as its first value; every other choice is a
        // light operation applied through applyLightValues.
        if (std::string_view(change->operation) == "side-light") {
            stored.zzccLedMode = static_cast<uint8_t>(change->values.at(0));
        } else {
            EXPECT_STREQ(change->operation, "light");
            applyLightValues(change->values, stored);
            // Of the light changes here, only the preset sends a non-zero keep-hold value; a
            // side-light change never reaches this line, so its clearsHold stays false.
            clearsHold = change->values.at(kLightKeepHold) == 0;
        }
        expected.oldLedMode = 9;
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(clearsHold, c.clearHold);
    }
}

// A typed value the record already holds is still told: the edit shows "abc" or "300" until then.
TEST(LightingPanelModel, ATypedValueIsShownBackEvenWhenTheRecordKeepsIt) {
    Model model(kKindIndexMouse);
    Recorder recorder;
    model.setListener(&recorder);
    ASSERT_TRUE(model.editComponent(0, "abc"));
    EXPECT_EQ(recorder.notices, std::vector<unsigned>{Change::Colours});
    EXPECT_EQ(model.paletteColour(), 0xFF000000u);
    EXPECT_FALSE(model.editComponent(3, "1"));
}

// Each case is a choice the kind or its list does not offer; the model must return nothing, notify
// nothing and leave the record equal to someRecord.
TEST(LightingPanelModel, ChoicesTheKindDoesNotOfferChangeNothing) {
    struct Case {
        const char* name;
        DeviceKindIndex kind;
        std::function<bool(Model&)> choose; // true when a change came back
    };
    // The keyboard list ends at index 30 and the mouse list at 9, and pad effect 5 is the pad's
    // hidden entry. Side light 4 and custom set 5 fall outside what a keyboard accepts.
    const Case cases[] = {
        {"hidden keyboard effect", kKindIndexKeyboard, [](Model& m) { return bool(m.chooseEffect(0)); }},
        {"keyboard effect past the list", kKindIndexKeyboard,
         [](Model& m) { return bool(m.chooseEffect(31)); }},
        {"negative effect", kKindIndexMouse, [](Model& m) { return bool(m.chooseEffect(-1)); }},
        {"mouse effect past the list", kKindIndexMouse, [](Model& m) { return bool(m.chooseEffect(10)); }},
        {"the pad's lighting programme", kKindIndexMousePad,
         [](Model& m) { return bool(m.chooseEffect(5)); }},
        {"side light on a mouse", kKindIndexMouse, [](Model& m) { return bool(m.chooseSideLight(1)); }},
        {"side light past the list", kKindIndexKeyboard, [](Model& m) { return bool(m.chooseSideLight(4)); }},
        {"custom set on a headset", kKindIndexHeadset, [](Model& m) { return m.chooseCustomSet(1); }},
        {"custom set past the list", kKindIndexKeyboard, [](Model& m) { return m.chooseCustomSet(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(c.kind);
        model.showLightInfo(someRecord());
        Recorder recorder;
        model.setListener(&recorder);
        EXPECT_FALSE(c.choose(model));
        EXPECT_TRUE(recorder.notices.empty());
        EXPECT_EQ(model.light(), someRecord());
    }
    Model keyboard(kKindIndexKeyboard);
    // Custom set 4 is accepted on a keyboard and lands in customGroup.
    EXPECT_TRUE(keyboard.chooseCustomSet(4));
    EXPECT_EQ(keyboard.light().customGroup, 4);
}

// Showing a device record notifies one mask holding every part that differs from what is shown. An
// effect and colour edit gives Effect | Colours, while oldLedMode alone notifies nothing yet is
// still stored.
TEST(LightingPanelModel, ARecordFromTheDeviceTellsOnlyThePartsThatDiffer) {
    struct Case {
        const char* name;
        std::function<void(LightSetting&)> edit;
        unsigned changes;
    };
    const Case cases[] = {
        {"effect", [](LightSetting& l) { l.selectItem = 3; }, Change::Effect},
        {"speed", [](LightSetting& l) { l.speed = 0; }, Change::Levels},
        {"direction", [](LightSetting& l) { l.fx = 1; }, Change::Levels},
        {"blue", [](LightSetting& l) { l.blue = 0; }, Change::Colours},
        {"multicolour", [](LightSetting& l) { l.multiColor = 0; }, Change::Colours},
        {"custom set", [](LightSetting& l) { l.customGroup = 0; }, Change::Extras},
        {"effect and colour", [](LightSetting& l) { l.selectItem = 1, l.red = 1; },
         Change::Effect | Change::Colours},
        {"what no control shows", [](LightSetting& l) { l.oldLedMode = 4; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(kKindIndexKeyboard);
        model.showLightInfo(someRecord());
        Recorder recorder;
        model.setListener(&recorder);
        LightSetting record = someRecord();
        c.edit(record);
        model.showLightInfo(record);
        // The second identical record finds nothing new, so it must add no notice.
        model.showLightInfo(record);
        EXPECT_EQ(recorder.notices, c.changes ? std::vector<unsigned>{c.changes} : std::vector<unsigned>{});
        EXPECT_EQ(model.light(), record);
    }
}

// The groups, ranges and lists the panel shows follow the kind and the effect shown.
TEST(LightingPanelModel, GroupsAndRangesFollowTheKindAndTheEffect) {
    struct Case {
        DeviceKindIndex kind;
        int effect;
        size_t effects;
        GroupState speed;
        ShownGroup shown;
        int colourPage;
        bool syncWithSeveral;
        const char* firstDirection;
    };
    // The keyboard lists 31 effects, the mouse 10 and the headset 9; sync with several devices is
    // offered for some effects and not for others, such as keyboard 6 but not 12.
    const Case cases[] = {
        {kKindIndexKeyboard, 6, 31, GroupState::Off, ShownGroup::None, 0, true,
         "light_set_right_to_left_text"},
        {kKindIndexKeyboard, 17, 31, GroupState::Hidden, ShownGroup::SideLight, 0, false,
         "light_set_right_to_left_text"},
        {kKindIndexKeyboard, 29, 31, GroupState::Hidden, ShownGroup::MusicMode, 1, false,
         "light_set_right_to_left_text"},
        {kKindIndexKeyboard, 12, 31, GroupState::On, ShownGroup::None, 0, false, "light_set_down_to_up_text"},
        {kKindIndexMouse, 3, 10, GroupState::Off, ShownGroup::None, 0, true, "light_set_right_to_left_text"},
        {kKindIndexHeadset, 8, 9, GroupState::Off, ShownGroup::None, 0, true, "light_set_right_to_left_text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Model model(c.kind);
        EXPECT_EQ(model.effects().size(), c.effects);
        EXPECT_EQ(model.brightnessMax(), 4);
        EXPECT_EQ(model.speedMax(), 4);
        ASSERT_TRUE(model.chooseEffect(c.effect));
        EXPECT_EQ(model.layout().speed, c.speed);
        EXPECT_EQ(model.layout().shown, c.shown);
        EXPECT_EQ(model.layout().colourPage, c.colourPage);
        EXPECT_EQ(model.directionTexts().first, c.firstDirection);
        EXPECT_FALSE(model.syncOffered()) << "one device only";
        Recorder recorder;
        model.setListener(&recorder);
        // Calling it twice with true notifies Sync once, because the second call changes nothing.
        model.setSeveralDevices(true);
        model.setSeveralDevices(true);
        EXPECT_EQ(recorder.notices, std::vector<unsigned>{Change::Sync});
        EXPECT_EQ(model.syncOffered(), c.syncWithSeveral);
        EXPECT_EQ(model.customColoursRun(), false);
    }
    Model keyboard(kKindIndexKeyboard);
    // Unlike the effects in the cases above, kCustomColourEffect makes customColoursRun true and
    // shows the custom-set group.
    ASSERT_TRUE(keyboard.chooseEffect(Model::kCustomColourEffect));
    EXPECT_TRUE(keyboard.customColoursRun());
    EXPECT_EQ(keyboard.layout().shown, ShownGroup::CustomSet);
    // A stored level past the tables shows as their last entry.
    LightSetting loud;
    loud.light = 7, loud.speed = 200;
    keyboard.showLightInfo(loud);
    EXPECT_EQ(keyboard.brightness(), 4);
    EXPECT_EQ(keyboard.speed(), 4);
}

// A stored record comes back after each job; while a later job of the panel is queued, showing it
// would undo what the person just chose.
TEST(LightingPanelModel, AStoredRecordIsShownOnlyAfterThePanelsLastJob) {
    Model model(kKindIndexKeyboard);
    Recorder recorder;
    model.setListener(&recorder);
    // Each choice posts a job. The first job's record with effect 6 is not shown while the second
    // job is queued, so the effect stays 7 and one job remains.
    model.chooseEffect(6);
    model.jobPosted();
    model.chooseEffect(7);
    model.jobPosted();
    LightSetting first;
    first.selectItem = 6;
    model.jobDone(first, std::nullopt);
    EXPECT_EQ(model.effect(), 7);
    EXPECT_EQ(model.pendingJobs(), 1);
    LightSetting second;
    second.selectItem = 7;
    second.red = 5;
    AudioLightSetting audio;
    audio.audioMode = 2;
    // The last job's record already has effect 7, so it adds only a Colours notice for red 5, and
    // the audio setting adds Music.
    model.jobDone(second, audio);
    EXPECT_EQ(model.pendingJobs(), 0);
    EXPECT_EQ(model.light(), second);
    EXPECT_EQ(model.audio(), audio);
    EXPECT_EQ(recorder.notices,
              (std::vector<unsigned>{Change::Effect, Change::Effect, Change::Colours, Change::Music}));
    model.jobDone(std::nullopt, std::nullopt); // one more than posted stays at 0
    EXPECT_EQ(model.pendingJobs(), 0);
}

// The music controls edit the background or the foreground; the seven colours replace the foreground
// only, so a colour chosen for it ends them.
TEST(LightingPanelModel, TheMusicSectionEditsTheChosenColour) {
    // Background 1, 2, 3 and foreground 4, 5, 6 differ, so each case shows which colour it edited;
    // seven colours start on.
    AudioLightSetting start;
    start.audioMode = 1;
    start.bkRed = 1, start.bkGreen = 2, start.bkBlue = 3;
    start.fgRed = 4, start.fgGreen = 5, start.fgBlue = 6;
    start.sevenColorFlags = 1;
    // foreground sets colorTypeFlags on the shown record, which picks the colour the section
    // edits; choose returns the audio record to send.
    struct Case {
        const char* name;
        bool foreground;
        std::function<AudioLightSetting(Model&)> choose;
        std::function<void(AudioLightSetting&)> expected;
    };
    // Mode 7 is past the list and leaves the record unchanged, yet the case still expects one
    // Music notice. Background choices keep sevenColorFlags, foreground preset or typed values
    // clear it, and a typed 300 becomes 255.
    const Case cases[] = {
        {"mode", false, [](Model& m) { return m.chooseAudioMode(3); },
         [](AudioLightSetting& a) { a.audioMode = 3; }},
        {"mode past the list", false, [](Model& m) { return m.chooseAudioMode(7); },
         [](AudioLightSetting&) {}},
        {"to the foreground", false, [](Model& m) { return m.chooseAudioColourType(true); },
         [](AudioLightSetting& a) { a.colorTypeFlags = 1; }},
        {"seven colours off", true, [](Model& m) { return m.setAudioSevenColours(false); },
         [](AudioLightSetting& a) { a.sevenColorFlags = 0; }},
        {"background palette", false, [](Model& m) { return m.pickAudioColour(0xFFA0B0C0u); },
         [](AudioLightSetting& a) { a.bkRed = 0xA0, a.bkGreen = 0xB0, a.bkBlue = 0xC0; }},
        {"background preset keeps seven", false, [](Model& m) { return m.chooseAudioPreset(0xFF010101u); },
         [](AudioLightSetting& a) { a.bkRed = 1, a.bkGreen = 1, a.bkBlue = 1; }},
        {"foreground preset ends seven", true, [](Model& m) { return m.chooseAudioPreset(0xFF0000FFu); },
         [](AudioLightSetting& a) { a.fgRed = 0, a.fgGreen = 0, a.fgBlue = 255, a.sevenColorFlags = 0; }},
        {"typed background", false, [](Model& m) { return m.editAudioComponent(0, "300"); },
         [](AudioLightSetting& a) { a.bkRed = 255; }},
        {"typed foreground ends seven", true, [](Model& m) { return m.editAudioComponent(2, "9"); },
         [](AudioLightSetting& a) { a.fgBlue = 9, a.sevenColorFlags = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioLightSetting shown = start;
        shown.colorTypeFlags = c.foreground ? 1 : 0;
        Model model(kKindIndexKeyboard);
        model.showAudioLightInfo(shown);
        Recorder recorder;
        model.setListener(&recorder);
        const AudioLightSetting stored = c.choose(model);
        AudioLightSetting expected = shown;
        c.expected(expected);
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(model.audio(), expected);
        EXPECT_EQ(recorder.notices, std::vector<unsigned>{Change::Music});
    }
    // audioColour packs the edited colour as 0xFF, then red, green and blue. Background 1, 2, 3
    // gives 0xFF010203, and after switching to the foreground it gives 0xFF040506.
    Model model(kKindIndexKeyboard);
    model.showAudioLightInfo(start);
    EXPECT_EQ(model.audioColour(), 0xFF010203u);
    model.chooseAudioColourType(true);
    EXPECT_EQ(model.audioColour(), 0xFF040506u);
    EXPECT_TRUE(model.audioColoursEnabled());
    // kAudioModeNoColours turns the colour controls off, so audioColoursEnabled becomes false.
    model.chooseAudioMode(Model::kAudioModeNoColours);
    EXPECT_FALSE(model.audioColoursEnabled());
}

} // namespace
} // namespace v38
