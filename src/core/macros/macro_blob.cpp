/*
 * Lays out the macro memory image: a 16-byte header, a table of 2-byte offsets, then one record
 * per macro holding its step count and the 4-byte device form of each step. macroBlobSize gives
 * the exact byte count that the encoder allocates and fills, so the two must change together if
 * the layout does.
 */
#include "core/macros/macro_blob.h"

namespace v38 {

namespace {

// Little-endian; bits above 16 are dropped, which is why the total is checked before anything is
// written.
void put16(std::vector<uint8_t>& image, size_t offset, size_t value) {
    image[offset] = static_cast<uint8_t>(value & 0xFF);
    image[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

} // namespace

size_t macroBlobSize(const std::vector<std::vector<MacroEvent>>& macros) {
    // Per macro: 2 offset bytes plus a 4-byte record head (count and 2 reserved bytes). Example:
    // two macros of 3 and 1 steps give 16 + 12 + 16 = 44.
    size_t size = kMacroBlobHeaderSize + 6 * macros.size();
    for (const auto& events : macros)
        size += 4 * events.size();
    return size;
}

size_t encodeMacroBlob(const std::vector<std::vector<MacroEvent>>& macros, const MacroBlobLimits& limits,
                       std::vector<uint8_t>& image) {
    image.clear();
    size_t total = macroBlobSize(macros);
    // A size beyond the 16-bit field would wrap and make the device read a different image.
    if (total > kMaxMacroBlobSize || (limits.capacity != 0 && total > limits.capacity))
        return total;
    // All limits are checked before the image is filled, so a refusal leaves it empty.
    if (limits.maxEventsPerMacro != 0) {
        for (const auto& events : macros)
            if (events.size() > limits.maxEventsPerMacro)
                return events.size();
    }
    image.assign(total, 0);
    image[0] = 0xAA;
    image[1] = 0x55;
    put16(image, 2, total);
    put16(image, 4, macros.size());
    // The first record starts right after the offset table, and each later one starts where the
    // previous macro's steps end.
    size_t record = kMacroBlobHeaderSize + 2 * macros.size();
    for (size_t m = 0; m < macros.size(); ++m) {
        put16(image, kMacroBlobHeaderSize + 2 * m, record);
        put16(image, record, macros[m].size());
        size_t at = record + 4;
        for (const MacroEvent& event : macros[m]) {
            auto bytes = event.deviceBytes();
            std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(at));
            at += 4;
        }
        record = at;
    }
    return 0;
}

} // namespace v38
