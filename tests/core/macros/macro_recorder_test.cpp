/*
 * Drives the macro recorder with a manual clock, feeding key and mouse events into a step list and
 * checking the steps, delays and selection that result. The fixture advances the clock before each
 * event, so each call's argument is the time since the previous event. start sets the record mode
 * and delay mode, stop ends recording, and events after stop are refused.
 */
#include "core/macros/macro_recorder.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

// These are the raw key numbers the recorder receives; it turns A and B into step codes 0x04 and
// 0x05 and right shift into a modifier step.
constexpr int kKeyA = 30, kKeyB = 48, kRightShift = 54;
using std::chrono::milliseconds;

class Recorder : public ::testing::Test {
protected:
    void press(int key, int afterMs = 0) {
        clock.advance(milliseconds(afterMs));
        recorder.keyEvent(list, key, true);
    }
    void release(int key, int afterMs = 0) {
        clock.advance(milliseconds(afterMs));
        recorder.keyEvent(list, key, false);
    }
    std::vector<uint16_t> delays() const {
        std::vector<uint16_t> out;
        for (const MacroEvent& e : list.steps())
            out.push_back(e.delay);
        return out;
    }

    ManualClock clock;
    MacroRecorder recorder{clock};
    MacroStepList list;
};

TEST_F(Recorder, MeasuredDelaysGoIntoThePreviousStep) {
    recorder.start(RecordMode::Append, DelayMode::Recorded, 0);
    press(kKeyA, 100);
    release(kKeyA, 30);
    press(kKeyB, 200);
    release(kKeyB, 70000);
    // The time before an event is written into the step before it: the first 100 ms is lost, 70000
    // clamps to 65535, and the last step keeps 0 until another event arrives.
    std::vector<MacroEvent> expected = {{kStepKey, 0x04, true, 30},
                                        {kStepKey, 0x04, false, 200},
                                        {kStepKey, 0x05, true, 65535},
                                        {kStepKey, 0x05, false, 0}};
    EXPECT_EQ(list.steps(), expected);
    // Appending selects the newest step.
    EXPECT_EQ(list.selected(), 3);
    // Modifiers become modifier steps with their bit.
    press(kRightShift, 5);
    EXPECT_EQ(list.steps().back(), (MacroEvent{kStepModifier, 32, true, 0}));
    // Step 3's delay stayed 0 until the shift press 5 ms later filled it in.
    EXPECT_EQ(list.steps()[3].delay, 5);
}

TEST_F(Recorder, FixedAndIgnoredDelayModes) {
    recorder.start(RecordMode::Append, DelayMode::Fixed, 70000);
    // The fixed delay is clamped to 16 bits at start.
    EXPECT_EQ(recorder.fixedDelay(), 65535);
    recorder.start(RecordMode::Append, DelayMode::Fixed, 40);
    press(kKeyA, 999);
    release(kKeyA, 999);
    press(kKeyB, 999);
    // Each step takes the fixed 40, whatever time has passed.
    EXPECT_EQ(delays(), (std::vector<uint16_t>{40, 40, 40}));
    list.deleteAll();
    recorder.start(RecordMode::Append, DelayMode::Ignored, 0);
    press(kKeyA, 10);
    release(kKeyA, 10);
    EXPECT_EQ(delays(), (std::vector<uint16_t>{0, 0}));
}

TEST_F(Recorder, AutoRepeatIsOneStepAndAHeldKeyDoesNotOutliveAStop) {
    recorder.start(RecordMode::Append, DelayMode::Ignored, 0);
    // Repeated presses without a release, as from auto-repeat, give a single step.
    press(kKeyA);
    press(kKeyA);
    press(kKeyA);
    EXPECT_EQ(list.size(), 1u);
    // Stopped while A is held: the next recording must still see A's next press.
    recorder.stop();
    recorder.start(RecordMode::Append, DelayMode::Ignored, 0);
    press(kKeyA);
    EXPECT_EQ(list.size(), 2u);
    // Keys and buttons are remembered apart, and each button for itself: a chord of back and
    // forward keeps all four events.
    recorder.mouseEvent(list, MouseButton::Back, true);
    recorder.mouseEvent(list, MouseButton::Forward, true);
    recorder.mouseEvent(list, MouseButton::Back, false);
    recorder.mouseEvent(list, MouseButton::Forward, false);
    EXPECT_EQ(list.size(), 6u);
    // Steps 0 and 1 are the two A presses, 2 is back and 3 is forward, whose button bit is 16.
    EXPECT_EQ(list.steps()[3], (MacroEvent{kStepMouseButton, 16, true, 0}));
}

TEST_F(Recorder, FirstStepOfARecordingLeavesEarlierStepsAlone) {
    list.setSteps({{kStepKey, 0x04, true, 77}});
    recorder.start(RecordMode::Append, DelayMode::Recorded, 0);
    press(kKeyB, 500);
    // The first step has no earlier step of this recording, so the 500 ms before it leaves the
    // existing step's delay alone.
    EXPECT_EQ(list.steps()[0].delay, 77);
    release(kKeyB, 20);
    EXPECT_EQ(list.steps()[1].delay, 20);
}

TEST_F(Recorder, InsertBeforeAndAfterTheSelectedStep) {
    list.setSteps({{kStepKey, 0x10, true, 5}, {kStepKey, 0x10, false, 6}});
    list.select(0);
    recorder.start(RecordMode::InsertBefore, DelayMode::Ignored, 0);
    press(kKeyA);
    release(kKeyA);
    // Before the first step: the new step gets 0 and the others keep theirs; the selected step moves on.
    std::vector<MacroEvent> before = {{kStepKey, 0x04, true, 0},
                                      {kStepKey, 0x04, false, 0},
                                      {kStepKey, 0x10, true, 5},
                                      {kStepKey, 0x10, false, 6}};
    EXPECT_EQ(list.steps(), before);
    // The selection stays on the step that was selected, which is now at index 2.
    EXPECT_EQ(list.selected(), 2);

    list.select(0);
    recorder.start(RecordMode::InsertAfter, DelayMode::Ignored, 0);
    press(kKeyB);
    release(kKeyB);
    EXPECT_EQ(list.steps()[1], (MacroEvent{kStepKey, 0x05, true, 0}));
    EXPECT_EQ(list.steps()[2], (MacroEvent{kStepKey, 0x05, false, 0}));
    // After the selected step, the new steps go in at 1 and 2, and the selection lands on the last
    // one inserted.
    EXPECT_EQ(list.selected(), 2);

    list.select(-1);
    press(kKeyA);
    // With no selection the press is still added, bringing the list to six steps.
    EXPECT_EQ(list.size(), 6u);
}

TEST_F(Recorder, ReplaceChangesOnlyKeyOrButtonOfTheSelectedStep) {
    list.setSteps({{kStepKey, 0x04, true, 120}});
    list.select(0);
    recorder.start(RecordMode::Replace, DelayMode::Ignored, 0);
    press(kKeyB);
    EXPECT_EQ(list.steps(), (std::vector<MacroEvent>{{kStepKey, 0x05, true, 120}}));
    recorder.mouseEvent(list, MouseButton::Right, false);
    // Replacing turns a key step into a mouse-button step but keeps the pressed flag and the
    // delay, so Right's release still leaves a pressed step.
    EXPECT_EQ(list.steps(), (std::vector<MacroEvent>{{kStepMouseButton, 2, true, 120}}));
}

TEST_F(Recorder, LimitsUnknownKeysAndTheStopClick) {
    recorder.start(RecordMode::Append, DelayMode::Ignored, 0);
    // Key 0x2FF is unknown; the fourth mouse argument marks the click that stops recording, which
    // is refused on both press and release.
    EXPECT_FALSE(recorder.keyEvent(list, 0x2FF, true));
    EXPECT_FALSE(recorder.mouseEvent(list, MouseButton::Left, true, true));
    EXPECT_FALSE(recorder.mouseEvent(list, MouseButton::Left, false, true));
    EXPECT_TRUE(list.steps().empty());
    list.setSteps(std::vector<MacroEvent>(3999));
    EXPECT_TRUE(recorder.mouseEvent(list, MouseButton::Left, true));
    // The list holds at most 4000 steps: the press fills it and the release is refused.
    EXPECT_FALSE(recorder.mouseEvent(list, MouseButton::Left, false));
    EXPECT_EQ(list.size(), 4000u);
    recorder.stop();
    EXPECT_FALSE(recorder.keyEvent(list, kKeyA, true));
}

TEST_F(Recorder, SingleKeyModeCapturesPresses) {
    recorder.start(RecordMode::SingleKey, DelayMode::Ignored, 0);
    EXPECT_EQ(recorder.capturedRow(), -1);
    press(kKeyB);
    // Single-key mode only notes the row of the pressed key and records no step.
    EXPECT_EQ(recorder.capturedRow(), 9);
    EXPECT_TRUE(list.steps().empty());
}

} // namespace
} // namespace v38
