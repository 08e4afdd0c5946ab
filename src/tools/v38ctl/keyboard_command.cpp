/*
 * Carries out the keyboard's apply, show and set commands. Each command gets its device from
 * attachKindDevice, which returns null and fills in a status when the keyboard cannot be attached.
 * apply runs the profile-apply sequence, prints every step and, with --verify, reads back the
 * owned byte groups after the mode record. show prints layout counts, then decodes the active mode
 * record. set validates every value against the operation table's argument types and ranges before
 * attaching, then runs the named operation and turns its result into an exit code.
 */
#include "tools/v38ctl/keyboard_command.h"

#include "tools/v38ctl/attached_device.h"
#include "tools/v38ctl/setting_arguments.h"

#include "core/devices/keyboard/keyboard_operations.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/operations/operation_table.h"
#include "core/platform/text_utils.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace v38::ctl {
namespace {

constexpr const char* kSetUsage =
    "usage: v38ctl set keyboard light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]\n"
    "         [--audio-mode 0-6] [--audio-bg RRGGBB] [--audio-fg RRGGBB] [--audio-multi 0|1] [--audio-edit "
    "bg|fg]\n"
    "       | key POSITION TTPPQQ | key-default POSITION | colour POSITION RRGGBB | polling 0-3\n"
    "       | winlock 0|1 | wflag 0|1 | 6key 0|1 | repeat RATE | repeat-delay 0-3\n"
    "       | custom-set 0-4 | side-light 0-3\n";

// from_chars must consume the whole text. "12a", "" and "+5" fail, and "-1" parses but fails any
// range that starts at 0.
bool number(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// Takes exactly count*2 hex digits with no prefix. "ff8000" with count 3 gives ff, 80 and 00.
bool hexBytes(const std::string& text, size_t count, uint8_t* bytes) {
    if (text.size() != count * 2)
        return false;
    for (size_t i = 0; i < count; ++i) {
        int hi = hexDigitValue(text[2 * i]), lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

// Prints only the low byte, so 0x1ab prints "ab".
std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", value & 0xFF);
    return text;
}

// Each owned byte group gets one line. A group the check named reads "differs". A group not named
// reads "ok" when the check returned kLinkOk, and "unread" when it did not.
void printVerify(CZelvixUSBDevice& keyboard, std::ostream& out) {
    std::vector<std::string_view> differing;
    const int result = keyboardRecordCheck(keyboard, differing);
    for (const OwnedByteGroup& group : keyboardOwnedByteGroups()) {
        const bool differs = std::find(differing.begin(), differing.end(), group.name) != differing.end();
        out << "verify " << group.name << ' '
            << (result == kLinkOk || differs ? (differs ? "differs" : "ok") : "unread") << '\n';
    }
}

} // namespace

int runKeyboardApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Any word other than --verify is a usage error. A repeated --verify is accepted.
    bool verify = false;
    for (const std::string& arg : args) {
        if (arg != "--verify") {
            err << "usage: v38ctl apply keyboard [--verify]\n";
            return 2;
        }
        verify = true;
    }
    int status = 0;
    std::unique_ptr<CZelvixUSBDevice> device =
        attachKindDevice(kKindIndexKeyboard, "v38ctl", err, status, Adoption::KeepProfile);
    if (!device)
        return status;
    // The sequence the window runs when the profile is chosen; its read-back follows the record.
    OperationOutcome outcome;
    runOperation(*device, "profile-apply", {}, outcome);
    const std::vector<ProfileApplyStep>& steps = outcome.steps;
    for (const ProfileApplyStep& step : steps) {
        printStep(step, out);
        // The read-back lines come right after the mode-record step's line, before the remaining
        // steps.
        if (verify && std::string_view(step.name) == "mode-record")
            printVerify(*device, out);
    }
    // The exit status is decided by firstFailedStep over the steps, not by runOperation's return
    // value.
    return firstFailedStep(steps) ? 1 : 0;
}

int runKeyboardShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show keyboard\n";
        return 2;
    }
    int status = 0;
    std::unique_ptr<CZelvixUSBDevice> device = attachKindDevice(kKindIndexKeyboard, "v38ctl", err, status);
    if (!device)
        return status;
    const KeyboardLayout& layout = *keyboardLayout(*device);
    // The layout counts are printed before the record is read, so they appear even when the read
    // then fails.
    out << "key-slots " << layout.keySlotCount() << '\n'
        << "positions-with-key-slot " << layout.positionsWithKeySlot() << '\n'
        << "positions-with-led-slot " << layout.positionsWithLedSlot() << '\n'
        << "macro-capacity " << layout.macroCapacity() << '\n';
    ModeRecordBytes record{};
    int slot = 0;
    if (int result = keyboardReadRecord(*device, record, slot); result != kLinkOk) {
        err << "v38ctl: the keyboard refused the record read (result " << result << ")\n";
        return 1;
    }
    using namespace mode_record;
    const std::vector<uint8_t>& codes = *keyboardEffectCodes(*device);
    // The effect is shown as the position of the record's code in the keyboard's code list. A code
    // missing from the list, or kKeepEffectCode, shows "-". The raw code is always printed after
    // it.
    auto effect = std::find(codes.begin(), codes.end(), record[kEffect]);
    out << "active-slot " << slot << '\n'
        << "effect "
        << (effect != codes.end() && record[kEffect] != kKeepEffectCode
                ? std::to_string(effect - codes.begin())
                : std::string("-"))
        << " code 0x" << hex2(record[kEffect]) << '\n'
        << "brightness " << int{record[kBrightness]} << '\n'
        << "speed " << (record[kSpeed] <= kMaxLevel ? kMaxLevel - record[kSpeed] : 0) << '\n'
        << "direction " << int{record[kDirection]} << '\n'
        << "multicolour " << int{record[kMultiColour]} << '\n'
        << "colour " << hex2(record[kRed]) << hex2(record[kGreen]) << hex2(record[kBlue]) << '\n'
        << "flags winlock=" << int{record[kWinFlag]} << " wflag=" << int{record[kWFlag]}
        << " 6key=" << int{record[kKey6Flag]} << '\n'
        << "polling " << int{record[kPollingRate]} << '\n';
    return 0;
}

int runKeyboardSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Every setting needs its name and at least one value.
    if (args.size() < 2) {
        err << kSetUsage;
        return 2;
    }
    const std::string& setting = args[0];
    const SettingOperation* operation = findOperation(kKindIndexKeyboard, setting);
    // Operations that take no arguments cannot be set from here.
    if (!operation || operation->arguments.empty()) {
        err << "v38ctl: unknown keyboard setting \"" << setting
            << "\" (light, key, key-default, colour, polling, winlock, wflag, 6key, repeat, repeat-delay, "
               "custom-set, side-light)\n";
        return 2;
    }
    auto rangeError = [&](const std::string& what, const std::string& range) {
        err << "v38ctl: " << what << " takes " << range << '\n';
        return 2;
    };
    // "a number from L to H", "0 or 1" or the colour's digits, from the table's range.
    auto rangeText = [](const OperationArgument& argument) -> std::string {
        if (argument.type != ArgumentType::Number)
            return "six hexadecimal digits RRGGBB";
        if (argument.low == 0 && argument.high == 1)
            return "0 or 1";
        return "a number from " + std::to_string(argument.low) + " to " + std::to_string(argument.high);
    };
    // One value of the argument at index into values; false when it is not one of the argument's.
    OperationValues values;
    auto take = [&](size_t index, const std::string& text) {
        const OperationArgument& argument = operation->arguments[index];
        int64_t value = 0;
        if (argument.type == ArgumentType::Number) {
            if (!number(text, argument.low, argument.high, value))
                return false;
        } else {
            uint8_t bytes[3];
            if (!hexBytes(text, 3, bytes))
                return false;
            // The three bytes are packed into one value, so "ff8000" is stored as 0xff8000, which
            // is 16744448.
            value = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
        }
        values.set(index, value);
        return true;
    };

    // Parse everything before the keyboard is touched.
    if (setting == "light") {
        if (!take(kLightEffect, args[1]))
            return rangeError("EFFECT", rangeText(operation->arguments[kLightEffect]));
        for (size_t i = 2; i < args.size(); i += 2) {
            const std::string& name = args[i];
            if (i + 1 >= args.size()) {
                err << "v38ctl: " << name << " needs a value\n";
                return 2;
            }
            const std::string& text = args[i + 1];
            // An option must start with "--", and the rest is looked up among the operation's
            // argument names, so "--speed 2" sets the speed argument. --keep-hold and --effect are
            // refused, so the effect comes only from the EFFECT word.
            const int index = name.rfind("--", 0) == 0 && name != "--keep-hold" && name != "--effect"
                                  ? argumentIndex(*operation, std::string_view(name).substr(2))
                                  : -1;
            if (index < 0) {
                err << "v38ctl: unknown light option: " << name << '\n';
                return 2;
            }
            // audio-edit takes the words bg or fg, stored as 0 or 1, instead of a number.
            if (index == kLightAudioEdit) {
                if (text != "bg" && text != "fg")
                    return rangeError(name, "bg or fg");
                values.set(kLightAudioEdit, text == "fg" ? 1 : 0);
            } else if (!take(static_cast<size_t>(index), text)) {
                return rangeError(name, rangeText(operation->arguments[static_cast<size_t>(index)]));
            }
        }
    } else if (setting == "key" || setting == "key-default" || setting == "colour") {
        // The word count must equal the table's argument count plus the setting name. key-default
        // takes only POSITION, while key and colour take a second six-digit value.
        if (args.size() != operation->arguments.size() + 1) {
            err << kSetUsage;
            return 2;
        }
        if (!take(0, args[1]))
            return rangeError("POSITION", rangeText(operation->arguments[0]));
        if (setting != "key-default" && !take(1, args[2]))
            return rangeError(setting == "key" ? "a key code" : "a colour",
                              setting == "key" ? "six hexadecimal digits TTPPQQ"
                                               : "six hexadecimal digits RRGGBB");
    } else {
        // Every remaining setting takes exactly one value.
        if (args.size() != 2) {
            err << "v38ctl: set keyboard " << setting << " takes one value\n";
            return 2;
        }
        if (!take(0, args[1]))
            return rangeError(setting, rangeText(operation->arguments[0]));
    }

    int status = 0;
    std::unique_ptr<CZelvixUSBDevice> device = attachKindDevice(kKindIndexKeyboard, "v38ctl", err, status);
    if (!device)
        return status;
    OperationOutcome outcome;
    const int result = runOperation(*device, setting, values, outcome);
    // kKeyRefused is reported before any step is printed, and it names the position as given.
    if (result == kKeyRefused) {
        err << "v38ctl: this keyboard has no key at position " << values.at(0) << '\n';
        return 1;
    }
    for (const ProfileApplyStep& step : outcome.steps)
        printStep(step, out);
    if (result == kOperationDone)
        return 0;
    // When a key table is not taken, a fixed message is printed. Every other refusal prints
    // outcome.refusal.
    if (setting == "key" || setting == "key-default")
        err << "v38ctl: the keyboard did not take the key table\n";
    else
        err << "v38ctl: the keyboard refused the write (result " << outcome.refusal << ")\n";
    return 1;
}

} // namespace v38::ctl
