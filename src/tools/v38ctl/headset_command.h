// The headset's "apply", "show" and "set" commands (see device_setting_command.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args are the words after the kind.
int runHeadsetApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runHeadsetShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runHeadsetSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace v38::ctl
