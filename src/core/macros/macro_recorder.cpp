/*
 * Turns captured key and mouse events into steps in a step list. start sets the modes and clears
 * per-recording state. keyEvent and mouseEvent drop repeats of held inputs, map each input to a
 * step through the capture and mouse tables, and pass it to record. record places the step by mode
 * and sets pauses. Each measured pause is written onto the step before the new one, so every step
 * carries the wait that followed it.
 */
#include "core/macros/macro_recorder.h"

#include "core/keys/key_capture_table.h"

#include <algorithm>

namespace v38 {

void MacroRecorder::start(RecordMode mode, DelayMode delayMode, int fixedDelay) {
    mode_ = mode;
    delayMode_ = delayMode;
    if (delayMode == DelayMode::Fixed)
        fixedDelay_ = std::clamp(fixedDelay, 0, kMaxStepDelay);
    lastEvent_ = clock_.now();
    // Each recording starts afresh: a key held across the last stop must not swallow its next press,
    // and the first step of this recording does not set a pause on a step recorded earlier.
    previousStep_ = false;
    heldKeys_.clear();
    heldButtons_.clear();
    capturedRow_ = -1;
    recording_ = true;
}

// In recorded mode each call also moves the reference time, so it is called once per recorded
// step.
uint16_t MacroRecorder::pause() {
    switch (delayMode_) {
    case DelayMode::Recorded: {
        auto now = clock_.now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastEvent_).count();
        lastEvent_ = now;
        return static_cast<uint16_t>(std::clamp<int64_t>(ms, 0, kMaxStepDelay));
    }
    case DelayMode::Fixed:
        return static_cast<uint16_t>(fixedDelay_);
    case DelayMode::Ignored:
        return 0;
    }
    return 0;
}

bool MacroRecorder::record(MacroStepList& list, MacroEvent step) {
    if (mode_ == RecordMode::Replace) {
        // Replace changes only the kind and button of the selected step, keeping its press flag
        // and delay; with no selection nothing is recorded.
        MacroEvent* target = list.at(list.selected());
        if (!target)
            return false;
        target->type = step.type;
        target->button = step.button;
        return true;
    }
    if (list.size() >= kMaxSteps)
        return false;
    int count = static_cast<int>(list.size());
    int s = list.selected();
    int place = count;
    if (mode_ == RecordMode::InsertBefore || mode_ == RecordMode::InsertAfter) {
        if (s < 0)
            return false;
        place = mode_ == RecordMode::InsertBefore ? s : s + 1;
    }
    uint16_t d = pause();
    // A step placed at the head of the list (an empty list, or inserted before the first step) has
    // no predecessor to take a pause.
    bool first = mode_ == RecordMode::InsertBefore ? s == 0 : count == 0;
    // The new step's own pause is the fixed delay (0 in other modes) until a later step overwrites
    // it.
    step.delay = first ? 0 : (delayMode_ == DelayMode::Fixed ? static_cast<uint16_t>(fixedDelay_) : 0);
    list.insertAt(place, step);
    // Example in append mode: A is recorded, then B 120 ms later, so A.delay becomes 120. The
    // first step of a recording leaves its neighbour's pause alone.
    if (!first && previousStep_) {
        if (MacroEvent* before = list.at(place - 1))
            before->delay = d;
    }
    previousStep_ = true;
    // The selection follows the new step. For insert-before, s + 1 is the step that was selected
    // (now one further down), so later steps keep going in front of it.
    if (mode_ == RecordMode::Append)
        list.select(place);
    else if (mode_ == RecordMode::InsertBefore)
        list.select(s + 1);
    else
        list.select(place);
    return true;
}

bool MacroRecorder::keyEvent(MacroStepList& list, int linuxKey, bool pressed) {
    if (!recording_)
        return false;
    // Auto-repeat sends presses of a held key; only the first counts.
    if (pressed && !heldKeys_.insert(linuxKey).second)
        return false;
    if (!pressed)
        heldKeys_.erase(linuxKey);
    int row = captureRowForLinuxKey(linuxKey);
    if (row < 0)
        return false;
    const KeyCaptureRow& r = kKeyCaptureTable[static_cast<size_t>(row)];
    if (mode_ == RecordMode::SingleKey) {
        if (!pressed)
            return false;
        capturedRow_ = row;
        return true;
    }
    MacroEvent step;
    // Keys with a usage become key steps; modifiers, which have none, are recorded by their
    // modifier bit.
    step.type = r.usage != 0 ? kStepKey : kStepModifier;
    step.button = r.usage != 0 ? r.usage : r.modifierBit;
    step.down = pressed;
    return record(list, step);
}

bool MacroRecorder::mouseEvent(MacroStepList& list, MouseButton button, bool pressed, bool onStopButton) {
    if (!recording_ || mode_ == RecordMode::SingleKey)
        return false;
    if (pressed && !heldButtons_.insert(button).second)
        return false;
    if (!pressed)
        heldButtons_.erase(button);
    // A left-button event on the stop button still updates the held set but is never recorded, so
    // the click that stops recording stays out of the macro.
    if (onStopButton && button == MouseButton::Left)
        return false;
    const MouseEventRow& row =
        kMouseEventTable[static_cast<size_t>(mouseEventRowOfPress(button) + (pressed ? 0 : 1))];
    MacroEvent step;
    step.type = static_cast<uint8_t>(row.stepCode & 0x7F);
    step.button = row.button;
    step.down = pressed;
    return record(list, step);
}

} // namespace v38
