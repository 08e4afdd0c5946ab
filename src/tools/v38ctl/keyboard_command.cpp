#include "tools/v38ctl/keyboard_command.h"

namespace v38::ctl {
namespace {

int notYet(std::ostream& err) {
    err << "v38ctl: the keyboard's settings are not available in this version\n";
    return 1;
}

} // namespace

int runKeyboardApply(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    return notYet(err);
}

int runKeyboardShow(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    return notYet(err);
}

int runKeyboardSet(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    return notYet(err);
}

} // namespace v38::ctl
