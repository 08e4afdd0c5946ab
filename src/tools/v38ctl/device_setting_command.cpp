/*
 * Routes "apply", "show" and "set" to per-family runners. A constant table maps each kind word to
 * its three functions. dispatch picks the column through a member pointer and the row by the first
 * argument, then passes the remaining words on. A missing or unknown kind gives one usage line
 * that lists the table's kinds, and exit 2.
 */
#include "tools/v38ctl/device_setting_command.h"

#include "tools/v38ctl/headset_command.h"
#include "tools/v38ctl/keyboard_command.h"
#include "tools/v38ctl/mouse_command.h"
#include "tools/v38ctl/mousepad_command.h"

#include <iterator>
#include <string>

namespace v38::ctl {
namespace {

// All three function pointers share one signature, so a single member-pointer type, Member, can
// select any column.
struct FamilyCommands {
    const char* kind;
    int (*apply)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    int (*show)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    int (*set)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

constexpr FamilyCommands kFamilies[] = {
    {"keyboard", runKeyboardApply, runKeyboardShow, runKeyboardSet},
    {"mouse", runMouseApply, runMouseShow, runMouseSet},
    {"mousepad", runMousePadApply, runMousePadShow, runMousePadSet},
    {"headset", runHeadsetApply, runHeadsetShow, runHeadsetSet},
};

using Member = decltype(&FamilyCommands::apply);

// "keyboard, mouse, ... or headset", from the table so that a new family is named with the others.
std::string kindList() {
    // Four entries give "keyboard, mouse, mousepad or headset"; a single entry would give just its
    // name.
    std::string list;
    const size_t count = std::size(kFamilies);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            list += i + 1 == count ? " or " : ", ";
        list += kFamilies[i].kind;
    }
    return list;
}

int dispatch(const char* command, Member member, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
    if (args.empty()) {
        err << "v38ctl " << command << ": no device kind given (" << kindList() << ")\n";
        return 2;
    }
    // The match is exact and case-sensitive, and the kind word is removed before the family
    // function gets the arguments.
    for (const FamilyCommands& family : kFamilies)
        if (args[0] == family.kind)
            return (family.*member)(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    err << "v38ctl " << command << ": unknown device kind \"" << args[0] << "\" (" << kindList() << ")\n";
    return 2;
}

} // namespace

int runApplyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return dispatch("apply", &FamilyCommands::apply, args, out, err);
}

int runShowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return dispatch("show", &FamilyCommands::show, args, out, err);
}

int runSetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return dispatch("set", &FamilyCommands::set, args, out, err);
}

} // namespace v38::ctl
