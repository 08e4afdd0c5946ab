/*
 * Carries out one edit of a macro's steps. applyStepEdit maps each operation onto the matching
 * MacroStepList call and reports whether the list changed. editMacroSteps loads the macro's stored
 * steps through MacroStore, selects a step, applies the edit and saves only when something
 * changed. In every path past the load, the caller gets the resulting steps back.
 */
#include "core/macros/macro_step_edit.h"

namespace v38 {

bool applyStepEdit(MacroStepList& list, const MacroStepEdit& edit, uint16_t fixedDelay) {
    switch (edit.op) {
    case StepEditOp::Up:
        return list.moveUp();
    case StepEditOp::Down:
        return list.moveDown();
    case StepEditOp::Top:
        return list.moveToTop();
    case StepEditOp::Bottom:
        return list.moveToBottom();
    case StepEditOp::Delete:
        return list.deleteSelected();
    // Clearing counts as a change only when there was a step to remove, so clearing an empty macro
    // is refused and nothing is written.
    case StepEditOp::DeleteAll:
        if (list.size() == 0)
            return false;
        list.deleteAll();
        return true;
    case StepEditOp::InsertButton:
        list.insertMouseButton(edit.button, edit.down, fixedDelay);
        return true;
    case StepEditOp::InsertClick:
        list.insertClick(edit.button, fixedDelay);
        return true;
    case StepEditOp::InsertMove:
        list.insertMove(edit.move, edit.distance, fixedDelay);
        return true;
    // The pause is compared before and after parsing, so typing the value a step already has
    // returns false even though setDelayText succeeded.
    case StepEditOp::SetDelay: {
        const MacroEvent* step = list.at(edit.step);
        if (!step)
            return false;
        const uint16_t before = step->delay;
        list.setDelayText(edit.step, edit.delayText);
        return list.at(edit.step)->delay != before;
    }
    }
    return false;
}

int editMacroSteps(MacroStore& store, int macroIndex, int selected, const MacroStepEdit& edit,
                   uint16_t fixedDelay, std::vector<MacroEvent>& steps) {
    MacroDocument document;
    // A load failure, such as a bad index or an unusable identifier, is passed through and steps
    // is left as the caller gave it.
    if (int result = store.loadSteps(macroIndex, document); result != kMacroDone)
        return result;
    MacroStepList list;
    list.setSteps(std::move(document.events));
    list.select(selected);
    // When nothing changed, steps still receives the loaded list so the caller can redraw it, but
    // nothing is saved.
    if (!applyStepEdit(list, edit, fixedDelay)) {
        steps = list.steps();
        // A pause typed as it already was is no refusal.
        return edit.op == StepEditOp::SetDelay && list.at(edit.step) ? kMacroDone : kMacroRefused;
    }
    steps = list.steps();
    return store.saveSteps(macroIndex, steps);
}

} // namespace v38
