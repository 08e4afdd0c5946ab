// KeyboardFirmware: the keyboard behind the cable (320F:5055) and its receiver (320F:5088). A 6 x 21
// key matrix, one LED per key, 31-byte mode records in eight onboard profile slots and macro memory.
// Two models: the full-size board (126 key slots, some of them holes) and an 87-key board without the
// keypad, whose key slots are only the keys it has. Key slots run column by column through the matrix,
// LED slots along the LED chain row by row, so neither is the program's key position order.
#pragma once

#include "sim/firmware_model.h"

#include <array>
#include <vector>

namespace v38::sim {

enum class KeyboardModel { FullSize, Tenkeyless };

class KeyboardFirmware : public FirmwareModel {
public:
    static constexpr uint8_t kRows = 6;
    static constexpr uint8_t kColumns = 21;
    static constexpr uint8_t kKeySlots = kRows * kColumns; // 126 on the full-size board
    static constexpr uint8_t kLedCount = kKeySlots;
    static constexpr uint8_t kProfileSlots = 8;
    static constexpr size_t kModeRecordSize = 31;
    static constexpr uint8_t kMacroUnits = 32;      // 4096 bytes
    static constexpr uint8_t kMacroUnitsSmall = 12; // 1536 bytes on the 87-key board
    static constexpr uint8_t kNoSlot = 255;
    // Record bytes only the keyboard uses; a fresh keyboard has them non-zero.
    static constexpr std::array<size_t, 15> kKeyboardOwnBytes = {9,  10, 11, 12, 13, 14, 15, 17,
                                                                 23, 24, 26, 27, 28, 29, 30};

    explicit KeyboardFirmware(KeyboardModel model = KeyboardModel::FullSize);

    KeyboardModel model() const { return model_; }
    // Key slot and LED slot of the key at (row, column); kNoSlot for a cell the board lacks.
    uint8_t keySlotAt(uint8_t row, uint8_t column) const;
    uint8_t ledSlotAt(uint8_t row, uint8_t column) const;

    // Effect codes the firmware runs; a record with another code (but 0xFE, keep the effect) is refused.
    // A polling rate index above 3 is kept as 3.
    static bool knowsEffectCode(uint8_t code);
    static std::vector<uint8_t> effectCodes();

    // The user pressed a profile key: the active slot changes. Returns the usage value the keyboard
    // then reports on its consumer collection (0x1000 | slot).
    uint16_t switchProfile(uint8_t slot);

protected:
    uint8_t acceptWrite(MemoryRegion region, size_t offset, uint8_t* data, size_t length) override;

private:
    KeyboardModel model_;
};

} // namespace v38::sim
