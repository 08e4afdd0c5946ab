// "v38ctl keys list|describe TTPPQQ": the key function catalogue, and how the key assignment panel
// shows one code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// list: one line per function, "TYPE P1 P2 GROUP NAME_ID" (bytes as two lower-case hexadecimal
// digits). describe: the group, the panel's control values and the name for a code given as six
// hexadecimal digits. Returns 0, or 2 for a usage error.
int runKeysCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace v38::ctl
