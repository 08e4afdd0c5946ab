// One edit of a macro's steps as the step editor and "v38ctl macro KIND edit" name it: moving or
// deleting the selected step, inserting mouse steps, typing a pause. Both apply it to the step list
// the same way and then store the steps.
#pragma once

#include "core/macros/macro_step_list.h"
#include "core/macros/macro_store.h"

#include <string_view>

namespace v38 {

enum class StepEditOp {
    Up,
    Down,
    Top,
    Bottom,
    Delete,
    DeleteAll,
    InsertButton, // button, down
    InsertClick,  // button: a press, then a release
    InsertMove,   // move, distance
    SetDelay,     // step, delay text
};

struct MacroStepEdit {
    StepEditOp op = StepEditOp::Up;
    MouseButton button = MouseButton::Left;
    bool down = true;
    PointerMove move = PointerMove::Left;
    int distance = 0; // clamped to 0..255
    int step = -1;
    std::string_view delayText; // leading digits, clamped to 0..65535
};

// Applies the edit to list; inserted steps take fixedDelay as their pause. False when it changed
// nothing (no selection, a step that cannot move, a step index outside the list).
bool applyStepEdit(MacroStepList& list, const MacroStepEdit& edit, uint16_t fixedDelay);

// The macro's stored steps with step selected (-1: none), the edit, then the steps stored again.
// kMacroRefused when the edit changed nothing (nothing is written).
int editMacroSteps(MacroStore& store, int macroIndex, int selected, const MacroStepEdit& edit,
                   uint16_t fixedDelay, std::vector<MacroEvent>& steps);

} // namespace v38
