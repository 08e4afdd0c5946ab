/*
 * Builds the key table image for a keyboard: the attach-time default table is copied, macro
 * bindings are renumbered against the macro count, and each assignable position with a key slot
 * has its three assigned bytes written at three times its slot. completeKeyList pads a short key
 * list with each missing position's entry from kKeyPositionTable, as both assigned and default.
 */
#include "core/devices/keyboard/keyboard_key_image.h"

#include <algorithm>

namespace v38 {

KeySlotFilter keyboardSlotFilter(const KeyboardLayout& layout) {
    // The filter holds the layout by reference, so it must not outlive it.
    return [&layout](size_t position) {
        return position < kAssignableKeyPositions && layout.keySlotOf(position) < layout.keySlotCount();
    };
}

std::vector<KeyAssignmentRecord> completeKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    std::vector<KeyAssignmentRecord> complete(
        keys.begin(), keys.begin() + static_cast<ptrdiff_t>(std::min(keys.size(), kKeyPositionCount)));
    for (size_t p = complete.size(); p < kKeyPositionCount; ++p) {
        KeyAssignmentRecord key;
        key.position = key.defaultPosition = static_cast<uint16_t>(p);
        const KeyFunction& row = kKeyPositionTable[p];
        key.assigned[0] = key.defaults[0] = row.type;
        key.assigned[1] = key.defaults[1] = row.p1;
        key.assigned[2] = key.defaults[2] = row.p2;
        complete.push_back(key);
    }
    return complete;
}

std::vector<uint8_t> buildKeyTableImage(const KeyboardLayout& layout,
                                        const std::vector<KeyAssignmentRecord>& keys, int macroCount) {
    std::vector<uint8_t> image = layout.defaultKeys();
    const KeySlotFilter reaches = keyboardSlotFilter(layout);
    const std::vector<KeyAssignmentRecord> renumbered = renumberMacroBindings(keys, macroCount, reaches);
    for (size_t p = 0; p < renumbered.size() && p < kAssignableKeyPositions; ++p) {
        if (!reaches(p))
            continue;
        // A position whose key slot is 7 overwrites image bytes 21 to 23.
        const size_t at = 3 * size_t{layout.keySlotOf(p)};
        std::copy(std::begin(renumbered[p].assigned), std::end(renumbered[p].assigned),
                  image.begin() + static_cast<ptrdiff_t>(at));
    }
    return image;
}

} // namespace v38
