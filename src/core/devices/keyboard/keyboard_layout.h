// KeyboardLayout: what a keyboard tells about itself when it is attached (its information block, its
// default key table and its LED slot table) and the maps built from them between the program's 170
// key positions and the keyboard's key slots and LED slots.
#pragma once

#include "core/profiles/default_key_tables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace v38 {

class DeviceLink;

constexpr uint8_t kNoSlot = 255;
using SlotMap = std::array<uint8_t, kKeyPositionCount>;

class KeyboardLayout {
public:
    static constexpr size_t kInfoKeySlots = 5;
    static constexpr size_t kInfoMacroUnits = 6;

    // Reads commands 1, 3, 7, 27, 2 and builds the maps. A key slot count whose table does not fit
    // 512 bytes stops after the information block and leaves the maps empty. Returns the first
    // failing result code, or 1. onInfo runs after the information block was read.
    template <class OnInfo>
    int read(DeviceLink& link, OnInfo onInfo);
    int read(DeviceLink& link) {
        return read(link, [] {});
    }

    // From tables given directly (tests, tools).
    void setTables(const std::array<uint8_t, 34>& info, std::vector<uint8_t> defaultKeys,
                   std::vector<uint8_t> ledSlots);

    // Key slot count N as read at attach; 0 before or when it did not fit.
    int keySlotCount() const { return keySlotCount_; }
    // Macro memory in bytes, from the information block.
    size_t macroCapacity() const;
    const std::array<uint8_t, 34>& info() const { return info_; }
    const std::vector<uint8_t>& defaultKeys() const { return defaultKeys_; }
    const std::vector<uint8_t>& ledSlots() const { return ledSlots_; }
    const SlotMap& keySlotMap() const { return keySlots_; }
    const SlotMap& ledSlotMap() const { return ledSlotMap_; }
    uint8_t keySlotOf(size_t position) const {
        return position < kKeyPositionCount ? keySlots_[position] : kNoSlot;
    }
    uint8_t ledSlotOf(size_t position) const {
        return position < kKeyPositionCount ? ledSlotMap_[position] : kNoSlot;
    }
    int positionsWithKeySlot() const;
    int positionsWithLedSlot() const;

    // Whether a fresh information block still describes the table read at attach: its N x 3 fits
    // 512 bytes and equals the attach-time N. Writes against another N are refused.
    bool agreesWith(const uint8_t* info) const;

    // The per-key colour buffer of N x 3 bytes: colour of each position with an LED slot at
    // 3 x slot. LED slots at or beyond N are skipped.
    std::vector<uint8_t> slotColourBuffer(const std::vector<std::array<uint8_t, 3>>& colours) const;

private:
    void buildMaps();

    std::array<uint8_t, 34> info_{};
    int keySlotCount_ = 0;
    std::vector<uint8_t> defaultKeys_;
    std::vector<uint8_t> ledSlots_;
    SlotMap keySlots_{};
    SlotMap ledSlotMap_{};
};

} // namespace v38

#include "core/protocol/device_link.h"

namespace v38 {

template <class OnInfo>
int KeyboardLayout::read(DeviceLink& link, OnInfo onInfo) {
    keySlotCount_ = 0;
    defaultKeys_.clear();
    ledSlots_.clear();
    keySlots_.fill(kNoSlot);
    ledSlotMap_.fill(kNoSlot);
    if (!link.isOpen())
        return kLinkFailed;
    int result = link.beginSequence();
    if (result != kLinkOk)
        return result;
    std::array<uint8_t, 34> info{};
    result = link.readDeviceInfo(info.data());
    if (result != kLinkOk) {
        link.endSequence();
        return result;
    }
    info_ = info;
    onInfo();
    const size_t n = info_[kInfoKeySlots];
    if (n == 0 || !link.setDataBlockSize(static_cast<uint16_t>(n * 3))) {
        link.endSequence();
        return kLinkOk;
    }
    std::vector<uint8_t> keys(n * 3), leds(n);
    result = link.readKeyTable(keys.data());
    if (result == kLinkOk)
        result = link.readLedSlotTable(leds.data());
    const int ended = link.endSequence();
    if (result != kLinkOk)
        return result;
    keySlotCount_ = static_cast<int>(n);
    defaultKeys_ = std::move(keys);
    ledSlots_ = std::move(leds);
    buildMaps();
    return ended;
}

} // namespace v38
