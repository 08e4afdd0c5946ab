// The keyboard's key table image: the default table read at attach with the profile's key functions
// laid over it at each position's key slot, macro bindings renumbered into the macro image's order.
#pragma once

#include "core/devices/keyboard/keyboard_layout.h"
#include "core/macros/macro_bindings.h"
#include "core/profiles/profile_records.h"

#include <cstdint>
#include <vector>

namespace v38 {

// Key positions 0-125 can carry a function of the user's; the rest keep the keyboard's defaults.
constexpr size_t kAssignableKeyPositions = 126;

// Positions that reach the keyboard: assignable and with a key slot.
KeySlotFilter keyboardSlotFilter(const KeyboardLayout& layout);

// The key list with one entry per key position; missing entries are the position's defaults (an
// imported list may be short or empty).
std::vector<KeyAssignmentRecord> completeKeyList(const std::vector<KeyAssignmentRecord>& keys);

// N x 3 bytes: the default image, then for each assignable position with a key slot that the list
// holds, its function at 3 x slot. Bindings of macros at or beyond macroCount take the default.
std::vector<uint8_t> buildKeyTableImage(const KeyboardLayout& layout,
                                        const std::vector<KeyAssignmentRecord>& keys, int macroCount);

} // namespace v38
