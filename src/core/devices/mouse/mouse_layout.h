// The mouse's layout as its first attach reads it: the information block, the default key table and
// the map from the program's 11 button positions to the mouse's key slots.
#pragma once

#include "core/devices/mouse/dpi_scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace v38 {

constexpr int kMouseButtonCount = 11;
constexpr int kMouseLedCount = 15;
constexpr uint8_t kNoKeySlot = 170;

// Default key function of button positions 0-10.
const std::array<std::array<uint8_t, 3>, kMouseButtonCount>& mouseButtonTable();

struct MouseLayout {
    std::array<uint8_t, 34> info{};
    bool infoRead = false;
    int keySlotCount = 0;                 // N from byte 5
    std::vector<uint8_t> defaultKeyTable; // N x 3 bytes
    std::map<int, int> keySlots;          // button position -> key slot (positions with a slot only)
    DpiScale dpi;

    size_t macroCapacity() const { return size_t{info[6]} * 128; }
    // Builds keySlots from defaultKeyTable: each button takes the first slot holding its default.
    void buildKeySlotMap();
    void clear() { *this = MouseLayout{}; }
};

} // namespace v38
