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
// "recoil save": the four recoil patterns of the data folder to the attached mouse, as the recoil
// panel's save button does; prints "recoil RESULT ok|failed".
int runMouseRecoilSave(std::ostream& out, std::ostream& err);

} // namespace v38::ctl
