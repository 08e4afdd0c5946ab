/*
 * Runs the mouse's apply, show, set and recoil-save commands. Each command checks all of its words
 * before it attaches the mouse through attachCommandDevice, and it returns that call's failure
 * code unchanged. apply, set and recoil save run a named operation through runOperation and hand
 * the resulting steps to finishSteps, which prints each step and turns any step that is not done
 * into exit status 1. show does not use the operation table: it reads the layout and the onboard
 * record directly and prints one "name value" line per field.
 */
#include "tools/v38ctl/mouse_command.h"

#include "tools/v38ctl/setting_arguments.h"

#include "tools/v38ctl/attached_device.h"

#include "core/devices/mouse/mouse_operations.h"
#include "core/operations/operation_table.h"

#include <algorithm>
#include <memory>

namespace v38::ctl {

namespace {

// Printed to err on every usage error in runMouseSet, including a wrong number of words after the
// setting.
constexpr const char* kSetUsage =
    "usage: v38ctl set mouse SETTING VALUE...\n"
    "  light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]\n"
    "  key BUTTON TTPPQQ      (BUTTON 0-10, the key function as 6 hex digits)\n"
    "  key-default BUTTON     (BUTTON 0-10 back to its default function)\n"
    "  dpi STAGE VALUE        (STAGE 0-4, VALUE in counts per inch, rounded to the mouse's step)\n"
    "  dpi-enable STAGE 0|1\n"
    "  dpi-active STAGE\n"
    "  dpi-colour STAGE RRGGBB\n"
    "  polling 0-4\n"
    "  pointer-speed 1-20 | pointer-precision 0|1 | scroll-lines 1-100 | scroll-page 0|1\n"
    "  double-click 200-900   (kept in the profile; the desktop's own settings stay as they are)\n";

// Verifying needs a record from the mouse, so any mode-record result other than done or differs
// prints a single "verify unavailable" line. That includes kMouseNotReachable, which finishSteps
// passes when no mode-record step ran. Otherwise each group name is printed once, in table order,
// even when several record groups share that name.
void printVerify(CZelvixUSBDevice& mouse, int recordResult, std::ostream& out) {
    if (recordResult != kMouseDone && recordResult != kMouseRecordDiffers) {
        out << "verify unavailable\n";
        return;
    }
    const std::vector<std::string>& differing = *mouseVerifyDifferences(mouse);
    std::vector<std::string> seen;
    for (const RecordGroup& group : mouseRecordGroups()) {
        // The seen list drops repeated group names, so each name gives exactly one line.
        if (std::find(seen.begin(), seen.end(), group.name) != seen.end())
            continue;
        seen.push_back(group.name);
        const bool differs = std::find(differing.begin(), differing.end(), group.name) != differing.end();
        out << "verify " << group.name << (differs ? " differs\n" : " same\n");
    }
}

// Prints every step, even after one has failed, and keeps the result of the step named
// "mode-record" for printVerify. Returns 1 when any step is not done, otherwise 0.
int finishSteps(CZelvixUSBDevice& mouse, const std::vector<ProfileApplyStep>& steps, bool verify,
                std::ostream& out) {
    bool failed = false;
    int recordResult = kMouseNotReachable;
    for (const auto& step : steps) {
        printStep(step, out, true);
        // A single failed step makes the whole command fail, but the later steps are still
        // printed.
        failed = failed || !step.done;
        if (std::string(step.name) == "mode-record")
            recordResult = step.result;
    }
    if (verify)
        printVerify(mouse, recordResult, out);
    return failed ? 1 : 0;
}

// Returns 2 so that callers can return it directly as the usage-error exit code.
int outOfRange(const std::string& setting, const char* range, std::ostream& err) {
    err << "v38ctl set mouse: value out of range for " << setting << " (" << range << ")\n";
    return 2;
}

} // namespace

// Every word must be "--verify", and repeating it changes nothing. Any other word is a usage error
// before the mouse is attached.
int runMouseApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool verify = false;
    for (const std::string& arg : args) {
        if (arg != "--verify") {
            err << "usage: v38ctl apply mouse [--verify]\n";
            return 2;
        }
        verify = true;
    }
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexMouse, "apply", err))
        return failure;
    OperationOutcome outcome;
    // The return value of runOperation is not used here: success is judged only from the steps.
    runOperation(*session.object, "profile-apply", {}, outcome);
    return finishSteps(*session.object, outcome.steps, verify, out);
}

int runMouseShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show mouse\n";
        return 2;
    }
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexMouse, "show", err))
        return failure;
    CZelvixUSBDevice& mouse = *session.object;
    // The layout lines are written before the record is read, so a failed read still leaves them
    // on out before exit status 1.
    const MouseLayout& layout = *mouseLayout(mouse);
    const DpiScale& dpi = layout.dpi;
    out << "key-slots " << layout.keySlotCount << '\n';
    out << "buttons-with-key-slot " << layout.keySlots.size() << " of " << kMouseButtonCount << '\n';
    out << "macro-capacity " << layout.macroCapacity() << '\n';
    out << "sensor " << dpi.sensor << (dpi.twoSlope() ? " two-slope" : "") << '\n';
    // The lowest DPI printed is the DPI of step 0; when the scale is not valid, only "none" is
    // printed.
    if (dpi.valid())
        out << "dpi-range " << dpi.dpiOfStep(0) << '-' << dpi.highestDpi() << " step " << int{dpi.step}
            << " max-step " << dpi.maxStep << '\n';
    else
        out << "dpi-range none\n";

    // slot is filled in by mouseReadRecord with the slot whose record was read.
    int slot = 0;
    MouseRecordBytes record{};
    if (mouseReadRecord(mouse, slot, record) != kMouseDone) {
        err << "v38ctl show mouse: the onboard record cannot be read\n";
        return 1;
    }
    using namespace mouse_record;
    // effectOfCode gives a negative index for a code that is not in the mouse's list, which prints
    // "unknown", while the raw code is still shown in hex.
    const int effect = effectOfCode(*mouseEffectCodes(mouse), record[kEffect]);
    out << "active-slot " << slot << '\n';
    out << "effect " << (effect < 0 ? std::string("unknown") : std::to_string(effect)) << " code 0x"
        << hexText(record[kEffect], 2) << '\n';
    out << "brightness " << int{record[kBrightness]} << '\n';
    // The stored speed counts the other way: the raw byte is capped at 4 and then subtracted from
    // 4, so raw 0 prints 4, raw 1 prints 3 and raw 9 prints 0.
    out << "speed " << 4 - std::min<int>(record[kSpeed], 4) << '\n';
    out << "direction " << int{record[kDirection]} << '\n';
    out << "multicolour " << int{record[kMultiColour]} << '\n';
    // Three bytes starting at kRed, red in the high byte: for example 0x12, 0x34, 0x56 print
    // "123456".
    out << "colour "
        << hexText(static_cast<uint32_t>(record[kRed] << 16 | record[kRed + 1] << 8 | record[kRed + 2]), 6)
        << '\n';
    // Bytes 9 and 10 are printed together as four hex digits. Width and height are little-endian
    // 16-bit values, so bytes 0x80, 0x07 give 1920.
    out << "flags " << hexText(record[9], 2) << hexText(record[10], 2) << " byte59 " << int{record[kByte59]}
        << " screen " << (record[kScreenWidth] | record[kScreenWidth + 1] << 8) << 'x'
        << (record[kScreenHeight] | record[kScreenHeight + 1] << 8) << '\n';
    out << "polling-rate " << int{record[kPolling]} << '\n';
    // A stored stage index at or above kMouseStageCount is still printed, followed by "(none)".
    out << "active-stage " << int{record[kActiveStage]}
        << (record[kActiveStage] >= kMouseStageCount ? " (none)" : "") << '\n';
    // Each stage prints its DPI, or "?" when the scale is not valid, next to the raw step, so the
    // step is shown even without a scale.
    for (int s = 0; s < kMouseStageCount; ++s) {
        const DpiStage stage = stageOfRecord(record.data(), s);
        out << "stage " << s << ' ' << (stage.active ? "on" : "off") << " dpi ";
        if (dpi.valid())
            out << dpi.dpiOfStep(stage.dpiX);
        else
            out << '?';
        out << " step " << stage.dpiX << " colour "
            << hexText(static_cast<uint32_t>(stage.red << 16 | stage.green << 8 | stage.blue), 6) << '\n';
    }
    return 0;
}

// Setting names come from the operation table. Each word is parsed, and number ranges are checked
// against the table, before the mouse is attached. The DPI range is then checked against the
// attached mouse. Exit 2 means a bad word, 1 means the mouse or profile refused.
int runMouseSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kSetUsage;
        return 2;
    }
    const std::string& setting = args[0];
    const SettingOperation* operation = findOperation(kKindIndexMouse, setting);
    // An operation that takes no arguments cannot be set here and is reported as an unknown
    // setting.
    if (!operation || operation->arguments.empty()) {
        err << "v38ctl set mouse: unknown setting \"" << setting
            << "\" (light, key, key-default, dpi, dpi-enable, dpi-active, dpi-colour, polling, pointer-speed,"
               " pointer-precision, scroll-lines, scroll-page, double-click)\n";
        return 2;
    }
    // Checks every argument before the device is touched.
    OperationValues values;
    // light takes an effect and optional flag pairs, so it has its own parser instead of the
    // positional loop below.
    if (setting == "light") {
        if (int failure = parseLightArguments(args, kKindIndexMouse, "mouse", kSetUsage, values, err))
            return failure;
    } else {
        // Exactly one word per table argument after the setting: "dpi 2 1600" needs three words.
        if (args.size() != operation->arguments.size() + 1) {
            err << kSetUsage;
            return 2;
        }
        for (size_t i = 0; i < operation->arguments.size(); ++i) {
            const OperationArgument& argument = operation->arguments[i];
            const std::string& text = args[i + 1];
            int value = 0;
            uint32_t code = 0;
            // Any argument that is not a Number is read as six hex digits, for example a key code
            // or a colour. Numbers are read as decimal and must pass argumentAccepts.
            const bool hex = argument.type != ArgumentType::Number;
            if (hex ? !parseHex(text, 6, code)
                    : !parseInt(text, value) || !argumentAccepts(argument, value)) {
                // The words the mouse's usage has always given.
                const std::string name = argument.name;
                // The range text in the error depends on the argument's name, with a generic
                // RRGGBB for other hex arguments and the table's own range text for other numbers.
                const std::string range = name == "button"  ? "BUTTON " + rangeText(argument)
                                          : name == "stage" ? "STAGE " + rangeText(argument)
                                          : name == "dpi"   ? std::string("VALUE in counts per inch")
                                          : name == "code"  ? std::string("TTPPQQ, 6 hex digits")
                                          : hex             ? std::string("RRGGBB")
                                                            : rangeText(argument);
                return outOfRange(setting, range.c_str(), err);
            }
            // Values are stored by argument position, so index 0 is the first word after the
            // setting.
            values.set(i, hex ? code : value);
        }
    }

    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexMouse, "set", err))
        return failure;
    // Prints the reason and result code on err and gives exit status 1.
    auto refused = [&](int result, const std::string& what) {
        err << "v38ctl set mouse: " << what << " (result " << result << ")\n";
        return 1;
    };
    // The DPI limits belong to the attached mouse, so they can be checked only after attaching.
    // values.at(1) is VALUE, because index 0 holds STAGE. A reported high of 0 means the mouse has
    // no range, which exits with 1. A value outside the range exits with 2, like any other
    // out-of-range word.
    if (setting == "dpi") {
        const FieldRange range = mouseDpiRange(*session.object);
        if (range.high == 0)
            return refused(kMouseNoDpiRange, "the mouse reports no DPI range");
        if (values.at(1) < range.low || values.at(1) > range.high) {
            err << "v38ctl set mouse: value out of range for dpi (" << range.low << '-' << range.high
                << ")\n";
            return 2;
        }
    }
    OperationOutcome outcome;
    const int result = runOperation(*session.object, setting, values, outcome);
    // No steps means either a desktop setting that was only stored in the profile, or a refusal
    // before anything was sent.
    if (outcome.steps.empty()) {
        if (result == kOperationDone) {
            // A desktop setting: stored for the profile; nothing goes to the mouse.
            out << setting << ' ' << outcome.note << " saved in the profile\n";
            return 0;
        }
        // Pointer and desktop settings are recognised by their first argument being named "value".
        const bool pointer = operation->arguments[0].name == std::string_view("value");
        // Specific result codes are checked first, then the setting name. Any remaining setting
        // whose name starts with "key" is blamed on the button, and every other one on the stage.
        const char* why = result == kKeyOnlyLeftButton ? "the button holds the mouse's only left button"
                          : result == kMouseNoDpiRange ? "the mouse reports no DPI range"
                          : setting == "dpi-enable"    ? "the active stage and the last enabled stage stay on"
                          : pointer                    ? "the setting was not taken"
                          : setting.rfind("key", 0) == 0 ? "the profile has no such button"
                                                         : "the profile has no such stage";
        return refused(result, why);
    }
    if (!outcome.note.empty())
        out << outcome.note << '\n';
    const int status = finishSteps(*session.object, outcome.steps, false, out);
    // Each step that is neither done nor skipped adds a reason line on err. The lambda's return
    // value is dropped, because the exit status comes from finishSteps.
    for (const auto& step : outcome.steps)
        if (!step.done && !step.skipped)
            refused(step.result, std::string("the mouse refused the ") + step.name);
    return status;
}

// Errors on err report outcome.refusal rather than any single step's result.
int runMouseRecoilSave(std::ostream& out, std::ostream& err) {
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexMouse, "recoil save", err))
        return failure;
    OperationOutcome outcome;
    runOperation(*session.object, "recoil-save", {}, outcome);
    const int status = finishSteps(*session.object, outcome.steps, false, out);
    if (status != 0)
        err << "v38ctl recoil save: the mouse did not take the patterns (result " << outcome.refusal << ")\n";
    return status;
}

} // namespace v38::ctl
