// Keys bound to macros (types 0x70 and 0x71, p1 the macro index): the renumbering that makes key
// table indices point into the macro image, and the repair of key lists after a macro is deleted.
#pragma once

#include "core/profiles/profile_records.h"

#include <functional>
#include <vector>

namespace v38 {

bool bindsMacro(const KeyAssignmentRecord& key);

// Which key list positions the device has a key slot for; all when empty.
using KeySlotFilter = std::function<bool(size_t position)>;

// Macro indices that bound keys use, each once, in order of first use (indices at or beyond
// macroCount are left out).
std::vector<int> collectUsedMacros(const std::vector<KeyAssignmentRecord>& keys, int macroCount,
                                   const KeySlotFilter& hasSlot = {});

// The key list as the key table receives it: every binding of an existing macro renumbered to its
// position in collectUsedMacros' order, every binding of a missing macro back to the key's default.
std::vector<KeyAssignmentRecord> renumberMacroBindings(const std::vector<KeyAssignmentRecord>& keys,
                                                       int macroCount, const KeySlotFilter& hasSlot = {});

// After macro `deleted` is removed from the list: its bindings take the key's default, bindings of
// later macros move down one index. True when anything changed.
bool repairBindingsAfterDelete(std::vector<KeyAssignmentRecord>& keys, int deleted);

} // namespace v38
