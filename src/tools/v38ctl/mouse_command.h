// The mouse's "apply", "show" and "set" commands (see device_setting_command.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args are the words after the kind.
int runMouseApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runMouseShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runMouseSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace v38::ctl
