// Fuzz target for the report descriptor parser, the capability tables a channel builds from it and
// the usage decoding. The first two bytes split the input: that many bytes of descriptor, the rest a
// report. scripts/test runs it under a memory limit, so a descriptor whose tables outgrow the budget
// is caught as well as a crash.
#include "core/hid/hid_channel.h"
#include "core/hid/report_reading.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// One interface serving the fuzzed descriptor; every path opens the collection given.
class DescriptorHandle : public v38::HidDeviceHandle {
public:
    DescriptorHandle(std::vector<uint8_t> descriptor, size_t collection)
        : descriptor_(std::move(descriptor)), collection_(collection) {}
    v38::HidAttributes attributes() const override { return {0x320F, 0x5055, 0x0100}; }
    const std::vector<uint8_t>& reportDescriptor() const override { return descriptor_; }
    size_t collectionIndex() const override { return collection_; }
    v38::HidIoResult read(uint8_t*, size_t, size_t& transferred, uint32_t) override {
        transferred = 0;
        return v38::HidIoResult::Cancelled;
    }
    v38::HidIoResult write(const uint8_t*, size_t, size_t& transferred, uint32_t) override {
        transferred = 0;
        return v38::HidIoResult::Cancelled;
    }
    void cancel() override {}

private:
    std::vector<uint8_t> descriptor_;
    size_t collection_;
};

class DescriptorBackend : public v38::HidBackend {
public:
    DescriptorBackend(std::vector<uint8_t> descriptor, size_t collection)
        : descriptor_(std::move(descriptor)), collection_(collection) {}
    const char* name() const override { return "fuzz"; }
    bool listPaths(std::vector<std::string>& paths) override {
        paths = {"fuzz:0"};
        return true;
    }
    std::shared_ptr<v38::HidDeviceHandle> open(const std::string&, const v38::HidOpenMode&,
                                               v38::HidOpenError& error) override {
        error = v38::HidOpenError::None;
        return std::make_shared<DescriptorHandle>(descriptor_, collection_);
    }

private:
    std::vector<uint8_t> descriptor_;
    size_t collection_;
};

void decodeAll(const v38::HidTopCollection& collection, const uint8_t* report, size_t length) {
    std::vector<uint16_t> usages;
    for (int t = 0; t < v38::kHidReportTypeCount; ++t) {
        const auto type = static_cast<v38::HidReportType>(t);
        for (const v38::HidButtonCaps& caps : collection.buttonCaps[t]) {
            const uint32_t room = v38::maxUsageListLength(collection, type, caps.usagePage);
            if (v38::getUsages(collection, type, caps.usagePage, report, length, usages) ==
                    v38::HidStatus::Success &&
                usages.size() > room)
                __builtin_trap(); // more usages on than the capabilities allow
        }
        for (const v38::HidValueCaps& caps : collection.valueCaps[t]) {
            uint32_t raw = 0;
            int32_t scaled = 0;
            for (uint32_t usage : {uint32_t{caps.usageMin}, uint32_t{caps.usageMax}}) {
                v38::getUsageValue(collection, type, caps.usagePage, static_cast<uint16_t>(usage), report,
                                   length, raw);
                v38::getScaledUsageValue(collection, type, caps.usagePage, static_cast<uint16_t>(usage),
                                         report, length, scaled);
            }
        }
        v38::maxUsageListLength(collection, type, 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t descriptorLength = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    data += 2;
    size -= 2;
    if (descriptorLength > size)
        descriptorLength = size;
    v38::ReportDescriptor descriptor;
    if (!v38::parseReportDescriptor(data, descriptorLength, descriptor))
        return 0;
    const uint8_t* rest = data + descriptorLength;
    const size_t restLength = size - descriptorLength;
    const std::vector<uint8_t> bytes(data, data + descriptorLength);
    for (size_t index = 0; index < descriptor.collections.size(); ++index) {
        const v38::HidTopCollection& collection = descriptor.collections[index];
        if (v38::capabilityTableEntries(collection) > v38::kMaxCapabilityEntries)
            __builtin_trap(); // the parser let through what the budget refuses
        for (int t = 0; t < v38::kHidReportTypeCount; ++t) {
            const auto type = static_cast<v38::HidReportType>(t);
            v38::UsageListLengths lengths(collection, type);
            for (const v38::HidButtonCaps& caps : collection.buttonCaps[t])
                if (lengths.of(caps.usagePage) != v38::maxUsageListLength(collection, type, caps.usagePage))
                    __builtin_trap();
        }
        // The tables a channel builds, as an open of the interface builds them.
        v38::HidChannel channel(std::make_shared<DescriptorBackend>(bytes, index));
        if (!channel.open("fuzz:0", false, false, true, false))
            __builtin_trap(); // parsed above, so it must open
        if (restLength)
            channel.decodeInput(rest, restLength);
        // The report as given, and one of the collection's own input length so the fields fit.
        decodeAll(collection, restLength ? rest : nullptr, restLength);
        std::vector<uint8_t> report(collection.caps.inputReportByteLength, 0);
        for (size_t i = 0; i < report.size() && i < restLength; ++i)
            report[i] = rest[i];
        if (!report.empty() && !collection.reportIds.empty())
            report[0] = collection.reportIds[restLength % collection.reportIds.size()];
        decodeAll(collection, report.data(), report.size());
    }
    return 0;
}
