// "v38ctl recoil ...": the mouse's four recoil patterns in the per-user data folder.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args are the words after "recoil": list|show N|set N BULLET X Y PAUSE|reset N|import N FILE|
// export N FILE|encode, with N 1-4 and BULLET 1-30. X is the horizontal distance (negative: left),
// Y the vertical one (negative: up). show prints "BULLET X Y PAUSE" per bullet; encode prints the
// image as lower-case hexadecimal on one line. Returns 0, 1 when refused or failed, 2 for a usage
// error.
int runRecoilCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int runRecoilCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::string& dataHome, const std::string& resourceFolder);

} // namespace v38::ctl
