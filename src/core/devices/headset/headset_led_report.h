// The headset's LED output reports: its 13 LEDs are not driven by command 18 but by 17-byte output
// reports (id 0xFF), one colour of one half of the LEDs each, latched per bank (0x22 or 0x44). A
// whole frame is twelve reports: both banks, three colours, two halves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace v38 {

constexpr int kHeadsetLedCount = 13;
constexpr size_t kHeadsetLedReportSize = 17;
constexpr size_t kHeadsetReportsPerFrame = 12;
constexpr uint8_t kHeadsetLedReportId = 0xFF;
// The chip takes no LED value above this one.
constexpr uint8_t kHeadsetLedValueCap = 247;

using HeadsetLedReport = std::array<uint8_t, kHeadsetLedReportSize>;
using HeadsetLedReports = std::array<HeadsetLedReport, kHeadsetReportsPerFrame>;

// The twelve reports of a frame, in the order the chip expects them (red, green and blue in turn,
// each as bank 0x22 then 0x44, lower half then upper half). rgb holds red, green and blue of each LED
// already scaled by its intensity; count is its LED count (missing LEDs are sent dark, extra ones are
// not sent). Every value is capped at 247.
HeadsetLedReports encodeHeadsetLedReports(const uint8_t* rgb, size_t count);

} // namespace v38
