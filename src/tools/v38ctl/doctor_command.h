// v38ctl doctor: why a supported device cannot be used, and the commands that mend it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args: [--sysfs DIR] [--dev DIR] [--proc DIR] [--rules-dir DIR]... [--root DIR]
int runDoctor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace v38::ctl
