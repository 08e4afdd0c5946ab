#include "tools/v38ctl/mouse_command.h"

namespace v38::ctl {
namespace {

int notYet(std::ostream& err) {
    err << "v38ctl: the mouse's settings are not available in this version\n";
    return 1;
}

} // namespace

int runMouseApply(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    return notYet(err);
}

int runMouseShow(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    return notYet(err);
}

int runMouseSet(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    return notYet(err);
}

} // namespace v38::ctl
