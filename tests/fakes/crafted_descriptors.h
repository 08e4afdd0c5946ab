// Report descriptors shaped to exhaust a parser that does not bound its capability tables: many
// reports whose button fields share one usage page, so every button item's usage list spans all of
// them, and value fields with a usage for each of many elements.
#pragma once

#include <cstdint>
#include <vector>

namespace v38::test {

// reportCount reports (ids 1..reportCount) of one variable 1-bit button field each, elements
// elements long, with usages 1..usages. Each button item's usage list holds reportCount x elements
// slots, so the tables grow with the square of the report count.
inline std::vector<uint8_t> sharedPageButtonDescriptor(unsigned reportCount, uint16_t elements = 12288,
                                                       uint16_t usages = 1000) {
    std::vector<uint8_t> d = {
        0x05,
        0x01,
        0x09,
        0x06,
        0xA1,
        0x01, // generic desktop keyboard, application collection
        0x05,
        0x09, // button page
        0x15,
        0x00,
        0x25,
        0x01,
        0x75,
        0x01, // logical 0..1, 1-bit elements
        0x96,
        static_cast<uint8_t>(elements & 0xFF),
        static_cast<uint8_t>(elements >> 8),
    };
    for (unsigned id = 1; id <= reportCount; ++id) {
        d.insert(d.end(),
                 {0x85, static_cast<uint8_t>(id), 0x19, 0x01, 0x2A, static_cast<uint8_t>(usages & 0xFF),
                  static_cast<uint8_t>(usages >> 8), 0x81, 0x02});
    }
    d.push_back(0xC0);
    return d;
}

// reportCount reports (ids 1..reportCount) of one 2-bit value field each, 16384 elements with their
// own usages: one data item per usage, 16384 per report.
inline std::vector<uint8_t> manyValueUsagesDescriptor(unsigned reportCount) {
    std::vector<uint8_t> d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, // vendor page, application
                              0x15, 0x00, 0x25, 0x03, 0x75, 0x02,       // logical 0..3, 2-bit elements
                              0x96, 0x00, 0x40};                        // 16384 elements
    for (unsigned id = 1; id <= reportCount; ++id)
        d.insert(d.end(), {0x85, static_cast<uint8_t>(id), 0x19, 0x00, 0x2A, 0xFF, 0xFF, 0x81, 0x02});
    d.push_back(0xC0);
    return d;
}

} // namespace v38::test
