/*
 * Implements MacroStepList's edits on a vector of steps and a selected index that is -1 or a valid
 * position. Moves go through moveTo, which takes the step out, reinserts it and makes the
 * selection follow it. Inserts go through insertAfterSelection, which selects the new step.
 * Deleting clears the selection.
 */
#include "core/macros/macro_step_list.h"

#include <algorithm>

namespace v38 {

void MacroStepList::setSteps(std::vector<MacroEvent> steps) {
    steps_ = std::move(steps);
    selected_ = -1;
}

void MacroStepList::select(int index) {
    selected_ = index >= 0 && static_cast<size_t>(index) < steps_.size() ? index : -1;
}

MacroEvent* MacroStepList::at(int index) {
    return index >= 0 && static_cast<size_t>(index) < steps_.size() ? &steps_[static_cast<size_t>(index)]
                                                                    : nullptr;
}

bool MacroStepList::moveTo(int target) {
    // A target outside the list or equal to the selection is refused, so moveDown and moveToBottom
    // on the last step return false.
    if (selected_ < 0 || target == selected_ || target < 0 || static_cast<size_t>(target) >= steps_.size())
        return false;
    MacroEvent step = steps_[static_cast<size_t>(selected_)];
    // Erasing before inserting works in both directions: moving B from 1 to 2 in [A,B,C] erases it
    // to get [A,C], then inserts at 2 to get [A,C,B].
    steps_.erase(steps_.begin() + selected_);
    steps_.insert(steps_.begin() + target, step);
    selected_ = target;
    return true;
}

bool MacroStepList::moveUp() {
    return selected_ > 0 && moveTo(selected_ - 1);
}

bool MacroStepList::moveDown() {
    return selected_ >= 0 && moveTo(selected_ + 1);
}

bool MacroStepList::moveToTop() {
    return selected_ > 0 && moveTo(0);
}

bool MacroStepList::moveToBottom() {
    return selected_ >= 0 && moveTo(static_cast<int>(steps_.size()) - 1);
}

bool MacroStepList::deleteSelected() {
    if (selected_ < 0)
        return false;
    steps_.erase(steps_.begin() + selected_);
    selected_ = -1;
    return true;
}

void MacroStepList::deleteAll() {
    steps_.clear();
    selected_ = -1;
}

void MacroStepList::insertAt(int index, const MacroEvent& event) {
    index = std::clamp(index, 0, static_cast<int>(steps_.size()));
    steps_.insert(steps_.begin() + index, event);
}

void MacroStepList::insertAfterSelection(const MacroEvent& event) {
    // With step 2 selected the new step goes to 3; with nothing selected it goes to 1; in an empty
    // list it goes to 0.
    int place = steps_.empty() ? 0 : std::max(selected_, 0) + 1;
    insertAt(place, event);
    selected_ = place;
}

void MacroStepList::insertMouseButton(MouseButton button, bool down, uint16_t delay) {
    // The release row directly follows the press row in kMouseEventTable, and only the low seven
    // bits of its step code are stored.
    const MouseEventRow& row =
        kMouseEventTable[static_cast<size_t>(mouseEventRowOfPress(button) + (down ? 0 : 1))];
    insertAfterSelection({static_cast<uint8_t>(row.stepCode & 0x7F), row.button, down, delay});
}

void MacroStepList::insertClick(MouseButton button, uint16_t delay) {
    insertMouseButton(button, true, delay);
    insertMouseButton(button, false, delay);
}

void MacroStepList::insertMove(PointerMove move, int distance, uint16_t delay) {
    // Movement rows start at table index 10 in PointerMove order; the distance goes into the
    // button field and the code's high bit into down.
    const MouseEventRow& row = kMouseEventTable[10 + static_cast<size_t>(move)];
    uint8_t button = static_cast<uint8_t>(std::clamp(distance, 0, 255));
    insertAfterSelection(
        {static_cast<uint8_t>(row.stepCode & 0x7F), button, (row.stepCode & 0x80) != 0, delay});
}

bool MacroStepList::setDelayText(int index, std::string_view text) {
    MacroEvent* step = at(index);
    if (!step)
        return false;
    step->delay = parseDelayText(text);
    return true;
}

} // namespace v38
