/*
 * Holds the keyboard's information block, default key table and LED slot table, and derives for
 * each key position the first key slot whose default function equals the position's entry in
 * kKeyPositionTable, plus that slot's LED slot. setTables and read reset the maps before
 * validating, so a rejected table leaves keySlotCount at 0 and every position at kNoSlot. The maps
 * then place per-key colours into an N x 3 buffer.
 */
#include "core/devices/keyboard/keyboard_layout.h"

#include <algorithm>

namespace v38 {

void KeyboardLayout::setTables(const std::array<uint8_t, 34>& info, std::vector<uint8_t> defaultKeys,
                               std::vector<uint8_t> ledSlots) {
    info_ = info;
    const size_t n = info_[kInfoKeySlots];
    keySlots_.fill(kNoSlot);
    ledSlotMap_.fill(kNoSlot);
    keySlotCount_ = 0;
    // Rejected when N x 3 exceeds kMaxDataBlockSize or either table holds fewer than N slots;
    // longer tables are cut to exactly N.
    if (n * 3 > kMaxDataBlockSize || defaultKeys.size() < n * 3 || ledSlots.size() < n)
        return;
    defaultKeys.resize(n * 3);
    ledSlots.resize(n);
    keySlotCount_ = static_cast<int>(n);
    defaultKeys_ = std::move(defaultKeys);
    ledSlots_ = std::move(ledSlots);
    buildMaps();
}

void KeyboardLayout::buildMaps() {
    keySlots_.fill(kNoSlot);
    ledSlotMap_.fill(kNoSlot);
    const size_t n = static_cast<size_t>(keySlotCount_);
    for (size_t p = 0; p < kKeyPositionCount; ++p) {
        const KeyFunction& row = kKeyPositionTable[p];
        // The first matching slot wins, and k stays below kNoSlot so 255 is never stored as a real
        // slot.
        for (size_t k = 0; k < n && k < kNoSlot; ++k) {
            if (defaultKeys_[3 * k] == row.type && defaultKeys_[3 * k + 1] == row.p1 &&
                defaultKeys_[3 * k + 2] == row.p2) {
                keySlots_[p] = static_cast<uint8_t>(k);
                ledSlotMap_[p] = ledSlots_[k];
                break;
            }
        }
    }
}

size_t KeyboardLayout::macroCapacity() const {
    // Each macro unit is 128 bytes: 16 units give 2048 bytes.
    return size_t{info_[kInfoMacroUnits]} * 128;
}

int KeyboardLayout::positionsWithKeySlot() const {
    return static_cast<int>(
        std::count_if(keySlots_.begin(), keySlots_.end(), [](uint8_t s) { return s != kNoSlot; }));
}

int KeyboardLayout::positionsWithLedSlot() const {
    const int n = keySlotCount_;
    // An LED slot at or beyond N counts as missing, matching slotColourBuffer, which skips it.
    return static_cast<int>(std::count_if(ledSlotMap_.begin(), ledSlotMap_.end(),
                                          [n](uint8_t s) { return s != kNoSlot && s < n; }));
}

bool KeyboardLayout::agreesWith(const uint8_t* info) const {
    const size_t n = info[kInfoKeySlots];
    return keySlotCount_ > 0 && n * 3 <= kMaxDataBlockSize && static_cast<int>(n) == keySlotCount_;
}

std::vector<uint8_t>
KeyboardLayout::slotColourBuffer(const std::vector<std::array<uint8_t, 3>>& colours) const {
    const size_t n = static_cast<size_t>(keySlotCount_);
    std::vector<uint8_t> buffer(n * 3, 0);
    for (size_t p = 0; p < kKeyPositionCount && p < colours.size(); ++p) {
        const size_t slot = ledSlotMap_[p];
        if (slot >= n) // also kNoSlot: a slot the table does not hold would write past the buffer
            continue;
        std::copy(colours[p].begin(), colours[p].end(), buffer.begin() + static_cast<ptrdiff_t>(3 * slot));
    }
    return buffer;
}

} // namespace v38
