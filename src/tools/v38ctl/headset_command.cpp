/*
 * Carries out the headset's apply, show and set commands. Each command attaches a CommandDevice
 * for the headset kind and runs named operations from the operation table through runOperation.
 * Result lines go to out, while reasons go to err. Set checks every argument before it attaches.
 * Light options go through parseLightArguments, and the audio settings go through runAudioSetting,
 * which maps operation results to exit codes: 0 when the setting is kept, 1 when the headset or
 * audio layer does not take it, and 2 for usage errors. Audio state and per-feature notes are read
 * back through headsetAudioView after the operation.
 */
#include "tools/v38ctl/headset_command.h"

#include "tools/v38ctl/setting_arguments.h"

#include "tools/v38ctl/attached_device.h"

#include "core/devices/headset/eq_curve_store.h"
#include "core/devices/headset/headset_operations.h"
#include "core/operations/operation_table.h"

#include <algorithm>

#include <memory>

namespace v38::ctl {

namespace {

constexpr const char* kSetUsage =
    "usage: v38ctl set headset light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]\n"
    "       v38ctl set headset eq PRESET|custom INDEX\n"
    "       v38ctl set headset eq-band BAND VALUE | eq-save NAME | eq-delete INDEX\n"
    "       v38ctl set headset mic 0|1 | mic-volume 0-100 | monitor 0|1 | monitor-volume 0-100\n"
    "       v38ctl set headset magic 0|1 | magic-type 1-4\n";

// A result of 1 reads "applied" and kAudioUnavailable reads "unavailable". Every other value reads
// "unsupported".
const char* audioResultName(int result) {
    if (result == 1)
        return "applied";
    return result == kAudioUnavailable ? "unavailable" : "unsupported";
}

// Prints one line per feature index from 0 to kAudioFeatureCount - 1, in the form "audio NAME
// STATE".
void printAudioStates(const HeadsetAudioView& view, std::ostream& out) {
    for (int f = 0; f < kAudioFeatureCount; ++f)
        out << "audio " << audioFeatureName(static_cast<AudioFeature>(f)) << ' '
            << audioFeatureStateName(view.features[static_cast<size_t>(f)]) << '\n';
}

// Why a feature is not applied goes to the error stream, so the output's lines keep their form.
void printAudioNotes(const HeadsetAudioView& view, std::ostream& err) {
    for (int f = 0; f < kAudioFeatureCount; ++f)
        if (view.features[static_cast<size_t>(f)] != AudioFeatureState::Applied &&
            !view.featureNotes[static_cast<size_t>(f)].empty())
            err << "v38ctl: " << audioFeatureName(static_cast<AudioFeature>(f))
                << " not applied: " << view.featureNotes[static_cast<size_t>(f)] << '\n';
}

// The line of a changed audio setting, and the exit code: a setting that is kept even when the
// audio layer refuses it (equaliser, voice effect) succeeds; one that is not kept fails.
int report(const std::string& what, const OperationOutcome& outcome, int result, std::ostream& out,
           std::ostream& err) {
    // The printed word follows outcome.refusal, but the exit code follows result. So a line
    // reading "unsupported" can still exit 0, because the profile kept the value even though the
    // audio layer refused it.
    out << what << " audio " << audioResultName(outcome.refusal) << '\n';
    if (result == kOperationDone)
        return 0;
    err << "v38ctl set headset: the audio layer did not take " << what << "; the profile keeps its value\n";
    return 1;
}

// "NAME VALUE..." into the values of the operation; false after the range's message.
bool numbers(const std::vector<std::string>& args, const SettingOperation& operation, size_t first,
             OperationValues& values, std::ostream& err) {
    // The number of words must match the operation's arguments exactly. For example, with first at
    // 1 and two arguments, args must hold three words. The loop stops at the first word that does
    // not parse or is out of range. Values already set are then ignored, because false is
    // returned.
    bool fits = args.size() == first + operation.arguments.size();
    for (size_t i = 0; fits && i < operation.arguments.size(); ++i) {
        int value = 0;
        fits = parseInt(args[first + i], value) && argumentAccepts(operation.arguments[i], value);
        values.set(i, value);
    }
    if (fits)
        return true;
    // A two-argument operation gets the band-and-value message built from both ranges. Any other
    // operation reports only its last argument's range.
    const OperationArgument& last = operation.arguments.back();
    if (operation.arguments.size() == 2)
        err << "v38ctl set headset: " << args[0] << " takes a band from " << operation.arguments[0].low
            << " to " << operation.arguments[0].high << " and a value from " << last.low << " to "
            << last.high << '\n';
    else
        err << "v38ctl set headset: " << args[0] << " takes a number from " << last.low << " to " << last.high
            << '\n';
    return false;
}

int runAudioSetting(CZelvixUSBDevice& headset, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    const std::string& name = args[0];
    // Only "eq custom N" becomes the eq-custom operation. "eq custom" with any other word count
    // stays "eq", and numbers() then rejects the word "custom".
    const bool custom = name == "eq" && args.size() == 3 && args[1] == "custom";
    const std::string operationName = custom ? std::string("eq-custom") : name;
    const SettingOperation* operation = findOperation(kKindIndexHeadset, operationName);
    // Returns usage status 2 without a message of its own. knownAudioSetting has already screened
    // the word.
    if (!operation)
        return 2;
    OperationValues values;
    int value = 0;
    if (custom || name == "eq-delete") {
        // A curve number as "v38ctl show headset" prints it; the headset says whether it exists.
        const std::string& text = args[custom ? 2 : 1];
        // Only the sign is checked here. Whether the curve exists is left to the headset.
        if (args.size() != (custom ? 3u : 2u) || !parseInt(text, value) || value < 0) {
            err << "v38ctl set headset: " << (custom ? "eq custom" : "eq-delete")
                << " takes a curve number (see v38ctl show headset)\n";
            return 2;
        }
        // An oversized number is clamped to one past the table's high, so it still reaches the
        // headset as out of range. If high were 9, a typed 500 would be sent as 10, and the
        // bad-argument result below would print "no custom curve 500".
        values.set(0, std::min<int64_t>(value, operation->arguments[0].high + 1));
    } else if (name == "eq-save") {
        if (args.size() != 2 || args[1].empty()) {
            err << "v38ctl set headset: eq-save takes a curve name\n";
            return 2;
        }
        // eq-save carries its name in values.text, not in a numeric slot.
        values.text = args[1];
    } else if (!numbers(args, *operation, 1, values, err)) {
        return 2;
    }

    OperationOutcome outcome;
    int result = runOperation(headset, operationName, values, outcome);
    // eq-save keeps its own bad-argument result so that its refusal message below applies.
    if (result == kOperationBadArgument && operationName != "eq-save")
        result = kHeadsetNoCurve; // a curve number past the last possible one
    if (result == kHeadsetNoCurve) {
        // value is the number as typed, before clamping.
        err << "v38ctl set headset: there is no custom curve " << value << '\n';
        return 1;
    }
    if (name == "eq-save") {
        if (result == kHeadsetNameTaken) {
            err << "v38ctl set headset: a custom curve named \"" << args[1] << "\" exists\n";
            return 1;
        }
        if (result != kOperationDone) {
            err << "v38ctl set headset: eq-save refused (at most " << kMaxCustomEqCurves
                << " curves, names up to " << kMaxEqCurveNameLength << " bytes)\n";
            return 1;
        }
        out << "eq-save curve " << outcome.note << ' ' << args[1] << '\n';
        return 0;
    }
    // The label is "eq custom", "eq preset" or the setting's own name, followed by every value
    // that was sent. For example, "mic-volume 40" gives the line "mic-volume 40 audio applied".
    std::string what = custom ? "eq custom" : name == "eq" ? "eq preset" : name;
    for (size_t i = 0; i < operation->arguments.size(); ++i)
        what += ' ' + std::to_string(values.at(i));
    return report(what, outcome, result, out, err);
}

// Lists the audio words set accepts. "light" is handled before this check, and eq-custom is
// reached only through "eq custom".
bool knownAudioSetting(const std::string& name) {
    for (const char* known : {"eq", "eq-band", "eq-save", "eq-delete", "mic", "mic-volume", "monitor",
                              "monitor-volume", "magic", "magic-type"})
        if (name == known)
            return true;
    return false;
}

} // namespace

int runHeadsetApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl apply headset\n";
        return 2;
    }
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexHeadset, "apply", err))
        return failure;
    // The profile panel's choice: the record, then every audio setting.
    OperationOutcome outcome;
    // The operation's return value is not used. The exit status comes only from the mode-record
    // step: 0 if it succeeded, or 1 if it failed or never ran.
    runOperation(*session.object, "profile-apply", {}, outcome);
    int status = 1;
    for (const ProfileApplyStep& step : outcome.steps)
        if (std::string_view(step.name) == "mode-record") {
            out << "mode-record " << step.result << (step.done ? " ok\n" : " failed\n");
            status = step.done ? 0 : 1;
        }
    // The view is read once for the state lines on out and again for the notes on err.
    printAudioStates(headsetAudioView(*session.object), out);
    printAudioNotes(headsetAudioView(*session.object), err);
    return status;
}

int runHeadsetShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show headset\n";
        return 2;
    }
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexHeadset, "show", err))
        return failure;
    const HeadsetAudioView view = headsetAudioView(*session.object);
    const HeadsetSystemSettings& s = view.settings;
    // The lines come in a fixed order with a leading keyword, so scripts can match each one.
    out << "audio-layer " << (view.available ? "available" : "unavailable") << '\n';
    if (!view.startupMessage.empty())
        out << "audio-message " << view.startupMessage << '\n';
    // A custom eq whose selected index falls inside curveNames prints that curve's number and
    // name. A custom eq with no selection, or with an index past the list, prints "unsaved".
    // eqType 0 is off, and any other value is shown as a preset number.
    if (s.eqType == kCustomEqType && view.selectedCurve >= 0 &&
        static_cast<size_t>(view.selectedCurve) < view.curveNames.size())
        out << "eq custom " << view.selectedCurve << ' '
            << view.curveNames[static_cast<size_t>(view.selectedCurve)] << '\n';
    else if (s.eqType == kCustomEqType)
        out << "eq custom unsaved\n";
    else if (s.eqType == 0)
        out << "eq off\n";
    else
        out << "eq preset " << s.eqType << '\n';
    out << "bands";
    for (int32_t band : view.bands)
        out << ' ' << band;
    out << '\n';
    out << "custom-curves " << view.curveNames.size() << '\n';
    for (size_t i = 0; i < view.curveNames.size(); ++i)
        out << "curve " << i << ' ' << view.curveNames[i] << '\n';
    out << "mic " << (s.micInSelect ? "on" : "off") << " volume " << s.micInValue << '\n';
    out << "monitor " << (s.micMonitorSelect ? "on" : "off") << " volume " << s.micMonitorValue << '\n';
    out << "magic " << (s.magicEnable ? "on" : "off") << " type " << s.magicType << '\n';
    printAudioStates(view, out);
    printAudioNotes(view, err);
    // Once the headset is attached, show exits 0 even when the audio layer is unavailable.
    return 0;
}

int runHeadsetSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kSetUsage;
        return 2;
    }
    if (args[0] == "light") {
        // light takes EFFECT plus option-value pairs, so the word count must be even. "light 3"
        // passes, while "light" or "light 3 --speed" is a usage error.
        if (args.size() < 2 || args.size() % 2 != 0) {
            err << kSetUsage;
            return 2;
        }
        // Every argument is checked before the headset is touched.
        OperationValues values;
        if (int failure = parseLightArguments(args, kKindIndexHeadset, "headset", kSetUsage, values, err))
            return failure;
        CommandDevice session;
        if (int failure = attachCommandDevice(session, kKindIndexHeadset, "set", err))
            return failure;
        OperationOutcome outcome;
        runOperation(*session.object, "light", values, outcome);
        int status = 0;
        for (const ProfileApplyStep& step : outcome.steps) {
            out << step.name << ' ' << step.result << (step.done ? " ok\n" : " failed\n");
            // Every step is printed. A single failed step makes the status 1, and later successes
            // do not reset it.
            status = step.done ? status : 1;
        }
        return status;
    }
    if (!knownAudioSetting(args[0])) {
        err << "v38ctl set headset: unknown setting \"" << args[0]
            << "\" (light, eq, eq-band, eq-save, eq-delete, mic, mic-volume, monitor, monitor-volume, magic, "
               "magic-type)\n";
        return 2;
    }
    CommandDevice session;
    if (int failure = attachCommandDevice(session, kKindIndexHeadset, "set", err))
        return failure;
    const int status = runAudioSetting(*session.object, args, out, err);
    // After any audio setting, whatever its status, reasons for features that are not applied
    // still go to err.
    printAudioNotes(headsetAudioView(*session.object), err);
    return status;
}

} // namespace v38::ctl
