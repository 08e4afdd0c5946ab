// The keyboard's "apply", "show" and "set" commands (see device_setting_command.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args are the words after the kind. The data home and the resource folder are the process's.
int runKeyboardApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runKeyboardShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runKeyboardSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace v38::ctl
