/*
 * Parses a HID report descriptor into top-level collections that hold their fields and, per report
 * type, their button and value capabilities. DescriptorParser::run decodes each item and hands it
 * to mainItem, globalItem or localItem, which update the global state (with a push/pop stack), the
 * local usages (cleared after every main item) and the stack of open collections. Input, Output
 * and Feature items become fields in addField, which places them in per-type, per-report-ID bit
 * counts and builds their capabilities in addCaps. Once all items are read, finish derives report
 * lengths and report ID lists, and run checks each collection's capability table size.
 * parseReportDescriptor wraps this, reports Malformed or OverBudget, and leaves its output empty
 * on failure.
 */
#include "core/hid/report_descriptor.h"

#include <algorithm>
#include <bitset>
#include <limits>

namespace v38 {

namespace {

using UsageSpan = HidReportField::UsageSpan;

// A Push beyond this depth fails the whole parse.
constexpr size_t kMaxPushDepth = 16;
// Report IDs are one byte; 0 stands for "no ID".
constexpr size_t kReportIdCount = 256;
// Data indices are 16-bit in the capability records.
constexpr uint32_t kMaxDataIndices = 0xFFFF;

// Item type comes from bits 2–3 of the prefix byte and the tag from bits 4–7.
enum ItemType : uint8_t { kMainItem = 0, kGlobalItem = 1, kLocalItem = 2 };

enum MainTag : uint8_t {
    kInput = 0x8,
    kOutput = 0x9,
    kCollection = 0xA,
    kFeature = 0xB,
    kEndCollection = 0xC,
};

enum GlobalTag : uint8_t {
    kUsagePage = 0x0,
    kLogicalMinimum = 0x1,
    kLogicalMaximum = 0x2,
    kPhysicalMinimum = 0x3,
    kPhysicalMaximum = 0x4,
    kUnitExponent = 0x5,
    kUnit = 0x6,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB,
};

enum LocalTag : uint8_t { kUsage = 0x0, kUsageMinimum = 0x1, kUsageMaximum = 0x2 };

constexpr uint8_t kLongItemPrefix = 0xFE;

// Bits of the data of an Input, Output or Feature item.
constexpr uint32_t kFlagConstant = 1u << 0;
constexpr uint32_t kFlagVariable = 1u << 1;
constexpr uint32_t kFlagRelative = 1u << 2;
constexpr uint32_t kFlagNullState = 1u << 6;

// A global item's data as it arrived; its sign is only known once both ends of a range are seen.
struct ItemValue {
    // Little-endian item data; size is the number of data bytes, which is 0, 1, 2 or 4.
    uint32_t raw = 0;
    uint8_t size = 0;
};

// Both ends are signed, except that a maximum that would fall below a non-negative minimum is read
// unsigned: descriptors write 0..255 in one byte as 0x00..0xFF.
void resolveRange(ItemValue minItem, ItemValue maxItem, int32_t& min, int32_t& max) {
    // With a one-byte minimum of 0x00 and maximum of 0xFF, sign extension gives 0 and -1; because
    // -1 < 0 the maximum is reread unsigned as 255. A minimum of 0x80 (-128) and maximum of 0x7F
    // (127) stay signed. A four-byte 0xFFFFFFFF maximum is clamped to 2147483647.
    min = signExtend(minItem.raw, 8u * minItem.size);
    max = signExtend(maxItem.raw, 8u * maxItem.size);
    if (min >= 0 && max < min)
        max = static_cast<int32_t>(std::min<uint32_t>(maxItem.raw, std::numeric_limits<int32_t>::max()));
}

// Copied whole by Push and restored whole by Pop, report ID included.
struct GlobalState {
    uint16_t usagePage = 0;
    ItemValue logicalMin;
    ItemValue logicalMax;
    ItemValue physicalMin;
    ItemValue physicalMax;
    uint32_t unitExponent = 0;
    uint32_t unit = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

// A usage range waits until both its minimum and its maximum have arrived, in either order; clear
// resets only the flags and the list.
struct LocalState {
    std::vector<UsageSpan> usages;
    bool haveMin = false;
    bool haveMax = false;
    uint16_t minPage = 0;
    uint16_t min = 0;
    uint16_t max = 0;

    void clear() {
        usages.clear();
        haveMin = haveMax = false;
    }
};

// Page and usage of a collection, taken from the first local usage before it; 0/0 when there is
// none.
struct LinkNode {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
};

// Parser bookkeeping for one top-level collection.
struct CollectionBuild {
    std::vector<LinkNode> links; // [0] is the top-level collection itself
    std::array<std::bitset<kReportIdCount>, kHidReportTypeCount> reportIds;
    std::array<uint32_t, kHidReportTypeCount> nextDataIndex{};
};

// Meant for one run: its state is never reset.
class DescriptorParser {
public:
    bool run(const uint8_t* data, size_t size, ReportDescriptor& out);
    bool overBudget() const { return overBudget_; }

private:
    bool mainItem(uint8_t tag, uint32_t data);
    bool globalItem(uint8_t tag, ItemValue value);
    bool localItem(uint8_t tag, ItemValue value);
    bool addUsage(UsageSpan span);
    bool openCollection();
    bool addField(HidReportType type, uint32_t flags);
    void addCaps(const HidReportField& field);
    void finish();

    ReportDescriptor result_;
    std::vector<CollectionBuild> builds_;
    GlobalState global_;
    std::vector<GlobalState> pushed_;
    LocalState local_;
    // Entries index builds_.back().links.
    std::vector<uint16_t> openLinks_; // link node of every open collection, innermost last
    // Bits used so far per report type and report ID, shared by all collections: a report ID that
    // appears in two collections keeps growing, and each new field starts where the last one
    // ended.
    std::array<std::array<uint32_t, kReportIdCount>, kHidReportTypeCount> reportBits_{};
    // Counts nonzero-size fields across all collections.
    size_t fieldCount_ = 0;
    // Capabilities made so far, of every collection: bounded before they are made.
    uint64_t capabilityCount_ = 0;
    bool overBudget_ = false;
};

bool DescriptorParser::run(const uint8_t* data, size_t size, ReportDescriptor& out) {
    size_t pos = 0;
    while (pos < size) {
        // Item layout: size code in bits 0–1 of the prefix (3 means 4 bytes); e.g. 0x26 is a
        // global Logical Maximum with 2 data bytes.
        const uint8_t prefix = data[pos++];
        if (prefix == kLongItemPrefix) {
            // No long item tags are defined; skip the item whole.
            if (size - pos < 2)
                return false;
            const size_t length = data[pos];
            pos += 2;
            if (size - pos < length)
                return false;
            pos += length;
            continue;
        }
        const size_t length = (prefix & 3) == 3 ? 4 : (prefix & 3);
        // A truncated item fails the whole parse rather than being read past the end.
        if (size - pos < length)
            return false;
        ItemValue value;
        value.size = static_cast<uint8_t>(length);
        for (size_t i = 0; i < length; ++i)
            value.raw |= static_cast<uint32_t>(data[pos + i]) << (8 * i);
        pos += length;

        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        bool ok = true;
        // Type 3 is reserved and is skipped without failing.
        if (type == kMainItem)
            ok = mainItem(tag, value.raw);
        else if (type == kGlobalItem)
            ok = globalItem(tag, value);
        else if (type == kLocalItem)
            ok = localItem(tag, value);
        if (!ok)
            return false;
    }
    // An unclosed collection, or a descriptor with no collection, is rejected.
    if (!openLinks_.empty() || result_.collections.empty())
        return false;
    finish();
    // The table check needs the complete capabilities, so it runs after finish; setting
    // overBudget_ lets the caller report OverBudget instead of Malformed.
    for (const HidTopCollection& collection : result_.collections) {
        if (capabilityTableEntries(collection) > kMaxCapabilityEntries) {
            overBudget_ = true;
            return false;
        }
    }
    // out changes only on success.
    out = std::move(result_);
    return true;
}

bool DescriptorParser::mainItem(uint8_t tag, uint32_t data) {
    // Only the item's raw data reaches here, so the flag bits of addField are read from it
    // regardless of the item's size.
    bool ok = true;
    switch (tag) {
    case kInput:
        ok = addField(HidReportType::Input, data);
        break;
    case kOutput:
        ok = addField(HidReportType::Output, data);
        break;
    case kFeature:
        ok = addField(HidReportType::Feature, data);
        break;
    case kCollection:
        ok = openCollection();
        break;
    case kEndCollection:
        if (openLinks_.empty())
            return false;
        openLinks_.pop_back();
        break;
    default:
        break;
    }
    // Local state is cleared after every main item, including End Collection and unknown tags, so
    // openCollection reads the usages before they are cleared.
    local_.clear();
    return ok;
}

bool DescriptorParser::globalItem(uint8_t tag, ItemValue value) {
    switch (tag) {
    case kUsagePage:
        // Only the low 16 bits are kept as the page.
        global_.usagePage = static_cast<uint16_t>(value.raw);
        break;
    case kLogicalMinimum:
        global_.logicalMin = value;
        break;
    case kLogicalMaximum:
        global_.logicalMax = value;
        break;
    case kPhysicalMinimum:
        global_.physicalMin = value;
        break;
    case kPhysicalMaximum:
        global_.physicalMax = value;
        break;
    case kUnitExponent:
        global_.unitExponent = value.raw;
        break;
    case kUnit:
        global_.unit = value.raw;
        break;
    case kReportSize:
        global_.reportSize = value.raw;
        break;
    case kReportId:
        // Report ID 0 and values of 256 or more are rejected; one accepted ID makes usesReportIds
        // true for the whole descriptor.
        if (value.raw == 0 || value.raw >= kReportIdCount)
            return false;
        global_.reportId = static_cast<uint8_t>(value.raw);
        result_.usesReportIds = true;
        break;
    case kReportCount:
        global_.reportCount = value.raw;
        break;
    case kPush:
        if (pushed_.size() >= kMaxPushDepth)
            return false;
        pushed_.push_back(global_);
        break;
    case kPop:
        if (pushed_.empty())
            return false;
        global_ = pushed_.back();
        pushed_.pop_back();
        break;
    default:
        break;
    }
    return true;
}

bool DescriptorParser::localItem(uint8_t tag, ItemValue value) {
    // A 4-byte usage names its own page; shorter ones take the current page.
    const uint16_t page = value.size == 4 ? static_cast<uint16_t>(value.raw >> 16) : global_.usagePage;
    const uint16_t id = static_cast<uint16_t>(value.raw);
    switch (tag) {
    case kUsage:
        return addUsage({page, id, id, 0});
    case kUsageMinimum:
        local_.haveMin = true;
        // The range's page comes from the minimum item only.
        local_.minPage = page;
        local_.min = id;
        break;
    case kUsageMaximum:
        local_.haveMax = true;
        local_.max = id;
        break;
    // Other local items are accepted and ignored.
    default:
        return true;
    }
    if (!local_.haveMin || !local_.haveMax)
        return true;
    // The flags are cleared before the order check, so a reversed pair is dropped and a new range
    // starts over.
    local_.haveMin = local_.haveMax = false;
    // A reversed range names no usage.
    if (local_.max < local_.min)
        return true;
    return addUsage({local_.minPage, local_.min, local_.max, 0});
}

bool DescriptorParser::addUsage(UsageSpan span) {
    // Too many usages before one main item fails the whole parse.
    if (local_.usages.size() >= kMaxUsagesPerField)
        return false;
    local_.usages.push_back(span);
    return true;
}

bool DescriptorParser::openCollection() {
    LinkNode node;
    if (!local_.usages.empty()) {
        node.usagePage = local_.usages.front().usagePage;
        node.usage = local_.usages.front().usageMin;
    }
    // Opening a collection with none open starts a new top-level collection whose own link node is
    // index 0.
    if (openLinks_.empty()) {
        if (result_.collections.size() >= kMaxCollections)
            return false;
        HidTopCollection top;
        top.usagePage = top.caps.usagePage = node.usagePage;
        top.usage = top.caps.usage = node.usage;
        result_.collections.push_back(std::move(top));
        builds_.emplace_back().links.push_back(node);
        openLinks_.push_back(0);
        return true;
    }
    CollectionBuild& build = builds_.back();
    // The bound keeps every link index within 16 bits.
    if (build.links.size() >= std::numeric_limits<uint16_t>::max())
        return false;
    build.links.push_back(node);
    openLinks_.push_back(static_cast<uint16_t>(build.links.size() - 1));
    return true;
}

bool DescriptorParser::addField(HidReportType type, uint32_t flags) {
    // Main items outside every collection belong to no top-level collection.
    if (openLinks_.empty())
        return false;
    // Each factor is bounded before the two are multiplied.
    if (global_.reportSize > kMaxReportBits || global_.reportCount > kMaxReportBits)
        return false;
    const uint32_t bits = global_.reportSize * global_.reportCount;
    const int t = static_cast<int>(type);
    uint32_t& used = reportBits_[t][global_.reportId];
    // Written as a subtraction so that used + bits cannot overflow; the limit applies per report
    // type and report ID.
    if (bits > kMaxReportBits - used)
        return false;
    // Zero-size fields take no space and make no field, though mainItem still clears the local
    // usages.
    if (bits == 0)
        return true;
    if (++fieldCount_ > kMaxFields)
        return false;

    HidReportField field;
    field.type = type;
    field.reportId = global_.reportId;
    // Offset within the report of this type and ID, after every earlier field of the same report
    // in any collection.
    field.bitOffset = used;
    field.bitSize = static_cast<uint16_t>(global_.reportSize);
    field.reportCount = static_cast<uint16_t>(global_.reportCount);
    field.isConstant = flags & kFlagConstant;
    field.isVariable = flags & kFlagVariable;
    field.isAbsolute = !(flags & kFlagRelative);
    field.hasNull = flags & kFlagNullState;
    // An 8-bit array and a 1-bit variable are buttons; an 8-bit variable is a value.
    field.isButton = !field.isConstant && (!field.isVariable || field.bitSize == 1);
    field.usagePage = global_.usagePage;
    resolveRange(global_.logicalMin, global_.logicalMax, field.logicalMin, field.logicalMax);
    resolveRange(global_.physicalMin, global_.physicalMax, field.physicalMin, field.physicalMax);
    field.units = global_.unit;
    field.unitsExponent = global_.unitExponent;
    field.linkCollection = openLinks_.back();
    used += bits;

    CollectionBuild& build = builds_.back();
    build.reportIds[t].set(field.reportId);

    // Constant fields, such as padding, keep their bits and their place in fields but get no
    // usages or capabilities.
    if (!field.isConstant) {
        std::vector<UsageSpan> spans = local_.usages;
        if (spans.empty())
            spans.push_back({global_.usagePage, 0, 0, 0});
        if (field.isVariable) {
            // Elements take usages in order; surplus usages are dropped and surplus elements
            // repeat the last usage.
            uint32_t left = field.reportCount;
            size_t kept = 0;
            // Each span is cut to the smaller of its width and the elements still left. With three
            // single-usage items and Report Count 2, two spans are kept and the third is dropped;
            // with Report Count 5, the last span ends with 3 elements. Array fields keep their
            // spans whole.
            for (; kept < spans.size() && left > 0; ++kept) {
                UsageSpan& span = spans[kept];
                const uint32_t take = std::min(span.width(), left);
                span.usageMax = static_cast<uint16_t>(span.usageMin + take - 1);
                span.elements = static_cast<uint16_t>(take);
                left -= take;
            }
            spans.resize(kept);
            spans.back().elements = static_cast<uint16_t>(spans.back().elements + left);
        }
        // For non-constant fields, the first span's page replaces the current global page.
        field.usagePage = spans.front().usagePage;
        for (const UsageSpan& span : spans) {
            // Flattened as page << 16 | usage, so page 1 usage 0x30 becomes 0x00010030; the list
            // is capped at kMaxUsagesPerField.
            for (uint32_t usage = span.usageMin;
                 usage <= span.usageMax && field.usages.size() < kMaxUsagesPerField; ++usage)
                field.usages.push_back(static_cast<uint32_t>(span.usagePage) << 16 | usage);
        }
        field.usageSpans = std::move(spans);
        // Every span becomes one capability, so the budget is checked before addCaps makes them.
        capabilityCount_ += field.usageSpans.size();
        if (capabilityCount_ > kMaxCapabilityEntries) {
            overBudget_ = true;
            return false;
        }
        addCaps(field);
    }
    // The field goes to the collection that is currently open.
    result_.collections.back().fields.push_back(std::move(field));
    return true;
}

void DescriptorParser::addCaps(const HidReportField& field) {
    const int t = static_cast<int>(field.type);
    HidTopCollection& top = result_.collections.back();
    CollectionBuild& build = builds_.back();
    const LinkNode& link = build.links[field.linkCollection];
    for (const UsageSpan& span : field.usageSpans) {
        // A wide usage range can use up the 16-bit data indices; the indices then stop at the
        // largest one rather than refusing a device whose reports decode fine.
        const uint32_t first = std::min(build.nextDataIndex[t], kMaxDataIndices);
        // Trace: with nextDataIndex at 0xFFF0 and a span 0x20 wide, width becomes 0x10, indices
        // run 0xFFF0..0xFFFF and the next index stays 0xFFFF, so every later span gets the single
        // index 0xFFFF.
        const uint32_t width = std::min(span.width(), kMaxDataIndices - first + 1);
        build.nextDataIndex[t] = std::min(first + width, kMaxDataIndices);
        const bool isRange = span.usageMin != span.usageMax;
        if (field.isButton) {
            HidButtonCaps caps;
            caps.usagePage = span.usagePage;
            caps.reportId = field.reportId;
            caps.linkCollection = field.linkCollection;
            caps.linkUsagePage = link.usagePage;
            caps.linkUsage = link.usage;
            caps.isRange = isRange;
            caps.isAbsolute = field.isAbsolute;
            caps.usageMin = span.usageMin;
            caps.usageMax = span.usageMax;
            caps.dataIndexMin = static_cast<uint16_t>(first);
            caps.dataIndexMax = static_cast<uint16_t>(first + width - 1);
            top.buttonCaps[t].push_back(caps);
        } else {
            HidValueCaps caps;
            caps.usagePage = span.usagePage;
            caps.reportId = field.reportId;
            caps.linkCollection = field.linkCollection;
            caps.linkUsagePage = link.usagePage;
            caps.linkUsage = link.usage;
            caps.isRange = isRange;
            caps.isAbsolute = field.isAbsolute;
            caps.hasNull = field.hasNull;
            caps.usageMin = span.usageMin;
            caps.usageMax = span.usageMax;
            caps.dataIndexMin = static_cast<uint16_t>(first);
            caps.dataIndexMax = static_cast<uint16_t>(first + width - 1);
            caps.bitSize = field.bitSize;
            // A value capability's count is its span's share of the elements, not the field's
            // whole Report Count.
            caps.reportCount = span.elements;
            caps.logicalMin = field.logicalMin;
            caps.logicalMax = field.logicalMax;
            caps.physicalMin = field.physicalMin;
            caps.physicalMax = field.physicalMax;
            caps.units = field.units;
            caps.unitsExponent = field.unitsExponent;
            top.valueCaps[t].push_back(caps);
        }
    }
}

// Report lengths need every report's final size, which a later collection may still extend.
void DescriptorParser::finish() {
    for (size_t i = 0; i < result_.collections.size(); ++i) {
        HidTopCollection& top = result_.collections[i];
        const CollectionBuild& build = builds_[i];
        top.usesReportIds = result_.usesReportIds;
        std::bitset<kReportIdCount> ids;
        std::array<uint16_t, kHidReportTypeCount> lengths{};
        for (int t = 0; t < kHidReportTypeCount; ++t) {
            ids |= build.reportIds[t];
            uint32_t longest = 0;
            for (size_t id = 0; id < kReportIdCount; ++id) {
                if (build.reportIds[t].test(id))
                    longest = std::max(longest, (reportBits_[t][id] + 7) / 8 + 1);
            }
            lengths[t] = static_cast<uint16_t>(longest);
        }
        // The flag is descriptor-wide, so a collection whose fields all use ID 0 still lists 0
        // when another collection declares IDs.
        if (result_.usesReportIds) {
            for (size_t id = 0; id < kReportIdCount; ++id) {
                if (ids.test(id))
                    top.reportIds.push_back(static_cast<uint8_t>(id));
            }
        } else {
            top.reportIds = {0};
        }
        HidCapabilities& caps = top.caps;
        caps.inputReportByteLength = lengths[0];
        caps.outputReportByteLength = lengths[1];
        caps.featureReportByteLength = lengths[2];
        caps.numberLinkCollectionNodes = static_cast<uint16_t>(build.links.size());
        caps.numberInputButtonCaps = static_cast<uint16_t>(top.buttonCaps[0].size());
        caps.numberInputValueCaps = static_cast<uint16_t>(top.valueCaps[0].size());
        caps.numberInputDataIndices = static_cast<uint16_t>(build.nextDataIndex[0]);
        caps.numberOutputButtonCaps = static_cast<uint16_t>(top.buttonCaps[1].size());
        caps.numberOutputValueCaps = static_cast<uint16_t>(top.valueCaps[1].size());
        caps.numberOutputDataIndices = static_cast<uint16_t>(build.nextDataIndex[1]);
        caps.numberFeatureButtonCaps = static_cast<uint16_t>(top.buttonCaps[2].size());
        caps.numberFeatureValueCaps = static_cast<uint16_t>(top.valueCaps[2].size());
        caps.numberFeatureDataIndices = static_cast<uint16_t>(build.nextDataIndex[2]);
    }
}

} // namespace

// An item with no data gives 0. Otherwise the bits above the width are masked off and the sign is
// folded in: raw 0xFF with 8 bits gives (0x7F) - 0x80 = -1.
int32_t signExtend(uint32_t raw, unsigned bits) {
    if (bits == 0)
        return 0;
    if (bits >= 32)
        return static_cast<int32_t>(raw);
    const uint32_t sign = 1u << (bits - 1);
    raw &= (1u << bits) - 1;
    return static_cast<int32_t>((raw ^ sign) - sign);
}

bool HidTopCollection::hasReportId(uint8_t id) const {
    for (uint8_t own : reportIds)
        if (own == id)
            return true;
    return false;
}

bool parseReportDescriptor(const uint8_t* data, size_t size, ReportDescriptor& out, DescriptorError* error) {
    out = ReportDescriptor{};
    DescriptorError outcome = DescriptorError::Malformed;
    bool parsed = false;
    // A null pointer, empty data or an oversized descriptor is reported as Malformed without being
    // parsed.
    if (data && size != 0 && size <= kMaxDescriptorBytes) {
        DescriptorParser parser;
        parsed = parser.run(data, size, out);
        if (parsed)
            outcome = DescriptorError::None;
        else if (parser.overBudget())
            outcome = DescriptorError::OverBudget;
    }
    // out is emptied again because run may have failed after its last move into out.
    if (!parsed)
        out = ReportDescriptor{};
    if (error)
        *error = outcome;
    return parsed;
}

UsageListLengths::UsageListLengths(const HidTopCollection& collection, HidReportType type) {
    // Sums stay far below 2^32: at most kMaxFields fields of at most kMaxReportBits elements.
    std::vector<uint16_t> pages;
    for (const HidReportField& field : collection.fields) {
        // Only button fields of the requested type contribute to the counts.
        if (field.type != type || !field.isButton)
            continue;
        if (field.isVariable) {
            // Each span's elements count toward its own page.
            for (const UsageSpan& span : field.usageSpans) {
                byPage_[span.usagePage] += span.elements;
                all_ += span.elements;
            }
            continue;
        }
        // An array counts its whole element count once for each page it can report.
        pages.clear();
        // An array with Report Count 6 and spans on pages 7, 7 and 9 adds 6 to page 7, 6 to page 9
        // and 6 to the total.
        for (const UsageSpan& span : field.usageSpans)
            pages.push_back(span.usagePage);
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        for (uint16_t page : pages)
            byPage_[page] += field.reportCount;
        all_ += field.reportCount;
    }
}

uint32_t UsageListLengths::of(uint16_t usagePage) const {
    // Page 0 asks for the total over every page; a page never seen gives 0.
    if (usagePage == 0)
        return all_;
    auto found = byPage_.find(usagePage);
    return found == byPage_.end() ? 0 : found->second;
}

uint64_t capabilityTableEntries(const HidTopCollection& collection) {
    uint64_t entries = 0;
    for (int t = 0; t < kHidReportTypeCount; ++t) {
        const auto type = static_cast<HidReportType>(t);
        UsageListLengths lengths(collection, type);
        // Each button capability: the capability, its data item and the item's usage slots.
        for (const HidButtonCaps& caps : collection.buttonCaps[t])
            entries += 2 + uint64_t{lengths.of(caps.usagePage)};
        // Each value capability: the capability and one data item per usage of its range.
        for (const HidValueCaps& caps : collection.valueCaps[t])
            entries += 1 + (caps.isRange ? uint64_t{caps.usageMax} - caps.usageMin + 1 : 1);
    }
    return entries;
}

} // namespace v38
