// The mouse's layout as its first attach reads it: the information block, the default key table and
// the map from the program's 11 button positions to the mouse's key slots.
#pragma once

#include "core/devices/mouse/dpi_scale.h"
#include "core/profiles/default_key_tables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace v38 {

constexpr int kMouseLedCount = 15;
constexpr uint8_t kNoKeySlot = 170;

struct MouseLayout {
    std::array<uint8_t, 34> info{};
    bool infoRead = false;
    int keySlotCount = 0;                 // N from byte 5
    std::vector<uint8_t> defaultKeyTable; // N x 3 bytes
    std::map<int, int> keySlots;          // button position -> key slot (positions with a slot only)
    DpiScale dpi;

    size_t macroCapacity() const { return size_t{info[6]} * 128; }
    // Builds keySlots from defaultKeyTable: each button takes the first slot holding its default
    // (kMouseButtonTable).
    void buildKeySlotMap();
    void clear() { *this = MouseLayout{}; }
};

} // namespace v38
