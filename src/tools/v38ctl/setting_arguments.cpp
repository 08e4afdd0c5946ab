/*
 * Holds the argument helpers that the device-kind commands share: strict decimal and fixed-width
 * hex parsing, and hex formatting. It also scans the attached HID interfaces, opening each one to
 * match it against the supported-interface table by a ranked list of rows the caller gives.
 * parseLightArguments ties the parsing to the operation table: it checks each value of the "light"
 * setting against its table entry's range before storing it in the caller's values.
 */
#include "tools/v38ctl/setting_arguments.h"

#include "core/hid/hid_channel.h"
#include "core/hid/hid_path.h"
#include "core/operations/operation_table.h"

#include <charconv>
#include <cstdio>

namespace v38::ctl {
namespace {

// Writes the one-line range message and returns the usage-error code 2, so callers can return its
// result directly.
int outOfRange(const char* kind, const std::string& setting, const char* range, std::ostream& err) {
    err << "v38ctl set " << kind << ": value out of range for " << setting << " (" << range << ")\n";
    return 2;
}

} // namespace

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Accepts any int, with a '-' sign allowed; '+' and trailing text are refused, and the range
    // is left to the caller.
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseHex(const std::string& text, size_t digits, uint32_t& value) {
    // The fixed width makes "ff00" fail where six digits are wanted. from_chars takes either case,
    // so "00FF80" reads as 0x00ff80.
    if (text.size() != digits)
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && ptr == end;
}

std::string hexText(uint32_t value, int digits) {
    char text[16];
    // For example, value 0xab with digits 4 gives "00ab".
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

std::string findInterface(std::initializer_list<SupportedInterfaceRow> rows, SupportedInterfaceRow& found) {
    found = kRowNone;
    HidChannel scanner;
    if (!scanner.enumerate())
        return {};
    std::string path;
    // best holds the rank of the match found so far; rows.size() means none yet.
    size_t best = rows.size();
    while (const std::string* candidate = scanner.nextPath()) {
        HidPathFields fields = parseHidPathFields(*candidate);
        HidChannel probe;
        // An interface that will not open is passed over.
        if (!probe.open(*candidate, false, false, true, false))
            continue;
        const int row = findSupportedInterfaceRow(probe.vendorId(), probe.productId(), fields.interfaceNumber,
                                                  fields.collectionNumber, probe.usagePage(), probe.usage());
        size_t rank = 0;
        for (SupportedInterfaceRow wanted : rows) {
            // Ranks at or after the current best cannot improve it, so only an earlier row in rows
            // replaces the path. With rows {A, B}, a B found first is kept until an A turns up.
            if (rank >= best)
                break;
            if (row == wanted) {
                best = rank;
                path = *candidate;
                found = wanted;
                break;
            }
            ++rank;
        }
        // Rank 0 cannot be beaten, so the scan stops there.
        if (best == 0)
            break;
    }
    return path;
}

void printStep(const ProfileApplyStep& step, std::ostream& out, bool withVerdict) {
    out << step.name << ' ';
    if (step.skipped)
        out << "skipped\n";
    else if (withVerdict)
        out << step.result << (step.done ? " ok\n" : " failed\n");
    else
        out << step.result << '\n';
}

std::string rangeText(const OperationArgument& argument) {
    return std::to_string(argument.low) + '-' + std::to_string(argument.high);
}

int parseLightArguments(const std::vector<std::string>& args, DeviceKindIndex kind, const char* kindWord,
                        const char* usage, OperationValues& values, std::ostream& err) {
    const size_t n = args.size();
    const SettingOperation* light = findOperation(kind, "light");
    // args[0] is "light" and args[1] the effect, followed by option-value pairs, so a valid count
    // is even and at least 2.
    if (n < 2 || n % 2 != 0 || !light) {
        err << usage;
        return 2;
    }
    int value = 0;
    const OperationArgument& effect = light->arguments[kLightEffect];
    if (!parseInt(args[1], value) || !argumentAccepts(effect, value))
        return outOfRange(kindWord, "light", ("EFFECT " + rangeText(effect)).c_str(), err);
    values.set(kLightEffect, value);
    for (size_t i = 2; i + 1 < n; i += 2) {
        const std::string& option = args[i];
        // Only words starting with "--" are looked up, with the dashes removed; other words get
        // -1.
        const int index =
            option.rfind("--", 0) == 0 ? argumentIndex(*light, std::string_view(option).substr(2)) : -1;
        // Accepts only the arguments after the effect and before kLightKeepHold. -1, the effect
        // itself and those from kLightKeepHold on are refused.
        if (index <= static_cast<int>(kLightEffect) || index >= static_cast<int>(kLightKeepHold)) {
            err << "v38ctl set " << kindWord << ": unknown option \"" << option << "\" for light\n";
            return 2;
        }
        const OperationArgument& argument = light->arguments[static_cast<size_t>(index)];
        if (argument.type == ArgumentType::Colour) {
            uint32_t colour = 0;
            // Colours take exactly six hex digits, e.g. "ff8000".
            if (!parseHex(args[i + 1], 6, colour))
                return outOfRange(kindWord, option, "RRGGBB", err);
            values.set(static_cast<size_t>(index), colour);
        } else {
            if (!parseInt(args[i + 1], value) || !argumentAccepts(argument, value))
                return outOfRange(kindWord, option, rangeText(argument).c_str(), err);
            values.set(static_cast<size_t>(index), value);
        }
    }
    return 0;
}

} // namespace v38::ctl
