/*
 * Implements two HID diagnostics. runHidList walks every HID interface path, prints the identity
 * parsed from the path, then opens each one without asking for access to add its capabilities and
 * any matching row of the supported-interface table. runHidDescribe reads a report descriptor file
 * with a size cap, accepts either raw bytes or hex text, parses it and prints one line per
 * top-level collection. Failures of a single interface are printed inline, and the listing
 * continues. Failures to read or parse a file end with status 1.
 */
#include "tools/v38ctl/hid_commands.h"

#include "core/devices/supported_interface.h"
#include "core/hid/hid_channel.h"
#include "core/hid/hid_path.h"
#include "core/hid/report_descriptor.h"
#include "core/platform/file_io.h"
#include "tools/v38ctl/hex_text.h"

#include <cctype>
#include <cstdio>

namespace v38::ctl {

namespace {

// Descriptors are small; anything larger is not one.
constexpr size_t kMaxDescriptorFile = 64 * 1024;

// Usage page and usage are printed as four hex digits, and the three report sizes as decimal
// bytes.
std::string collectionLine(const HidCapabilities& caps) {
    char text[96];
    std::snprintf(text, sizeof text, "usage=%04x:%04x in=%u out=%u feat=%u", caps.usagePage, caps.usage,
                  caps.inputReportByteLength, caps.outputReportByteLength, caps.featureReportByteLength);
    return text;
}

// Contents count as hex text only when every character is a hex digit, white space, 'x' or 'X',
// and at least one digit appears. Anything else, including an empty file, is taken as raw bytes.
bool looksLikeHexText(const std::string& contents) {
    bool digit = false;
    for (char c : contents) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (!std::isspace(static_cast<unsigned char>(c)) && c != 'x' && c != 'X')
            return false;
    }
    return digit;
}

} // namespace

int runHidList(std::ostream& out, std::ostream& err) {
    HidChannel scanner;
    if (!scanner.enumerate()) {
        err << "v38ctl: cannot list the HID interfaces\n";
        return 1;
    }
    // nextPath hands back one path at a time after enumerate and ends the loop with a null
    // pointer.
    while (const std::string* path = scanner.nextPath()) {
        HidPathFields fields = parseHidPathFields(*path);
        char identity[96];
        std::snprintf(identity, sizeof identity, " vid=%04x pid=%04x if=%u col=%u", fields.vendorId,
                      fields.productId, fields.interfaceNumber, fields.collectionNumber);
        out << *path << identity;
        // No access asked for: identity and capabilities only, as a user without the udev rule can.
        HidChannel channel;
        if (!channel.open(*path, false, false, true, false)) {
            // An interface that cannot be opened still gets its path identity and the open error
            // on its line. The listing goes on, and the exit status stays 0.
            out << " error=" << hidOpenErrorText(channel.lastOpenError()) << '\n';
            continue;
        }
        const HidCapabilities& caps = channel.capabilities();
        out << ' ' << collectionLine(caps);
        // The vendor and product ids come from the open channel, the interface and collection from
        // the path, and the usage from the capabilities. A negative row means no match.
        int row = findSupportedInterfaceRow(channel.vendorId(), channel.productId(), fields.interfaceNumber,
                                            fields.collectionNumber, caps.usagePage, caps.usage);
        if (row >= 0) {
            const SupportedInterface& entry = SupportedInterfaceTable()[static_cast<size_t>(row)];
            char supported[64];
            std::snprintf(supported, sizeof supported, " supported row=%d kind=%u role=0x%02x", row,
                          entry.kind, entry.role);
            out << supported;
        }
        out << '\n';
    }
    return 0;
}

int runHidDescribe(const std::string& file, std::ostream& out, std::ostream& err) {
    // Opened without blocking and taken only as a regular file: a FIFO or a device node would wait
    // for a writer or never end.
    std::string contents;
    switch (readFileCapped(file, kMaxDescriptorFile, contents)) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::Missing:
        err << "v38ctl: cannot read " << file << ": no such file\n";
        return 1;
    case FileReadStatus::Unreadable:
        err << "v38ctl: cannot read " << file << ": not a readable regular file\n";
        return 1;
    case FileReadStatus::TooLarge:
        err << "v38ctl: " << file << " is too large to be a report descriptor\n";
        return 1;
    }
    // Holds the file's raw bytes first. If the contents look like hex text, parseHexBytes clears
    // them and refills them with the decoded bytes.
    std::vector<uint8_t> bytes(contents.begin(), contents.end());
    // Text that looks like hex but does not parse is an error, rather than a fallback to the raw
    // bytes.
    if (looksLikeHexText(contents) && !parseHexBytes(contents, bytes)) {
        err << "v38ctl: malformed hexadecimal in " << file << '\n';
        return 1;
    }
    ReportDescriptor descriptor;
    DescriptorError error = DescriptorError::None;
    // A descriptor over the capability budget gets its own message naming kMaxCapabilityEntries.
    // Every other parse failure gets the generic one.
    if (!parseReportDescriptor(bytes.data(), bytes.size(), descriptor, &error)) {
        if (error == DescriptorError::OverBudget)
            err << "v38ctl: " << file << " declares more capabilities than a device may (at most "
                << kMaxCapabilityEntries << " table entries per collection)\n";
        else
            err << "v38ctl: " << file << " is not a valid report descriptor\n";
        return 1;
    }
    // Collections are numbered from 1 in descriptor order, and report ids are joined with commas,
    // as in "reports=1,2".
    int number = 1;
    for (const HidTopCollection& collection : descriptor.collections) {
        out << "col=" << number++ << ' ';
        char usage[32];
        std::snprintf(usage, sizeof usage, "usage=%04x:%04x", collection.usagePage, collection.usage);
        out << usage << " reports=";
        for (size_t i = 0; i < collection.reportIds.size(); ++i)
            out << (i ? "," : "") << static_cast<unsigned>(collection.reportIds[i]);
        out << " in=" << collection.caps.inputReportByteLength
            << " out=" << collection.caps.outputReportByteLength
            << " feat=" << collection.caps.featureReportByteLength << '\n';
    }
    return 0;
}

} // namespace v38::ctl
