/*
 * Implements the macro subcommand over a macro store kept in a per-kind data folder, plus a device
 * write and an encoder that needs no kind. runMacroCommand checks the kind, the verb's word count
 * and any index. It then sends write to the attached device and every other verb to the store or
 * to the helpers for deleting and step editing. Store results become one-line messages through
 * reason, and list, add, rename, delete and import end by printing the list. encode reads macro
 * files, packs them into one image under optional limits and prints it as hex.
 */
#include "tools/v38ctl/macro_command.h"

#include "core/macros/macro_blob.h"
#include "core/macros/macro_delete.h"
#include "core/macros/macro_step_edit.h"
#include "core/macros/macro_store.h"
#include "core/operations/operation_table.h"
#include "core/platform/data_folders.h"
#include "core/profiles/default_profiles.h"
#include "core/profiles/profile_kinds.h"
#include "tools/v38ctl/attached_device.h"
#include "tools/v38ctl/hex_text.h"
#include "tools/v38ctl/setting_arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace v38::ctl {

namespace {

constexpr const char* kUsage =
    "usage: v38ctl macro KIND list|add [NAME]|rename INDEX NAME|delete INDEX|import FILE|export INDEX FILE|"
    "show INDEX\n"
    "       v38ctl macro KIND edit INDEX [--select STEP] [--fixed-delay MS] EDIT\n"
    "       v38ctl macro KIND write\n"
    "       EDIT: up|down|top|bottom|delete|delete-all|delay STEP MS|insert BUTTON down|up|click\n"
    "             |move left|right|up|down DISTANCE   (BUTTON left|right|middle|forward|back)\n"
    "       v38ctl macro encode [--capacity BYTES] [--max-events N] FILE...\n"
    "       KIND: keyboard or mouse\n";

// Accepts only a whole, non-negative decimal int: "3" passes, while "-1", "3a" and "" fail, and a
// value too large for int fails inside from_chars.
bool parseIndex(const std::string& text, int& index) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, index);
    return ec == std::errc() && ptr == end && index >= 0;
}

// Each line holds the macro's position in the list, its name and its guid. That position is the
// INDEX the other verbs take.
void printList(const MacroStore& store, std::ostream& out) {
    std::vector<MacroEntry> entries = store.readList();
    for (size_t i = 0; i < entries.size(); ++i)
        out << i << ' ' << entries[i].name << ' ' << entries[i].guid << '\n';
}

// kMacroRefused means a full list for add and import, and a clashing name for every other verb.
std::string reason(int result, const std::string& verb) {
    switch (result) {
    case kMacroRefused:
        if (verb == "add" || verb == "import")
            return "the list already holds " + std::to_string(MacroStore::kMaxMacros) + " macros";
        return "a macro with that name already exists";
    case kMacroBlankName:
        return "a macro name cannot be blank";
    case kMacroWriteFailed:
        return "cannot write the macro files; nothing was changed";
    case kMacroBadIndex:
        return "no macro has that index";
    case kMacroBadFile:
        return "not a macro file, or more than " + std::to_string(kMaxMacroSteps) + " steps or " +
               std::to_string(kMaxMacroFileSize / (1024 * 1024)) + " MiB";
    case kMacroBadGuid:
        return "the macro list names this macro with an identifier that cannot be a file name";
    case kMacroInvalidName:
        return "a macro name must be at most 255 bytes of text without control characters";
    case kMacroRepairFailed:
        return "cannot repair the key bindings of the profiles; nothing was deleted";
    default:
        return "failed with result " + std::to_string(result);
    }
}

int runEncode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    MacroBlobLimits limits;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        // Both limits take a number bounded by 0xFFFFFF and may appear anywhere among the file
        // names. Every other word is treated as a file.
        if (args[i] == "--capacity" || args[i] == "--max-events") {
            uint32_t value = 0;
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], 0xFFFFFF, value)) {
                err << "v38ctl macro: " << args[i] << " needs a number\n";
                return 2;
            }
            (args[i] == "--capacity" ? limits.capacity : limits.maxEventsPerMacro) = value;
            // The value's word is consumed here so that it is not taken as a file name.
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        err << kUsage;
        return 2;
    }
    std::vector<std::vector<MacroEvent>> macros;
    for (const std::string& file : files) {
        MacroDocument document;
        if (readMacroFile(file, document) != kMacroFileOk) {
            err << "v38ctl macro: cannot read " << file << ": " << reason(kMacroBadFile, "encode") << '\n';
            return 1;
        }
        // Skipped entries only produce a warning, and the file's steps still go into the image.
        if (document.skipped)
            err << "v38ctl macro: " << file << ": left out " << document.skipped
                << " entries that are not steps\n";
        macros.push_back(std::move(document.events));
    }
    std::vector<uint8_t> image;
    size_t result = encodeMacroBlob(macros, limits, image);
    if (result != 0) {
        // A limit of zero is reported as unlimited in the refusal message.
        err << "v38ctl macro: refused with result " << result << " (image of " << macroBlobSize(macros)
            << " bytes, capacity " << (limits.capacity ? std::to_string(limits.capacity) : "unlimited")
            << ", at most "
            << (limits.maxEventsPerMacro ? std::to_string(limits.maxEventsPerMacro) : "unlimited")
            << " steps per macro)\n";
        return 1;
    }
    std::string text;
    text.reserve(image.size() * 2);
    // The image is printed as one line with two lower-case hex digits per byte.
    for (uint8_t byte : image) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    out << text << '\n';
    return 0;
}

constexpr std::pair<const char*, StepEditOp> kPlainEdits[] = {
    {"up", StepEditOp::Up},         {"down", StepEditOp::Down},     {"top", StepEditOp::Top},
    {"bottom", StepEditOp::Bottom}, {"delete", StepEditOp::Delete}, {"delete-all", StepEditOp::DeleteAll},
};
constexpr std::pair<const char*, MouseButton> kButtons[] = {
    {"left", MouseButton::Left},       {"right", MouseButton::Right}, {"middle", MouseButton::Middle},
    {"forward", MouseButton::Forward}, {"back", MouseButton::Back},
};
constexpr std::pair<const char*, PointerMove> kMoves[] = {
    {"left", PointerMove::Left},
    {"right", PointerMove::Right},
    {"up", PointerMove::Up},
    {"down", PointerMove::Down},
};

// A linear search for an exact, case-sensitive match. value is set only when a name is found.
template <class T, size_t N>
bool lookUp(const std::pair<const char*, T> (&table)[N], const std::string& word, T& value) {
    for (const auto& [name, v] : table)
        if (word == name) {
            value = v;
            return true;
        }
    return false;
}

// "edit INDEX [--select STEP] [--fixed-delay MS] EDIT", args from INDEX on. False for a usage error.
bool parseEdit(const std::vector<std::string>& args, int& selected, int& fixedDelay, MacroStepEdit& edit,
               std::string& delayText) {
    // args[0] is the INDEX the caller already parsed, so reading starts at 1. --select and
    // --fixed-delay may repeat in any order before EDIT, and the last one wins.
    size_t i = 1;
    for (; i + 1 < args.size() && (args[i] == "--select" || args[i] == "--fixed-delay"); i += 2) {
        int value = 0;
        if (!parseIndex(args[i + 1], value))
            return false;
        (args[i] == "--select" ? selected : fixedDelay) = value;
    }
    if (i >= args.size())
        return false;
    const std::string& op = args[i];
    // rest counts the words after the edit name, and each edit demands an exact count; for
    // example, "insert left click" has a rest of 2.
    const size_t rest = args.size() - i - 1;
    if (lookUp(kPlainEdits, op, edit.op))
        return rest == 0;
    if (op == "delay" && rest == 2) {
        // The digits are kept in the caller's delayText, which outlives this call, and
        // edit.delayText is set from that string. The step must parse as an index, and an empty or
        // non-digit delay is refused.
        edit.op = StepEditOp::SetDelay;
        delayText = args[i + 2];
        edit.delayText = delayText;
        // Digits only; a value beyond 65535 is stored as 65535.
        return parseIndex(args[i + 1], edit.step) &&
               delayText.find_first_not_of("0123456789") == std::string::npos && !delayText.empty();
    }
    if (op == "insert" && rest == 2 && lookUp(kButtons, args[i + 1], edit.button)) {
        const std::string& how = args[i + 2];
        // Only click selects InsertClick. For down and up, down records the direction, and any
        // other word sets the op but returns false.
        edit.op = how == "click" ? StepEditOp::InsertClick : StepEditOp::InsertButton;
        edit.down = how == "down";
        return how == "down" || how == "up" || how == "click";
    }
    if (op == "move" && rest == 2 && lookUp(kMoves, args[i + 1], edit.move)) {
        edit.op = StepEditOp::InsertMove;
        // distance must be a non-negative int; the direction has already come from kMoves.
        return parseIndex(args[i + 2], edit.distance);
    }
    return false;
}

// Each step prints as its type and button as numbers, then down or up, then its delay.
void printSteps(const std::vector<MacroEvent>& steps, std::ostream& out) {
    for (const MacroEvent& e : steps)
        out << int(e.type) << ' ' << int(e.button) << ' ' << (e.down ? "down" : "up") << ' ' << e.delay
            << '\n';
}

// "macros R" and "keys R" or "keys skipped", as the key commands print them.
int runWrite(DeviceKindCode kind, std::ostream& out, std::ostream& err) {
    // The keyboard kind writes through the keyboard device, and any other kind, which the caller
    // limits to mouse, writes through the mouse.
    int status = 0;
    std::unique_ptr<CZelvixUSBDevice> device = attachKindDevice(
        kind == kProfileKindKeyboard ? kKindIndexKeyboard : kKindIndexMouse, "v38ctl macro", err, status);
    if (!device)
        return 1;
    OperationOutcome outcome;
    // The operation's steps are printed whatever the result, so a partial run still shows each
    // step's outcome.
    const int result = runOperation(*device, "macro-write", {}, outcome);
    for (const ProfileApplyStep& step : outcome.steps)
        printStep(step, out);
    // Two steps, with the second skipped after a first step whose result is positive, is reported
    // as the macros not fitting, using the byte figure held in refusal.
    if (outcome.steps.size() == 2 && outcome.steps[1].skipped && outcome.steps[0].result > 0)
        err << "v38ctl macro: the macros do not fit the device (" << outcome.refusal << " bytes)\n";
    return result == kOperationDone ? 0 : 1;
}

} // namespace

int runMacroCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::string& dataHome, const std::string& resourceFolder) {
    // encode takes no KIND, so it is matched before the kind check.
    if (!args.empty() && args[0] == "encode")
        return runEncode(args, out, err);
    if (args.size() < 2) {
        err << kUsage;
        return 2;
    }
    const DeviceKindCode kind = kindCodeForName(args[0]);
    if (kind != kProfileKindKeyboard && kind != kProfileKindMouse) {
        err << "v38ctl macro: \"" << args[0] << "\" has no macros (keyboard or mouse)\n" << kUsage;
        return 2;
    }
    const std::string& verb = args[1];
    size_t n = args.size();
    // Each verb has a fixed word count that includes KIND and the verb: add takes an optional
    // name, and edit needs at least INDEX and an edit.
    bool shapeOk = (verb == "list" && n == 2) || (verb == "add" && (n == 2 || n == 3)) ||
                   (verb == "rename" && n == 4) || (verb == "delete" && n == 3) ||
                   (verb == "import" && n == 3) || (verb == "export" && n == 4) ||
                   (verb == "show" && n == 3) || (verb == "edit" && n >= 4) || (verb == "write" && n == 2);
    if (!shapeOk) {
        err << kUsage;
        return 2;
    }
    int index = 0;
    // For these verbs args[2] is INDEX, and it is parsed before anything touches the store or the
    // device.
    bool indexed =
        verb == "rename" || verb == "delete" || verb == "export" || verb == "show" || verb == "edit";
    if (indexed && !parseIndex(args[2], index)) {
        err << "v38ctl macro: \"" << args[2] << "\" is not an index\n";
        return 2;
    }

    // write needs no data folder, so it runs before the folder is looked up.
    if (verb == "write")
        return runWrite(kind, out, err);
    std::string kindName(kindNameForCode(kind));
    std::string folder = deviceDataFolder(dataHome, kindName);
    if (folder.empty()) {
        err << "v38ctl macro: no data folder (set V38_DATA_HOME or HOME)\n";
        return 1;
    }
    MacroStore store;
    store.setFolder(folder);
    int result = kMacroDone;
    if (verb == "add") {
        std::string name;
        // Without NAME, an empty string is passed to addMacro.
        result = store.addMacro(name, n == 3 ? args[2] : std::string());
    } else if (verb == "rename") {
        result = store.renameMacro(index, args[3]);
    } else if (verb == "delete") {
        // The default profile path is built from the resource folder and passed, with the kind's
        // data folder, to the deleting helper. repaired counts the profiles it changed and is
        // reported only on success.
        std::string defaultProfile = defaultDataFolder(resourceFolder) + defaultProfileFileName(kindName);
        int repaired = 0;
        result = deleteMacroRepairingProfiles(folder, kind, defaultProfile, index, repaired);
        if (result == kMacroDone && repaired > 0)
            err << "v38ctl macro: repaired the key bindings of " << repaired << " profile(s)\n";
    } else if (verb == "edit") {
        // With no --select the selection is -1, and the fixed delay starts at the step list's
        // initial value.
        int selected = -1;
        int fixedDelay = MacroStepList::kInitialFixedDelay;
        MacroStepEdit edit;
        std::string delayText;
        if (!parseEdit(std::vector<std::string>(args.begin() + 2, args.end()), selected, fixedDelay, edit,
                       delayText)) {
            err << kUsage;
            return 2;
        }
        std::vector<MacroEvent> steps;
        result = editMacroSteps(store, index, selected, edit,
                                static_cast<uint16_t>(std::min(fixedDelay, kMaxStepDelay)), steps);
        if (result == kMacroDone) {
            printSteps(steps, out);
            return 0;
        }
        // A refusal here means the edit had nothing to act on, and it gets its own message instead
        // of the one from reason.
        if (result == kMacroRefused) {
            err << "v38ctl macro: nothing to change (select a step that can move, or a step that exists)\n";
            return 1;
        }
    } else if (verb == "import") {
        std::string name;
        size_t skipped = 0;
        result = store.importMacro(args[2], name, skipped);
        if (result == kMacroDone && skipped)
            err << "v38ctl macro: left out " << skipped << " entries that are not steps\n";
    } else if (verb == "export") {
        result = store.exportMacro(index, args[3]);
    } else if (verb == "show") {
        MacroDocument document;
        result = store.loadSteps(index, document);
        if (result == kMacroDone) {
            printSteps(document.events, out);
            if (document.skipped)
                err << "v38ctl macro: left out " << document.skipped << " entries that are not steps\n";
            return 0;
        }
    }
    // Any other failure, including a failed edit or show, is reported through reason with status
    // 1.
    if (result != kMacroDone) {
        err << "v38ctl macro: " << reason(result, verb) << '\n';
        return 1;
    }
    // Every other successful verb that reaches this point shows the updated list, while export
    // prints nothing.
    if (verb != "export")
        printList(store, out);
    return 0;
}

// Uses the process's data home and resource folder.
int runMacroCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runMacroCommand(args, out, err, userDataHome(), resourceFolder());
}

} // namespace v38::ctl
