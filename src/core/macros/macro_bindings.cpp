/*
 * Keeps keys that are bound to macros in step with the macro list; a key is bound when its first
 * assigned byte is a macro type, and its second byte is then the macro index. collectUsedMacros
 * and renumberMacroBindings walk the list in the same order, with the same slot filter and the
 * same skipping of indices at or beyond macroCount. So the n-th entry of the used list is exactly
 * the index that renumbering gives to its keys. repairBindingsAfterDelete shifts the indices after
 * a deletion.
 */
#include "core/macros/macro_bindings.h"

#include "core/keys/key_catalogue.h"

#include <algorithm>

namespace v38 {

namespace {

// Position and every assigned byte come back from the key's defaults together.
void takeDefault(KeyAssignmentRecord& key) {
    key.position = key.defaultPosition;
    std::copy(std::begin(key.defaults), std::end(key.defaults), std::begin(key.assigned));
}

// An empty filter admits every position.
bool slotted(const KeySlotFilter& hasSlot, size_t position) {
    return !hasSlot || hasSlot(position);
}

} // namespace

bool bindsMacro(const KeyAssignmentRecord& key) {
    return key.assigned[0] == kKeyTypeMacro || key.assigned[0] == kKeyTypeMacroRepeat;
}

std::vector<int> collectUsedMacros(const std::vector<KeyAssignmentRecord>& keys, int macroCount,
                                   const KeySlotFilter& hasSlot) {
    std::vector<int> used;
    for (size_t p = 0; p < keys.size(); ++p) {
        if (!slotted(hasSlot, p) || !bindsMacro(keys[p]) || keys[p].assigned[1] >= macroCount)
            continue;
        int index = keys[p].assigned[1];
        if (std::find(used.begin(), used.end(), index) == used.end())
            used.push_back(index);
    }
    return used;
}

std::vector<KeyAssignmentRecord> renumberMacroBindings(const std::vector<KeyAssignmentRecord>& keys,
                                                       int macroCount, const KeySlotFilter& hasSlot) {
    std::vector<KeyAssignmentRecord> out = keys;
    std::vector<int> used;
    for (size_t p = 0; p < out.size(); ++p) {
        KeyAssignmentRecord& key = out[p];
        if (!slotted(hasSlot, p) || !bindsMacro(key))
            continue;
        int index = key.assigned[1];
        if (index >= macroCount) {
            takeDefault(key);
            continue;
        }
        auto it = std::find(used.begin(), used.end(), index);
        if (it == used.end())
            it = used.insert(used.end(), index);
        // Example: keys bound to macros 5, 2, 5 in that order give used = {5, 2} and new indices
        // 0, 1, 0.
        key.assigned[1] = static_cast<uint8_t>(it - used.begin());
    }
    return out;
}

// Takes no slot filter, so every key in the list is repaired.
bool repairBindingsAfterDelete(std::vector<KeyAssignmentRecord>& keys, int deleted) {
    bool changed = false;
    for (KeyAssignmentRecord& key : keys) {
        if (!bindsMacro(key))
            continue;
        if (key.assigned[1] == deleted) {
            takeDefault(key);
            changed = true;
        } else if (key.assigned[1] > deleted) {
            --key.assigned[1];
            changed = true;
        }
    }
    return changed;
}

} // namespace v38
