// The keyboard's four wave maps: seeding, applying, moving, clearing and sliding.
#include "core/lighting/keyboard_effects.h"

#include "core/lighting/keyboard_tables.h"

namespace v38 {

using namespace keyboard_tables;

void KeyboardEffects::seedWave(int led) {
    int column = 0, row = 0;
    if (!gridCellOf(led, column, row))
        return;
    for (auto& map : maps_)
        map[static_cast<size_t>(column)] |= static_cast<uint8_t>(1 << row);
}

void KeyboardEffects::applyWaveMaps() {
    for (int c = 0; c < kGridColumns; ++c) {
        uint8_t bits = maps_[0][c] | maps_[1][c] | maps_[2][c] | maps_[3][c];
        for (int r = 0; r < kGridRows; ++r) {
            uint8_t led = KeyGrid[r][c];
            if (led == kNone || !(bits >> r & 1))
                continue;
            s().levels[led] = 255;
            if (e_.values().multiColour)
                s().colourIndices[led] = static_cast<uint8_t>(e_.random().below(192));
        }
    }
}

// Every set cell of a map is replaced by two: A's by the cells one row up and one column left, B's up
// and right, C's down and right, D's down and left; so one cell in all four maps spreads as a diamond.
void KeyboardEffects::moveWaveMaps() {
    std::array<WaveMap, 4> moved{};
    for (int c = 0; c < kGridColumns; ++c) {
        const uint8_t up0 = static_cast<uint8_t>(maps_[0][c] >> 1),
                      up1 = static_cast<uint8_t>(maps_[1][c] >> 1);
        const uint8_t down2 = static_cast<uint8_t>(maps_[2][c] << 1),
                      down3 = static_cast<uint8_t>(maps_[3][c] << 1);
        moved[0][c] |= up0;
        moved[1][c] |= up1;
        moved[2][c] |= down2;
        moved[3][c] |= down3;
        if (c > 0) {
            moved[0][c - 1] |= maps_[0][c];
            moved[3][c - 1] |= maps_[3][c];
        }
        if (c + 1 < kGridColumns) {
            moved[1][c + 1] |= maps_[1][c];
            moved[2][c + 1] |= maps_[2][c];
        }
    }
    maps_ = moved;
}

void KeyboardEffects::clearAndSlideWaveMaps() {
    WaveMap right{}, left{};
    for (int c = 0; c < kGridColumns; ++c) {
        if (c + 1 < kGridColumns)
            right[c + 1] = maps_[1][c];
        if (c > 0)
            left[c - 1] = maps_[3][c];
    }
    maps_[0].fill(0);
    maps_[2].fill(0);
    maps_[1] = right;
    maps_[3] = left;
}

} // namespace v38
