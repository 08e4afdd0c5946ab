// The steps of the macro being edited, with the selected step: moving, deleting and inserting steps
// as pure operations. The panel draws the list; the store saves it.
#pragma once

#include "core/macros/macro_event.h"

#include <vector>

namespace v38 {

// Pointer movements the step inserter offers, in the order of its four buttons.
enum class PointerMove { Left = 0, Right = 1, Up = 2, Down = 3 };

class MacroStepList {
public:
    // The pause inserted steps take, initially 50 ms.
    static constexpr int kInitialFixedDelay = 50;

    const std::vector<MacroEvent>& steps() const { return steps_; }
    size_t size() const { return steps_.size(); }
    // Replaces every step; nothing is selected.
    void setSteps(std::vector<MacroEvent> steps);
    int selected() const { return selected_; }
    // Selects index, or nothing for an index outside the list.
    void select(int index);

    // Each returns false and changes nothing without a selection or where the step cannot move.
    bool moveUp();
    bool moveDown();
    bool moveToTop();
    bool moveToBottom();
    bool deleteSelected(); // nothing is selected afterwards
    void deleteAll();

    // Inserts after the selected step (after the first when none is selected, first in an empty
    // list) with the given pause, and selects the new step.
    void insertMouseButton(MouseButton button, bool down, uint16_t delay);
    // A press then a release of button; the release stays selected.
    void insertClick(MouseButton button, uint16_t delay);
    // A movement by distance, clamped to the step's 8-bit field.
    void insertMove(PointerMove move, int distance, uint16_t delay);
    // The pause of step index as typed (leading digits, clamped to 0..65535).
    bool setDelayText(int index, std::string_view text);

    // For the recorder: inserts at index (clamped into the list) without changing the selection.
    void insertAt(int index, const MacroEvent& event);
    MacroEvent* at(int index);

private:
    void insertAfterSelection(const MacroEvent& event);
    bool moveTo(int target);

    std::vector<MacroEvent> steps_;
    int selected_ = -1;
};

} // namespace v38
