// The program's start-up and shutdown: private fonts, registered messages, the single instance on
// the session bus, the skin, the main window and the message loop, undone in reverse order.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace v38 {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool simulate = false;
    QString simulateList;        // empty: the default virtual devices
    QString simStateFolder;      // empty: the virtual devices forget what was written
    int latencyMicroseconds = 0; // --latency: the time each virtual report takes
    QString screenshotPath;
    QString page;        // "KIND[:FEATURE]": the device page (and feature tab) shown first
    QString language;    // "en", "cn" or a language name: the language of this run (not saved)
    bool hidden = false; // start in the tray
};

// False with a message for an unknown option or a missing value.
bool parseAppOptions(const QStringList& arguments, AppOptions& options, QString& error);
void printAppUsage(std::ostream& out);

// The shipped style sheet is a few KB; Qt parses the sheet again on every polish, so a huge one
// would stall start-up for minutes.
constexpr size_t kMaxStyleSheetBytes = 256 * 1024;
// Reads the skin's style sheet: a regular file of at most kMaxStyleSheetBytes. False when it is
// missing (problem empty) or cannot be used (problem says why).
bool readStyleSheet(const QString& path, QString& sheet, QString& problem);

struct SimulationRequest {
    std::string list;            // --simulate list; empty: the default set
    std::string stateFolder;     // --sim-state folder; empty: nothing is kept between runs
    int latencyMicroseconds = 0; // --latency, in microseconds: the time each virtual report takes
};
// Whatever keeps the virtual devices' memory; the program releases it after the window's workers
// stopped, and releasing it saves the memory.
using SimulationKeeper = std::shared_ptr<void>;
// Installs the virtual devices a request names as the process's HID backend; false with a message
// naming the option when the list or the folder is wrong. The executable provides it, so the
// window's library never links the simulator.
using SimulationInstaller =
    std::function<bool(const SimulationRequest& request, SimulationKeeper& keeper, std::string& error)>;

// The whole program; argc/argv are handed to QApplication. Returns the exit code.
int runApplication(int argc, char** argv, const SimulationInstaller& simulation);

} // namespace v38
