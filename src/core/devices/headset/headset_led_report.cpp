/*
 * Builds the twelve output reports of one LED frame from a packed red-green-blue array. A fixed
 * table of bank and selector pairs gives each report its header, its colour and the half of the
 * LEDs it carries.
 */
#include "core/devices/headset/headset_led_report.h"

#include <algorithm>

namespace v38 {

namespace {

// The two header bytes that follow the report id.
struct ReportSlot {
    uint8_t bank;
    uint8_t selector;
};

// Selectors 0xAA-0xAC carry red, green and blue of LEDs 0-6; 0xAD-0xAF the same of LEDs 7-12.
constexpr std::array<ReportSlot, kHeadsetReportsPerFrame> kOrder = {{{0x22, 0xAA},
                                                                     {0x22, 0xAD},
                                                                     {0x44, 0xAA},
                                                                     {0x44, 0xAD},
                                                                     {0x22, 0xAB},
                                                                     {0x22, 0xAE},
                                                                     {0x44, 0xAB},
                                                                     {0x44, 0xAE},
                                                                     {0x22, 0xAC},
                                                                     {0x22, 0xAF},
                                                                     {0x44, 0xAC},
                                                                     {0x44, 0xAF}}};

// LEDs 0-6 go in the lower-half reports, 7-12 in the upper ones.
constexpr size_t kLowerHalf = 7;

} // namespace

HeadsetLedReports encodeHeadsetLedReports(const uint8_t* rgb, size_t count) {
    HeadsetLedReports reports{};
    // A null rgb still yields all twelve headers, with every LED dark. A count of 5 fills LEDs 0-4
    // and leaves 5-12 at 0.
    const size_t leds = rgb ? std::min(count, static_cast<size_t>(kHeadsetLedCount)) : 0;
    for (size_t r = 0; r < kOrder.size(); ++r) {
        HeadsetLedReport& report = reports[r];
        report[0] = kHeadsetLedReportId;
        report[1] = kOrder[r].bank;
        report[2] = kOrder[r].selector;
        // 0xAA/0xAD are red, 0xAB/0xAE green, 0xAC/0xAF blue: 0xAE - 0xAA is 4, and 4 % 3 gives 1,
        // which is green.
        const size_t colour = static_cast<size_t>(kOrder[r].selector - 0xAA) % 3;
        // Upper-half selectors put LED 7 at byte 4 and LED 12 at byte 9. Byte 3 stays 0 in every
        // report.
        const size_t first = kOrder[r].selector >= 0xAD ? kLowerHalf : 0;
        const size_t last = first == 0 ? kLowerHalf : static_cast<size_t>(kHeadsetLedCount);
        for (size_t led = first; led < last && led < leds; ++led)
            report[4 + led - first] = std::min(rgb[led * 3 + colour], kHeadsetLedValueCap);
    }
    return reports;
}

} // namespace v38
