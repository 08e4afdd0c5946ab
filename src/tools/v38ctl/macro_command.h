// "v38ctl macro KIND ..." and "v38ctl macro encode ...": the macros of the keyboard or the mouse in
// the per-user data folder, and the macro image built from macro files.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace v38::ctl {

// args are the words after "macro": KIND list|add [NAME]|rename INDEX NAME|delete INDEX|import FILE|
// export INDEX FILE|show INDEX with KIND keyboard or mouse, or encode [--capacity BYTES]
// [--max-events N] FILE... . Changes print the list ("INDEX NAME GUID"); show prints one step per
// line ("TYPE BUTTON ACTION DELAY"); encode prints the image as lower-case hexadecimal on one line.
// Returns 0 on success, 1 when refused or failed (one line on err), 2 for a usage error.
int runMacroCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same on the given data home and resource folder.
int runMacroCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::string& dataHome, const std::string& resourceFolder);

} // namespace v38::ctl
