/*
 * Runs the mousepad's apply, show and set commands, where lighting is the only setting. Words are
 * checked before the pad is attached through attachCommandDevice. apply and set run an operation
 * from the table and print each step as "name result ok|failed". show reads the info block and the
 * onboard record directly and prints one "name value" line per field.
 */
#include "tools/v38ctl/mousepad_command.h"

#include "tools/v38ctl/setting_arguments.h"

#include "tools/v38ctl/attached_device.h"

#include "core/devices/mousepad/pad_operations.h"
#include "core/operations/operation_table.h"

#include <algorithm>
#include <memory>

namespace v38::ctl {

namespace {

// The only settable form: "light" followed by an effect and optional flag pairs.
constexpr const char* kSetUsage = "usage: v38ctl set mousepad light EFFECT [--light B] [--speed S] [--fx D] "
                                  "[--multi 0|1] [--rgb RRGGBB]\n";

} // namespace

// Exits with 1 when any step is not done. The return value of runOperation is not used.
int runMousePadApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl apply mousepad\n";
        return 2;
    }
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexMousePad, "apply", err))
        return failure;
    bool failed = false;
    OperationOutcome outcome;
    runOperation(*session.object, "profile-apply", {}, outcome);
    for (const ProfileApplyStep& step : outcome.steps) {
        out << step.name << ' ' << step.result << (step.done ? " ok\n" : " failed\n");
        failed = failed || !step.done;
    }
    return failed ? 1 : 0;
}

int runMousePadShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show mousepad\n";
        return 2;
    }
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexMousePad, "show", err))
        return failure;
    CZelvixUSBDevice& pad = *session.object;
    const std::array<uint8_t, kDeviceInfoSize>& info = *padInfoBlock(pad);
    // Firmware is a little-endian 16-bit value from info bytes 0 and 1: for example 0x34, 0x12
    // print "1234".
    out << "firmware " << hexText(static_cast<uint32_t>(info[1] << 8 | info[0]), 4) << '\n';
    PadRecordBytes record{};
    if (int result = padAdoptRecord(pad, record); result != kLinkOk) {
        err << "v38ctl show mousepad: the onboard record cannot be read (result " << result << ")\n";
        return 1;
    }
    using namespace pad_record;
    const std::vector<uint8_t>& codes = *padEffectCodes(pad);
    // Only the first kPadOnboardEffects codes, or fewer if the list is shorter, count as effects.
    // A record code found there prints its position as the effect number, and any other code
    // prints "unknown".
    const size_t known = std::min<size_t>(codes.size(), kPadOnboardEffects);
    const auto found =
        std::find(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(known), record[kEffect]);
    const bool knownCode = found != codes.begin() + static_cast<std::ptrdiff_t>(known);
    out << "active-slot " << int{record[kSlot]} << '\n';
    out << "effect " << (knownCode ? std::to_string(found - codes.begin()) : std::string("unknown"))
        << " code 0x" << hexText(record[kEffect], 2) << '\n';
    out << "brightness " << int{record[kBrightness]} << '\n';
    // The same inverted speed as on the mouse: the raw byte is capped at 4 and subtracted from 4.
    out << "speed " << 4 - std::min<int>(record[kSpeed], 4) << '\n';
    out << "direction " << int{record[kDirection]} << '\n';
    out << "multicolour " << int{record[kMultiColour]} << '\n';
    out << "colour "
        << hexText(static_cast<uint32_t>(record[kRed] << 16 | record[kGreen] << 8 | record[kBlue]), 6)
        << '\n';
    return 0;
}

int runMousePadSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // "light EFFECT" plus flag/value pairs always makes an even word count of at least 2, as in
    // "light 3 --speed 2", so an odd count is rejected before parsing.
    if (args.size() < 2 || args.size() % 2 != 0) {
        err << kSetUsage;
        return 2;
    }
    if (args[0] != "light") {
        err << "v38ctl set mousepad: unknown setting \"" << args[0] << "\" (light)\n";
        return 2;
    }
    // Every argument is checked before the pad is touched.
    OperationValues values;
    if (int failure = parseLightArguments(args, kKindIndexMousePad, "mousepad", kSetUsage, values, err))
        return failure;
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexMousePad, "set", err))
        return failure;
    OperationOutcome outcome;
    const int result = runOperation(*session.object, "light", values, outcome);
    for (const ProfileApplyStep& step : outcome.steps)
        out << step.name << ' ' << step.result << (step.done ? " ok\n" : " failed\n");
    // Unlike apply, the exit status comes from the operation's result and not from the individual
    // steps.
    return result == kOperationDone ? 0 : 1;
}

} // namespace v38::ctl
