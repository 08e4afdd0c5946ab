/*
 * Builds the set of folders the device doctor examines. It starts from systemDoctorRoots(), lets
 * option pairs override it, runs examineSupportedDevices on the result, prints the formatted
 * report for roots.user and returns the report's own exit status.
 */
#include "tools/v38ctl/doctor_command.h"

#include "core/devices/permission_doctor.h"

namespace v38::ctl {

int runDoctor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DoctorRoots roots = systemDoctorRoots();
    bool ruleFoldersGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Each option needs a value after it. An unknown option, or a trailing one such as a lone
        // "--dev", ends with usage status 2.
        if (i + 1 >= args.size() || (option != "--sysfs" && option != "--dev" && option != "--proc" &&
                                     option != "--rules-dir" && option != "--root")) {
            err << "v38ctl: doctor takes only --sysfs DIR, --dev DIR, --proc DIR, --rules-dir DIR and --root "
                   "DIR\n";
            return 2;
        }
        const std::string& value = args[++i];
        if (option == "--sysfs") {
            // The hidraw class folder is derived from the given root, so "--sysfs /tmp/s" looks in
            // "/tmp/s/class/hidraw".
            roots.sysClassHidraw = value + "/class/hidraw";
        } else if (option == "--dev") {
            roots.dev = value;
        } else if (option == "--proc") {
            roots.proc = value;
        } else if (option == "--root") {
            roots.root = value;
        } else {
            // The first --rules-dir drops the default folders and later ones append, so
            // "--rules-dir a --rules-dir b" searches only a and b.
            if (!ruleFoldersGiven)
                roots.ruleFolders.clear();
            ruleFoldersGiven = true;
            roots.ruleFolders.push_back(value);
        }
    }
    DoctorReport report = examineSupportedDevices(roots);
    out << formatDoctorReport(report, roots.user);
    return report.exitStatus();
}

} // namespace v38::ctl
