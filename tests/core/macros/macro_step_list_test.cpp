/*
 * Checks the macro step list on its own: moving the selected step, inserting clicks, moves and
 * buttons relative to the selection, setting a delay from text, and deleting. Each move returns
 * whether the order changed, and the selection follows the step that moved.
 */
#include "core/macros/macro_step_list.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

// Each step's delay equals its button, so a step can still be recognised after a move by comparing
// the two.
std::vector<MacroEvent> five() {
    return {{10, 1, true, 1}, {10, 2, true, 2}, {10, 3, true, 3}, {10, 4, true, 4}, {10, 5, true, 5}};
}

std::vector<int> buttons(const MacroStepList& list) {
    std::vector<int> out;
    for (const MacroEvent& e : list.steps())
        out.push_back(e.button);
    return out;
}

TEST(MacroStepList, MovesKeepTheStepAndFollowIt) {
    struct Case {
        int selected;
        // Pointer to the move under test, called on a fresh list for each case.
        bool (MacroStepList::*move)();
        bool moved;
        std::vector<int> order;
        int selectedAfter;
    };
    for (Case c : {
             // A move at an edge, or with no selection, returns false and leaves the order and the
             // selection unchanged.
             Case{0, &MacroStepList::moveUp, false, {1, 2, 3, 4, 5}, 0},
             Case{4, &MacroStepList::moveDown, false, {1, 2, 3, 4, 5}, 4},
             Case{0, &MacroStepList::moveToTop, false, {1, 2, 3, 4, 5}, 0},
             Case{4, &MacroStepList::moveToBottom, false, {1, 2, 3, 4, 5}, 4},
             Case{-1, &MacroStepList::moveUp, false, {1, 2, 3, 4, 5}, -1},
             Case{2, &MacroStepList::moveUp, true, {1, 3, 2, 4, 5}, 1},
             Case{2, &MacroStepList::moveDown, true, {1, 2, 4, 3, 5}, 3},
             Case{3, &MacroStepList::moveToTop, true, {4, 1, 2, 3, 5}, 0},
             Case{1, &MacroStepList::moveToBottom, true, {1, 3, 4, 5, 2}, 4},
         }) {
        MacroStepList list;
        list.setSteps(five());
        list.select(c.selected);
        EXPECT_EQ((list.*c.move)(), c.moved);
        EXPECT_EQ(buttons(list), c.order);
        EXPECT_EQ(list.selected(), c.selectedAfter);
        if (c.selectedAfter >= 0) {
            // A delay equal to the button proves that the selection followed the moved step rather
            // than its old position.
            EXPECT_EQ(list.steps()[static_cast<size_t>(c.selectedAfter)].delay,
                      list.steps()[static_cast<size_t>(c.selectedAfter)].button);
        }
    }
}

TEST(MacroStepList, InsertedMouseStepsTakeTheFixedDelay) {
    MacroStepList list;
    list.setSteps(five());
    list.select(2);
    // A click after selected step 2 puts the press at 3 and the release at 4, both with the given
    // delay, and selects the release.
    list.insertClick(MouseButton::Left, 50);
    EXPECT_EQ(list.steps()[3], (MacroEvent{kStepMouseButton, 1, true, 50}));
    EXPECT_EQ(list.steps()[4], (MacroEvent{kStepMouseButton, 1, false, 50}));
    EXPECT_EQ(list.selected(), 4);
    EXPECT_EQ(list.size(), 7u);

    MacroStepList empty;
    empty.insertMove(PointerMove::Left, 300, 50);
    // 300 does not fit the 8-bit distance: it becomes the largest distance, not 44.
    EXPECT_EQ(empty.steps(), (std::vector<MacroEvent>{{kStepHorizontalMove, 255, true, 50}}));
    empty.select(-1);
    empty.insertMove(PointerMove::Down, 7, 20);
    empty.select(-1);
    empty.insertMouseButton(MouseButton::Back, true, 20);
    // With steps but no selection, a step goes second.
    EXPECT_EQ(empty.steps()[1], (MacroEvent{kStepMouseButton, 8, true, 20}));
    // The back button, inserted after the move, also went second, pushing the move to index 2; a
    // down move is stored as released.
    EXPECT_EQ(empty.steps()[2], (MacroEvent{kStepVerticalMove, 7, false, 20}));
    // Delay text clamps to 65535, and empty text gives 0.
    EXPECT_TRUE(empty.setDelayText(0, "70000"));
    EXPECT_EQ(empty.steps()[0].delay, 65535);
    EXPECT_TRUE(empty.setDelayText(0, ""));
    EXPECT_EQ(empty.steps()[0].delay, 0);
}

TEST(MacroStepList, DeletingClearsTheSelection) {
    MacroStepList list;
    list.setSteps(five());
    // With nothing selected there is nothing to delete.
    EXPECT_FALSE(list.deleteSelected());
    list.select(1);
    EXPECT_TRUE(list.deleteSelected());
    EXPECT_EQ(buttons(list), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(list.selected(), -1);
    list.select(0);
    list.deleteAll();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.selected(), -1);
}

} // namespace
} // namespace v38
