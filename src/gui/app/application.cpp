/*
 * Starts the desktop program. It parses the command line and answers --help and --version without
 * a window. Otherwise it picks a display platform and sets up fonts, registered messages, the
 * single-instance bus, optional virtual devices, the skin and the main window before running Qt's
 * loop. After the loop ends, these are torn down in a fixed order. Option parsing and the usage
 * text are free functions that can be called without a QApplication.
 */
#include "gui/app/application.h"

#include "core/hid/hid_backend.h"
#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "core/protocol/window_thread_check.h"
#include "gui/app/language_settings.h"
#include "gui/app/main_wnd.h"
#include "gui/app/message_bus.h"
#include "gui/app/private_font.h"
#include "gui/app/registered_messages.h"
#include "gui/devices/device_list_binding.h"
#include "gui/ui/resource_paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <array>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace v38 {

// Walks the arguments once; a later copy of an option overwrites an earlier one, and the first bad
// option stops parsing with a message in error. Options with a value accept "--name value" and
// "--name=value". The separate form takes the next argument whatever it is, so "--page --hidden"
// sets page to "--hidden".
bool parseAppOptions(const QStringList& arguments, AppOptions& options, QString& error) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--simulate") {
            options.simulate = true;
        } else if (arg.startsWith("--simulate=")) {
            options.simulate = true;
            // 11 is the length of "--simulate=", so "--simulate=mouse,headset" keeps
            // "mouse,headset"; a list of only spaces is refused.
            options.simulateList = arg.mid(11);
            if (options.simulateList.trimmed().isEmpty()) {
                error = "--simulate= needs a list of devices";
                return false;
            }
        } else if (arg == "--sim-state" || arg.startsWith("--sim-state=")) {
            bool separate = arg == "--sim-state";
            options.simStateFolder =
                separate ? (i + 1 < arguments.size() ? arguments[++i] : QString()) : arg.mid(12);
            if (options.simStateFolder.isEmpty()) {
                error = "--sim-state needs a folder";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                error = "--screenshot needs a file name";
                return false;
            }
            options.screenshotPath = arguments[++i];
        } else if (arg.startsWith("--screenshot=")) {
            options.screenshotPath = arg.mid(13);
            if (options.screenshotPath.isEmpty()) {
                error = "--screenshot needs a file name";
                return false;
            }
        } else if (arg == "--latency" || arg.startsWith("--latency=")) {
            const bool separate = arg == "--latency";
            const QString value =
                separate ? (i + 1 < arguments.size() ? arguments[++i] : QString()) : arg.mid(10);
            bool isNumber = false;
            const double ms = value.toDouble(&isNumber);
            // !(ms >= 0) also rejects NaN, which compares false with everything; "2.5" passes and
            // becomes 2500 microseconds.
            if (!isNumber || !(ms >= 0) || ms > 10000) {
                error = "--latency takes milliseconds from 0 to 10000";
                return false;
            }
            // Fractions of a microsecond are cut: 0.0004 ms gives 0.
            options.latencyMicroseconds = static_cast<int>(ms * 1000);
        } else if (arg == "--hidden") {
            options.hidden = true;
        } else if (arg == "--page" || arg == "--language" || arg.startsWith("--page=") ||
                   arg.startsWith("--language=")) {
            const bool separate = !arg.contains('=');
            // section splits at the first '=': "--language=cn" gives name "--language" and value
            // "cn", and section(1) keeps any later '=' in the value.
            const QString name = separate ? arg : arg.section('=', 0, 0);
            const QString value =
                separate ? (i + 1 < arguments.size() ? arguments[++i] : QString()) : arg.section('=', 1);
            if (value.isEmpty()) {
                error = name + (name == "--page" ? " needs a device kind" : " needs a language");
                return false;
            }
            (name == "--page" ? options.page : options.language) = value;
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    // Checked after the loop, so dependent options may come in any order.
    if (!options.simStateFolder.isEmpty() && !options.simulate) {
        error = "--sim-state needs --simulate";
        return false;
    }
    // A latency of 0, or one under a microsecond, counts as none and passes without --simulate.
    if (options.latencyMicroseconds && !options.simulate) {
        error = "--latency needs --simulate";
        return false;
    }
    return true;
}

void printAppUsage(std::ostream& out) {
    out << "Usage: v38-device [--simulate[=DEVICES] [--sim-state DIR] [--latency MS]]\n"
           "                  [--page KIND[:FEATURE]]\n"
           "                  [--language LANG] [--hidden] [--screenshot FILE] [--help] [--version]\n"
           "\n"
           "Configures V38 keyboards, mice, mouse pads and headsets: lighting, key functions, macros,\n"
           "DPI stages, recoil patterns and the headset's sound, kept in named profiles.\n"
           "\n"
           "  --simulate[=DEVICES]  use virtual devices instead of the machine's HID devices; DEVICES is a\n"
           "                        comma-separated list (keyboard, keyboard-receiver, mouse, "
           "mouse-receiver,\n"
           "                        mousepad, headset), all of the default set when omitted. A name may\n"
           "                        carry its model after a colon: keyboard:full (full-size board, the\n"
           "                        default) or keyboard:87 (the 87-key board), e.g. keyboard-receiver:87\n"
           "  --sim-state DIR       (with --simulate) keep the virtual devices' memory in the folder DIR\n"
           "                        (created when missing): loaded at start, saved after each completed\n"
           "                        write and when the program ends, so settings survive a restart\n"
           "  --latency MS          (with --simulate) time each virtual report takes, in milliseconds\n"
           "                        (0 to 10000), to try the window with the timing of real devices\n"
           "  --page KIND[:FEATURE] open on the page of a device kind (keyboard, mouse, mousepad,\n"
           "                        headset) and one of its features (light, key, macro, system,\n"
           "                        cursor, voice, magic, virtual; recoil: the mouse's recoil panel;\n"
           "                        palette: the lighting page with the colour palette open);\n"
           "                        key:N also selects key N, macro:N the macro N (from 0)\n"
           "  --language LANG       use that language for this run (en, cn or its name in the list)\n"
           "  --hidden              start in the tray (for the desktop's autostart)\n"
           "  --screenshot FILE     render the main window to a PNG file once it is laid out, then exit\n"
           "  -h, --help            show this text\n"
           "  --version             print the version and exit\n"
           "\n"
           "The virtual mouse has the 13093 sensor (two-part DPI scale, 200-12000 DPI);\n"
           "V38_SIM_MOUSE_SENSOR=linear gives it a linear sensor (100-26050 DPI in steps of 50).\n"
           "\n"
           "Only one window runs per desktop session; a second start brings it to the front.\n"
           "\n"
           "Files: profiles in $XDG_DATA_HOME/V38 Device/ (V38_DATA_HOME replaces it), the language\n"
           "choice in ~/.config/V38 Device/V38 Device.ini, the skin and DefaultData beside the program\n"
           "in a build or in PREFIX/share/v38-device when installed.\n"
           "\n"
           "V38_DEBUG=1 sends the diagnostic stream to stderr. Devices that are found but cannot be\n"
           "opened need the udev rule; \"v38ctl doctor\" says what is missing.\n";
}

// A missing file returns false with problem left empty, which loadSkin treats as nothing to
// report. A file that is too large or unreadable returns false with a message.
bool readStyleSheet(const QString& path, QString& sheet, QString& problem) {
    sheet.clear();
    problem.clear();
    std::string bytes;
    // The path goes through QFile::encodeName, the local file-system encoding, and the read is
    // capped at kMaxStyleSheetBytes.
    switch (readFileCapped(QFile::encodeName(path).toStdString(), kMaxStyleSheetBytes, bytes)) {
    case FileReadStatus::Ok:
        sheet = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return true;
    case FileReadStatus::Missing:
        return false;
    case FileReadStatus::TooLarge:
        problem = path + QStringLiteral(" is larger than %1 KiB").arg(kMaxStyleSheetBytes / 1024);
        return false;
    case FileReadStatus::Unreadable:
        break;
    }
    // Unreadable, and any status not handled above, ends with this message.
    problem = path + QStringLiteral(" is not a readable file");
    return false;
}

namespace {
bool installSimulation(const AppOptions& options, const SimulationInstaller& installer,
                       SimulationKeeper& keeper) {
    // The preset message is printed when no installer was supplied or when one fails without
    // setting its own.
    std::string error = "--simulate: virtual devices are not part of this build";
    SimulationRequest request{options.simulateList.toStdString(),
                              QFile::encodeName(options.simStateFolder).toStdString(),
                              options.latencyMicroseconds};
    if (installer && installer(request, keeper, error))
        return true;
    std::cerr << "v38-device: " << error << "\n";
    return false;
}

bool hasDisplay() {
    // An empty DISPLAY or WAYLAND_DISPLAY counts as unset.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void loadSkin(QApplication& app) {
    // Registers the "skin:" search prefix, so paths written with it in the stylesheet resolve
    // against the skin folder.
    QDir::setSearchPaths("skin", {skinDir()});
    QString sheet;
    QString problem;
    if (readStyleSheet(skinDir() + "/style.qss", sheet, problem))
        app.setStyleSheet(sheet);
    else if (!problem.isEmpty())
        std::cerr << "v38-device: " << problem.toStdString() << "; the window is drawn without it\n";
    // The icon is set whether or not the stylesheet loaded.
    app.setWindowIcon(QIcon(skinDir() + "/icons/app_icon.svg"));
}
} // namespace

int runApplication(int argc, char** argv, const SimulationInstaller& simulation) {
    QStringList arguments;
    // argv[0] is skipped; the arguments are decoded in the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    AppOptions options;
    QString error;
    if (!parseAppOptions(arguments, options, error)) {
        std::cerr << "v38-device: " << error.toStdString() << "\n\n";
        printAppUsage(std::cerr);
        // Exit codes: 2 for a usage error or a failed simulation install, 1 for a missing display
        // or skin, 0 for help, version and a start handed to a running instance.
        return 2;
    }
    if (options.help) {
        printAppUsage(std::cout);
        return 0;
    }
    if (options.version) {
        std::cout << "v38-device " << V38_VERSION << '\n';
        return 0;
    }
    // A screenshot needs no screen.
    if (!options.screenshotPath.isEmpty() && !hasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A set QT_QPA_PLATFORM also passes, so a chosen platform can run without DISPLAY.
    if (!hasDisplay() && !std::getenv("QT_QPA_PLATFORM")) {
        std::cerr << "v38-device: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Run it in a desktop session, or render the window with --screenshot FILE.\n";
        return 1;
    }

    QApplication app(argc, argv);
    // Device I/O must never run here: the link layer reports any exchange on this thread.
    markWindowThread();
    QApplication::setApplicationName("V38 Device");
    QApplication::setOrganizationName("V38 Device");
    QApplication::setApplicationVersion(QStringLiteral(V38_VERSION));
    // Ties the window to the installed .desktop file (its icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(V38_APP_ID));
    // Closing the last window does not quit; the loop ends only through an explicit exit, such as
    // the closed signal connected below.
    QApplication::setQuitOnLastWindowClosed(false);

    // 1. Private fonts; a missing Font folder is fine.
    std::array<PrivateFont, std::size(kPrivateFontFiles)> fonts;
    // One entry per name in kPrivateFontFiles; the fonts are unloaded in reverse order at the end.
    for (size_t i = 0; i < fonts.size(); ++i)
        fonts[i].load(QLatin1String(kPrivateFontFiles[i]));

    int exitCode = 0;
    {
        // 4. Registered messages, the instance message first.
        const AppMessages& messages = registerAppMessages();
        debugOutput("软件标示：" + std::to_string(messages.appInstance));

        // 5. Single instance through the bus name; a screenshot run does not count as an instance.
        auto bus = std::make_unique<MessageBus>();
        // Another instance holds the name: it is told through the broadcast, and this start
        // returns 0 before any window exists.
        if (options.screenshotPath.isEmpty() && bus->isConnected() && !bus->claimApplicationName()) {
            bus->broadcast(kAppInstanceMessage, 0, 1);
            bus.reset();
            return 0;
        }
        // Without a bus connection the window gets a null bus and no single-instance check
        // applies.
        if (!bus->isConnected())
            bus.reset();
        SimulationKeeper simulationKeeper;
        // installSimulation has already printed why it failed.
        if (options.simulate && !installSimulation(options, simulation, simulationKeeper))
            return 2;

        // 6. The skin; 9. the main window and the loop.
        loadSkin(app);
        LanguageSettings settings;
        settings.ensureExists();
        auto window = std::make_unique<CMainWnd>(bus.get(), settings);
        auto devices = std::make_unique<DeviceListBinding>(*window);
        if (!window->create()) {
            std::cerr << "v38-device: the skin is missing or broken (" << skinDir().toStdString() << ")\n";
            return 1;
        }
        if (!options.screenshotPath.isEmpty())
            window->setScreenshotPath(options.screenshotPath);
        window->setStartView(options.page, options.language);
        window->setStartHidden(options.hidden);
        QObject::connect(
            window.get(), &WindowBase::closed, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        window->show();
        app.exec();
        // The program's exit code comes from the window, not from app.exec().
        exitCode = window->exitCode();
        // The loop has ended: the devices' own shutdown steps may run here.
        clearWindowThreadMark();

        // 10. Shutdown: the window (its workers were stopped before the loop ended), then the
        // virtual devices' memory is saved, then the bus name, then the fonts in reverse order.
        devices.reset();
        // The device binding, reset just before, was built on the window and so goes first.
        window.reset();
        simulationKeeper.reset();
        bus.reset();
    }
    // Counts down from fonts.size() - 1 to 0; the test i-- > 0 stops before the unsigned index
    // wraps.
    for (size_t i = fonts.size(); i-- > 0;)
        fonts[i].unload();
    return exitCode;
}

} // namespace v38
