// "v38ctl apply KIND", "v38ctl show KIND" and "v38ctl set KIND SETTING VALUE...": the selected profile
// written to the attached device, the device's layout and onboard record, and one setting changed in
// the profile and on the device as the window's control changes it. Each family has its own commands;
// this picks them by KIND.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args are the words after the command name, KIND first. Usage errors give one line and 2.
int runApplyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runShowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSetCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace v38::ctl
