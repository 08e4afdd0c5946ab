// The macro recorder: turns key and mouse button events, with their times from an injected clock,
// into steps of a MacroStepList. The window's input hook feeds it while recording.
#pragma once

#include "core/macros/macro_step_list.h"
#include "core/platform/clock.h"

#include <set>

namespace v38 {

enum class RecordMode {
    SingleKey = 1,    // capture one key for the key assignment panel
    Append = 4,       // steps go to the end of the list
    InsertBefore = 8, // before the selected step, which stays selected
    InsertAfter = 16, // after the selected step; the new step becomes selected
    Replace = 32,     // the key or button of the selected step changes
};

enum class DelayMode {
    Recorded = 1, // the time between events, up to 65535 ms
    Fixed = 2,    // the fixed delay
    Ignored = 3,  // 0
};

class MacroRecorder {
public:
    static constexpr size_t kMaxSteps = 4000;

    explicit MacroRecorder(Clock& clock) : clock_(clock) {}

    // fixedDelay is taken as typed and clamped to 0..65535; fixedDelay() gives what was taken.
    void start(RecordMode mode, DelayMode delayMode, int fixedDelay);
    void stop() { recording_ = false; }
    bool recording() const { return recording_; }
    int fixedDelay() const { return fixedDelay_; }

    // A key event (Linux key code). True when the list changed (or, in single-key mode, a key
    // was captured: capturedRow()).
    bool keyEvent(MacroStepList& list, int linuxKey, bool pressed);
    // A mouse button event; onStopButton marks a left button event over the stop button, which is
    // the click that ends recording and not part of the macro.
    bool mouseEvent(MacroStepList& list, MouseButton button, bool pressed, bool onStopButton = false);
    // The key capture table row of the last key captured in single-key mode, -1 before any.
    int capturedRow() const { return capturedRow_; }

private:
    bool record(MacroStepList& list, MacroEvent step);
    uint16_t pause();

    Clock& clock_;
    bool recording_ = false;
    RecordMode mode_ = RecordMode::Append;
    DelayMode delayMode_ = DelayMode::Recorded;
    int fixedDelay_ = MacroStepList::kInitialFixedDelay;
    Clock::TimePoint lastEvent_{};
    bool previousStep_ = false;
    std::set<int> heldKeys_;
    std::set<MouseButton> heldButtons_;
    int capturedRow_ = -1;
};

} // namespace v38
