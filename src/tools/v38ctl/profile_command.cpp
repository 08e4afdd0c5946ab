/*
 * Lists and changes the profiles of one device kind in the per-user data folder. The kind and verb
 * are checked first, and a select index must be plain decimal digits. The ProfileList is then
 * pointed at the kind's data folder and the bundled default profile file and loaded, and only a
 * successful load runs the verb. refusal turns any result other than success into one line on err
 * with exit 1, while a usage error exits with 2. On success the list is printed with the stored
 * selection marked, except for an export to standard output.
 */
#include "tools/v38ctl/profile_command.h"

#include "core/platform/data_folders.h"
#include "core/profiles/default_profiles.h"
#include "core/profiles/profile_kinds.h"
#include "core/profiles/profile_list.h"

#include <charconv>

namespace v38::ctl {

namespace {

constexpr const char* kUsage =
    "usage: v38ctl profile keyboard|mouse|MousePad|HD list|add|copy|rename NAME|delete|"
    "select INDEX|import FILE|export FILE|reset\n";

// One line per profile, "INDEX NAME UUID", with "* " before the stored selection and two spaces
// before every other entry.
void printList(const ProfileList& list, std::ostream& out) {
    ProfileListSnapshot snapshot = list.readList();
    for (size_t i = 0; i < snapshot.entries.size(); ++i) {
        out << (static_cast<int>(i) == snapshot.storedSelection ? "* " : "  ") << i << ' '
            << snapshot.entries[i].name << ' ' << snapshot.entries[i].uuid << '\n';
    }
}

// A list index: decimal digits only, so "-1" or "+1" is a usage error rather than a missing profile.
bool parseIndex(const std::string& text, int& index) {
    // from_chars on an int accepts a leading '-', so the sign is rejected separately. Requiring
    // ptr == end rejects trailing text such as "1x", and a value too large for int sets ec.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, index);
    return !text.empty() && text[0] != '-' && ec == std::errc() && ptr == end;
}

// The one-line reason for a result that is not success, or "" for success.
std::string refusal(const std::string& verb, int result, const std::vector<std::string>& args,
                    const ProfileList& list) {
    // For rename, refused means a duplicate name and the name checks have their own wording. Every
    // other rename result falls through to the shared switch below.
    if (verb == "rename") {
        switch (result) {
        case kProfileDone:
            return {};
        case kProfileRefused:
            return "a profile named \"" + args[2] + "\" already exists";
        case kProfileBlankName:
            return "a profile name cannot be blank";
        case kProfileInvalidName:
            return "a profile name must be at most 255 bytes of text without control characters";
        default:
            break;
        }
    }
    switch (result) {
    case kProfileDone:
        return {};
    case kProfileRefused:
        // Refused means a limit was reached: add is checked against kAddLimit, delete means only
        // one profile is left, and every other verb reports kMaxProfiles.
        if (verb == "add")
            return "the list already holds " + std::to_string(ProfileList::kAddLimit) + " profiles";
        if (verb == "delete")
            return "the last profile cannot be deleted";
        return "the list already holds " + std::to_string(ProfileList::kMaxProfiles) + " profiles";
    case kProfileWriteFailed:
        // The list's own error text is preferred. "; nothing was changed" is appended unless the
        // text already says so or the verb is export.
        if (!list.lastError().empty())
            return list.lastError().find("nothing was changed") != std::string::npos || verb == "export"
                       ? list.lastError()
                       : list.lastError() + "; nothing was changed";
        return "cannot write the profile files; nothing was changed";
    case kProfileBusy:
    case kProfileUnreadable:
    case kProfilePartlyDone:
        // These results have no fixed wording, so the list's last error is used, or else the bare
        // result code.
        return list.lastError().empty() ? "failed with result " + std::to_string(result) : list.lastError();
    case kProfileNoSelection:
        return "no profile is selected";
    case kProfileBadFile:
        if (verb == "import")
            return "cannot import " + args[2] + ": not a profile file";
        if (verb == "reset")
            return "the default profile is missing";
        return list.lastError().empty() ? "the selected profile's file is not a profile document"
                                        : list.lastError();
    case kProfileBadIndex:
        return "no profile has index " + args[2];
    case kProfileInvalidName:
        return "the copy's name would be too long";
    default:
        return "failed with result " + std::to_string(result);
    }
}

} // namespace

int runProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::string& dataHome, const std::string& resourceFolder) {
    // The kind and the verb are both required.
    if (args.size() < 2) {
        err << kUsage;
        return 2;
    }
    const DeviceKindCode kind = kindCodeForName(args[0]);
    if (kind == kKindNone) {
        err << "v38ctl profile: unknown device kind \"" << args[0]
            << "\" (keyboard, mouse, MousePad or HD)\n";
        return 2;
    }
    const std::string& verb = args[1];
    bool takesArgument = verb == "rename" || verb == "select" || verb == "import" || verb == "export";
    bool known = takesArgument || verb == "list" || verb == "add" || verb == "copy" || verb == "delete" ||
                 verb == "reset";
    // rename, select, import and export need exactly one more word, and every other verb takes
    // none.
    if (!known || args.size() != (takesArgument ? 3u : 2u)) {
        err << kUsage;
        return 2;
    }
    int index = 0;
    // The index is checked before any folder or file is touched, so "x" is a usage error (2), not
    // a missing profile.
    if (verb == "select" && !parseIndex(args[2], index)) {
        err << "v38ctl profile: \"" << args[2] << "\" is not an index (0, 1, 2, ...)\n";
        return 2;
    }

    std::string kindName(kindNameForCode(kind));
    std::string folder = deviceDataFolder(dataHome, kindName);
    // An empty folder means neither data home could be found, which exits with 1.
    if (folder.empty()) {
        err << "v38ctl profile: no data folder (set V38_DATA_HOME or HOME)\n";
        return 1;
    }
    ProfileList list;
    list.setDeviceKind(kind);
    // The default profile path is the resource folder's default data folder joined with the kind's
    // default file name.
    list.setFolders(folder, defaultDataFolder(resourceFolder) + defaultProfileFileName(kindName));
    int result = list.loadProfileList();
    // list runs no verb of its own and only prints after the load. When the load fails, its result
    // goes through refusal under the verb that was given.
    if (result == kProfileDone) {
        if (verb == "add")
            result = list.addProfile();
        else if (verb == "copy")
            result = list.copyProfile();
        else if (verb == "rename")
            result = list.renameProfile(args[2]);
        else if (verb == "delete")
            result = list.deleteProfile();
        else if (verb == "select")
            result = list.selectProfile(index);
        else if (verb == "import")
            result = list.importProfile(args[2]);
        else if (verb == "export")
            result = list.exportProfile(args[2]);
        else if (verb == "reset")
            result = list.resetProfile();
    }
    if (std::string reason = refusal(verb, result, args, list); !reason.empty()) {
        err << "v38ctl profile: " << reason << '\n';
        return 1;
    }
    // An export to standard output is the profile alone.
    if (!(verb == "export" && args[2] == "-"))
        printList(list, out);
    return 0;
}

// Uses the user's data home and the installed resource folder.
int runProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runProfileCommand(args, out, err, userDataHome(), resourceFolder());
}

} // namespace v38::ctl
