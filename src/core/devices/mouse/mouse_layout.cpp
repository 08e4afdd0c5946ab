/*
 * Maps each button position to the first key slot whose three bytes in the default key table equal
 * that button's default function; buttons with no matching slot get no entry.
 */
#include "core/devices/mouse/mouse_layout.h"

namespace v38 {

void MouseLayout::buildKeySlotMap() {
    keySlots.clear();
    // Only whole 3-byte entries count, so a 10-byte table gives 3 slots and its last byte is
    // ignored.
    const size_t slots = defaultKeyTable.size() / 3;
    for (size_t p = 0; p < kMouseButtonCount; ++p) {
        const KeyFunction& row = kMouseButtonTable[p];
        for (size_t k = 0; k < slots; ++k) {
            const uint8_t* entry = defaultKeyTable.data() + 3 * k;
            if (entry[0] == row.type && entry[1] == row.p1 && entry[2] == row.p2) {
                keySlots[static_cast<int>(p)] = static_cast<int>(k);
                break;
            }
        }
    }
}

} // namespace v38
