#include "core/devices/mouse/mouse_layout.h"

#include <cstring>

namespace v38 {

const std::array<std::array<uint8_t, 3>, kMouseButtonCount>& mouseButtonTable() {
    static const std::array<std::array<uint8_t, 3>, kMouseButtonCount> table = {{
        {0x10, 1, 0},
        {0x10, 2, 0},
        {0x10, 4, 0},
        {0x10, 16, 0},
        {0x10, 8, 0},
        {0x13, 1, 0},
        {0x13, 2, 0},
        {0x13, 3, 0},
        {0xA0, 27, 0},
        {0x16, 144, 1},
        {0x14, 120, 2},
    }};
    return table;
}

void MouseLayout::buildKeySlotMap() {
    keySlots.clear();
    const size_t slots = defaultKeyTable.size() / 3;
    for (int p = 0; p < kMouseButtonCount; ++p) {
        const auto& row = mouseButtonTable()[static_cast<size_t>(p)];
        for (size_t k = 0; k < slots; ++k) {
            if (std::memcmp(defaultKeyTable.data() + 3 * k, row.data(), 3) == 0) {
                keySlots[p] = static_cast<int>(k);
                break;
            }
        }
    }
}

} // namespace v38
