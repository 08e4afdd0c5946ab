#pragma once

// Reading usages and values out of input, output and feature reports by a parsed descriptor.

#include "core/hid/report_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace v38 {

// The largest number of usages of the page that can be on at once in reports of the type.
uint32_t maxUsageListLength(const HidTopCollection& collection, HidReportType type, uint16_t usagePage);

// Usages of the page that are on in the report (report[0] is the report id), in field order.
// usages is resized to the number found.
HidStatus getUsages(const HidTopCollection& collection, HidReportType type, uint16_t usagePage,
                    const uint8_t* report, size_t reportLength, std::vector<uint16_t>& usages);

// Raw value of the first element carrying the usage in the report.
HidStatus getUsageValue(const HidTopCollection& collection, HidReportType type, uint16_t usagePage,
                        uint16_t usage, const uint8_t* report, size_t reportLength, uint32_t& value);

// Value of the usage, sign-extended when its logical range is signed and scaled from the logical to
// the physical range when the field has one.
HidStatus getScaledUsageValue(const HidTopCollection& collection, HidReportType type, uint16_t usagePage,
                              uint16_t usage, const uint8_t* report, size_t reportLength, int32_t& value);

} // namespace v38
