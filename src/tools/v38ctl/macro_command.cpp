#include "tools/v38ctl/macro_command.h"

#include "core/macros/macro_blob.h"
#include "core/macros/macro_profile_repair.h"
#include "core/macros/macro_store.h"
#include "core/platform/data_folders.h"
#include "core/profiles/default_profiles.h"
#include "core/profiles/profile_kinds.h"
#include "core/profiles/profile_list.h"
#include "tools/v38ctl/hex_text.h"

#include <charconv>
#include <cstdio>

namespace v38::ctl {

namespace {

constexpr const char* kUsage =
    "usage: v38ctl macro KIND list|add [NAME]|rename INDEX NAME|delete INDEX|import FILE|export INDEX FILE|"
    "show INDEX\n"
    "       v38ctl macro encode [--capacity BYTES] [--max-events N] FILE...\n"
    "       KIND: keyboard or mouse\n";

bool parseIndex(const std::string& text, int& index) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, index);
    return ec == std::errc() && ptr == end && index >= 0;
}

void printList(const MacroStore& store, std::ostream& out) {
    std::vector<MacroEntry> entries = store.readList();
    for (size_t i = 0; i < entries.size(); ++i)
        out << i << ' ' << entries[i].name << ' ' << entries[i].guid << '\n';
}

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
        if (args[i] == "--capacity" || args[i] == "--max-events") {
            uint32_t value = 0;
            if (i + 1 >= args.size() || !parseNumber(args[i + 1], 0xFFFFFF, value)) {
                err << "v38ctl macro: " << args[i] << " needs a number\n";
                return 2;
            }
            (args[i] == "--capacity" ? limits.capacity : limits.maxEventsPerMacro) = value;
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
        if (document.skipped)
            err << "v38ctl macro: " << file << ": left out " << document.skipped
                << " entries that are not steps\n";
        macros.push_back(std::move(document.events));
    }
    std::vector<uint8_t> image;
    size_t result = encodeMacroBlob(macros, limits, image);
    if (result != 0) {
        err << "v38ctl macro: refused with result " << result << " (image of " << macroBlobSize(macros)
            << " bytes, capacity " << (limits.capacity ? std::to_string(limits.capacity) : "unlimited")
            << ", at most "
            << (limits.maxEventsPerMacro ? std::to_string(limits.maxEventsPerMacro) : "unlimited")
            << " steps per macro)\n";
        return 1;
    }
    std::string text;
    text.reserve(image.size() * 2);
    for (uint8_t byte : image) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    out << text << '\n';
    return 0;
}

} // namespace

int runMacroCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::string& dataHome, const std::string& resourceFolder) {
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
    bool shapeOk = (verb == "list" && n == 2) || (verb == "add" && (n == 2 || n == 3)) ||
                   (verb == "rename" && n == 4) || (verb == "delete" && n == 3) ||
                   (verb == "import" && n == 3) || (verb == "export" && n == 4) || (verb == "show" && n == 3);
    if (!shapeOk) {
        err << kUsage;
        return 2;
    }
    int index = 0;
    bool indexed = verb == "rename" || verb == "delete" || verb == "export" || verb == "show";
    if (indexed && !parseIndex(args[2], index)) {
        err << "v38ctl macro: \"" << args[2] << "\" is not an index\n";
        return 2;
    }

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
        result = store.addMacro(name, n == 3 ? args[2] : std::string());
    } else if (verb == "rename") {
        result = store.renameMacro(index, args[3]);
    } else if (verb == "delete") {
        std::string defaultProfile = defaultDataFolder(resourceFolder) + defaultProfileFileName(kindName);
        ProfileList profiles;
        profiles.setDeviceKind(kind);
        profiles.setFolders(folder, defaultProfile);
        std::vector<std::string> paths;
        for (int i = 0; i < profiles.profileCount(); ++i)
            if (std::string path = profiles.profileFilePath(i); !path.empty())
                paths.push_back(path);
        int repaired = 0;
        result = store.deleteMacro(index, [&](int deleted) {
            return repairMacroBindingsInProfiles(paths, defaultProfile, deleted, repaired);
        });
        if (result == kMacroDone && repaired > 0)
            err << "v38ctl macro: repaired the key bindings of " << repaired << " profile(s)\n";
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
            for (const MacroEvent& e : document.events)
                out << int(e.type) << ' ' << int(e.button) << ' ' << (e.down ? "down" : "up") << ' '
                    << e.delay << '\n';
            if (document.skipped)
                err << "v38ctl macro: left out " << document.skipped << " entries that are not steps\n";
            return 0;
        }
    }
    if (result != kMacroDone) {
        err << "v38ctl macro: " << reason(result, verb) << '\n';
        return 1;
    }
    if (verb != "export")
        printList(store, out);
    return 0;
}

int runMacroCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runMacroCommand(args, out, err, userDataHome(), resourceFolder());
}

} // namespace v38::ctl
