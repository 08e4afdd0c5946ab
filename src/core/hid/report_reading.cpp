/*
 * Reads button usages and values out of a report using the fields of a parsed top-level
 * collection. Byte 0 of every report is the report id, or a 0 placeholder, so field bit offsets
 * are applied from report + 1. getUsages first checks that every matching field of the report's id
 * fits, then collects from bitmap (variable) and array fields in field order. getUsageValue and
 * getScaledUsageValue share findValue, which picks the first non-padding, non-button field
 * carrying the usage. Each status tells apart a usage absent from every field and a usage present
 * only under another report id.
 */
#include "core/hid/report_reading.h"

#include <algorithm>
#include <limits>

namespace v38 {

namespace {

using UsageSpan = HidReportField::UsageSpan;

// Reads count (at most 32) bits, least significant first, from bit offset of data.
uint32_t readBits(const uint8_t* data, uint32_t bitOffset, unsigned count) {
    // A zero count touches no byte of data, so callers may pass empty fields.
    if (count == 0)
        return 0;
    const uint8_t* bytes = data + (bitOffset >> 3);
    const unsigned shift = bitOffset & 7;
    // This is the number of bytes the bits span from the start byte. For offset 13 and count 8,
    // reading starts at byte 1 with shift 5, and (5 + 8 + 7) / 8 = 2 bytes are read. With at most
    // 32 bits and a shift of at most 7, no more than 5 bytes are read, which fits the 64-bit
    // accumulator.
    const unsigned byteCount = (shift + count + 7) / 8;
    uint64_t acc = 0;
    for (unsigned i = 0; i < byteCount; ++i)
        acc |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    acc >>= shift;
    // The mask keeps only the low count bits. A count of 32 or more is taken as the low 32 bits of
    // the shifted accumulator.
    return count >= 32 ? static_cast<uint32_t>(acc) : static_cast<uint32_t>(acc & ((1ull << count) - 1));
}

unsigned readableBits(const HidReportField& field) {
    // Elements wider than 32 bits are read as their low 32 bits only.
    return std::min<unsigned>(field.bitSize, 32);
}

// The field lies wholly within the report, after its id byte.
bool fieldFits(const HidReportField& field, size_t reportLength) {
    // The end bit is computed in 64 bits so that bitSize * reportCount cannot wrap. For example,
    // offset 0, size 8 and count 6 end at bit 48, which needs 6 bytes plus the id byte, so the
    // report must be at least 7 bytes long.
    const uint64_t end = static_cast<uint64_t>(field.bitOffset) + uint64_t{field.bitSize} * field.reportCount;
    return 1 + (end + 7) / 8 <= reportLength;
}

uint8_t reportIdOf(const HidTopCollection& collection, const uint8_t* report) {
    // Without numbered reports this yields 0, which matches the reportId of every field.
    return collection.usesReportIds ? report[0] : 0;
}

bool hasPage(const HidReportField& field, uint16_t usagePage) {
    for (const UsageSpan& span : field.usageSpans) {
        if (span.usagePage == usagePage)
            return true;
    }
    return false;
}

// Index of the first element of a variable field that carries the usage.
bool elementOf(const HidReportField& field, uint16_t usagePage, uint16_t usage, uint32_t& element) {
    // Elements are counted span by span, so a usage's element is the elements of all earlier spans
    // plus its distance from its span's usageMin. For spans 1..3 (3 elements) and 10..12 on the
    // same page, usage 11 gives element 3 + 1 = 4.
    uint32_t base = 0;
    for (const UsageSpan& span : field.usageSpans) {
        if (span.usagePage == usagePage && usage >= span.usageMin && usage <= span.usageMax) {
            element = base + (usage - span.usageMin);
            return true;
        }
        base += span.elements;
    }
    return false;
}

int64_t logicalValue(const HidReportField& field, uint32_t raw) {
    // A negative logicalMin marks the field as signed. An 8-bit raw 0xFF then gives -1; with
    // logicalMin 0 it gives 255.
    return field.logicalMin < 0 ? signExtend(raw, readableBits(field)) : static_cast<int64_t>(raw);
}

void collectBitmap(const HidReportField& field, uint16_t usagePage, const uint8_t* data,
                   std::vector<uint16_t>& usages) {
    // Element advances over spans of other pages as well, so that bit positions stay aligned. Each
    // element of a bitmap field is one bit at bitOffset + element.
    uint32_t element = 0;
    for (const UsageSpan& span : field.usageSpans) {
        if (span.usagePage != usagePage) {
            element += span.elements;
            continue;
        }
        const uint32_t last = span.width() - 1;
        for (uint32_t i = 0; i < span.elements; ++i, ++element) {
            if (!readBits(data, field.bitOffset + element, 1))
                continue;
            // Elements past the span's width repeat its last usage. For span 1..3 with 5 elements,
            // elements 3 and 4 both report usage 3. Usage 0 is never reported.
            const uint16_t usage = static_cast<uint16_t>(span.usageMin + std::min(i, last));
            if (usage != 0)
                usages.push_back(usage);
        }
    }
}

void collectArray(const HidReportField& field, uint16_t usagePage, const uint8_t* data,
                  std::vector<uint16_t>& usages) {
    const unsigned bits = readableBits(field);
    for (uint32_t element = 0; element < field.reportCount; ++element) {
        const int64_t value =
            logicalValue(field, readBits(data, field.bitOffset + element * field.bitSize, bits));
        // Values outside the logical range name no usage and are skipped.
        if (value < field.logicalMin || value > field.logicalMax)
            continue;
        // The value indexes the field's usage list, whose ranges sit end to end.
        uint64_t index = static_cast<uint64_t>(value - field.logicalMin);
        for (const UsageSpan& span : field.usageSpans) {
            const uint32_t width = span.width();
            if (index >= width) {
                index -= width;
                continue;
            }
            const uint16_t usage = static_cast<uint16_t>(span.usageMin + index);
            if (span.usagePage == usagePage && usage != 0)
                usages.push_back(usage);
            break;
        }
    }
}

// Finds the first value field of the report's id carrying the usage and reads that element.
HidStatus findValue(const HidTopCollection& collection, HidReportType type, uint16_t usagePage,
                    uint16_t usage, const uint8_t* report, size_t reportLength, const HidReportField*& found,
                    uint32_t& raw) {
    if (!report || reportLength == 0)
        return HidStatus::InvalidReportLength;
    const uint8_t id = reportIdOf(collection, report);
    bool seen = false;
    for (const HidReportField& field : collection.fields) {
        // Only value fields are searched; padding and buttons are skipped.
        if (field.type != type || field.isConstant || field.isButton)
            continue;
        uint32_t element = 0;
        if (!elementOf(field, usagePage, usage, element))
            continue;
        // This is set before the id test, so a usage found only under other report ids gives
        // IncompatibleReportId rather than UsageNotFound.
        seen = true;
        if (field.reportId != id)
            continue;
        // The first matching field of this id decides the result: if the report is too short for
        // it, the search stops instead of trying later fields.
        if (!fieldFits(field, reportLength))
            return HidStatus::InvalidReportLength;
        raw = readBits(report + 1, field.bitOffset + element * field.bitSize, readableBits(field));
        found = &field;
        return HidStatus::Success;
    }
    return seen ? HidStatus::IncompatibleReportId : HidStatus::UsageNotFound;
}

} // namespace

// An array field counts its reportCount once if any span has the page, since each element names at
// most one usage at a time. A variable field counts the elements of each matching span. Page 0
// counts every button field of the type.
uint32_t maxUsageListLength(const HidTopCollection& collection, HidReportType type, uint16_t usagePage) {
    uint32_t total = 0;
    for (const HidReportField& field : collection.fields) {
        if (field.type != type || !field.isButton)
            continue;
        if (!field.isVariable) {
            if (usagePage == 0 || hasPage(field, usagePage))
                total += field.reportCount;
            continue;
        }
        for (const UsageSpan& span : field.usageSpans) {
            if (usagePage == 0 || span.usagePage == usagePage)
                total += span.elements;
        }
    }
    return total;
}

HidStatus getUsages(const HidTopCollection& collection, HidReportType type, uint16_t usagePage,
                    const uint8_t* report, size_t reportLength, std::vector<uint16_t>& usages) {
    // Clearing first leaves the list empty on every error return.
    usages.clear();
    if (!report || reportLength == 0)
        return HidStatus::InvalidReportLength;
    const uint8_t id = reportIdOf(collection, report);
    bool pageSeen = false;
    bool idSeen = false;
    // This first pass checks that all matching fields of this id fit before any is read, so an
    // error never leaves a partial list.
    for (const HidReportField& field : collection.fields) {
        if (field.type != type || !field.isButton || !hasPage(field, usagePage))
            continue;
        pageSeen = true;
        if (field.reportId != id)
            continue;
        idSeen = true;
        if (!fieldFits(field, reportLength))
            return HidStatus::InvalidReportLength;
    }
    if (!pageSeen)
        return HidStatus::UsageNotFound;
    if (!idSeen)
        return HidStatus::IncompatibleReportId;
    for (const HidReportField& field : collection.fields) {
        if (field.type != type || !field.isButton || field.reportId != id || !hasPage(field, usagePage))
            continue;
        if (field.isVariable)
            collectBitmap(field, usagePage, report + 1, usages);
        else
            collectArray(field, usagePage, report + 1, usages);
    }
    return HidStatus::Success;
}

HidStatus getUsageValue(const HidTopCollection& collection, HidReportType type, uint16_t usagePage,
                        uint16_t usage, const uint8_t* report, size_t reportLength, uint32_t& value) {
    const HidReportField* field = nullptr;
    uint32_t raw = 0;
    const HidStatus status = findValue(collection, type, usagePage, usage, report, reportLength, field, raw);
    // On failure, value is left as the caller passed it.
    if (status == HidStatus::Success)
        value = raw;
    return status;
}

HidStatus getScaledUsageValue(const HidTopCollection& collection, HidReportType type, uint16_t usagePage,
                              uint16_t usage, const uint8_t* report, size_t reportLength, int32_t& value) {
    const HidReportField* field = nullptr;
    uint32_t raw = 0;
    const HidStatus status = findValue(collection, type, usagePage, usage, report, reportLength, field, raw);
    if (status != HidStatus::Success)
        return status;
    const int64_t logical = logicalValue(*field, raw);
    // A physical range of 0 to 0 means no scaling. Only the upper bound needs checking: an
    // unsigned 32-bit raw such as 0xFFFFFFFF is 4294967295, which exceeds int32.
    if (field->physicalMin == 0 && field->physicalMax == 0) {
        if (logical > std::numeric_limits<int32_t>::max())
            return HidStatus::ValueOutOfRange;
        value = static_cast<int32_t>(logical);
        return HidStatus::Success;
    }
    // An empty or inverted logical range would divide by zero or invert the scale.
    if (field->logicalMax <= field->logicalMin)
        return HidStatus::BadLogicalPhysical;
    if (logical < field->logicalMin || logical > field->logicalMax)
        return HidStatus::ValueOutOfRange;
    // Both spans reach 2^32, so their product needs more than 64 bits.
    const __int128 numerator = static_cast<__int128>(logical - field->logicalMin) *
                               (static_cast<int64_t>(field->physicalMax) - field->physicalMin);
    // The quotient truncates toward zero. For logical 512 in 0..1023 and physical -100..100: 512 *
    // 200 = 102400, 102400 / 1023 = 100, so the value is -100 + 100 = 0.
    const int64_t offset =
        static_cast<int64_t>(numerator / (static_cast<int64_t>(field->logicalMax) - field->logicalMin));
    // The logical value was checked to lie in range, so the offset is between 0 and the physical
    // span and the sum stays within physicalMin..physicalMax.
    value = static_cast<int32_t>(field->physicalMin + offset);
    return HidStatus::Success;
}

} // namespace v38
