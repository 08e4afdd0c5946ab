/*
 * Entry point of v38ctl. It takes the leading options off the argument list, answers --help and
 * --version, and installs the virtual devices when --simulate is given. It then hands the first
 * remaining word and the words after it to the matching command runner. Options must come before
 * the command: parsing stops at the first word that does not start with "-", and later words
 * belong to the command. After the command, the simulated device state is saved and standard
 * output is checked for write failures. The exit codes are 0 success, 1 device or file failure and
 * 2 command line error.
 */
#include "tools/v38ctl/ctl_app.h"

#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "sim/sim_state_store.h"
#include "tools/v38ctl/ctl_options.h"
#include "tools/v38ctl/device_setting_command.h"
#include "tools/v38ctl/devices_command.h"
#include "tools/v38ctl/doctor_command.h"
#include "tools/v38ctl/hid_commands.h"
#include "tools/v38ctl/keys_command.h"
#include "tools/v38ctl/light_command.h"
#include "tools/v38ctl/macro_command.h"
#include "tools/v38ctl/profile_command.h"
#include "tools/v38ctl/raw_command.h"
#include "tools/v38ctl/recoil_command.h"
#include "tools/v38ctl/udev_rules.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace v38::ctl {

namespace {

// Printed verbatim by --help. It records the syntax, output line formats and exit codes of every
// command runner, so it has to change whenever their arguments or output change.
const char* const kHelp =
    R"(Usage: v38ctl [OPTIONS] COMMAND [ARGS]

Configures the V38 Device family of keyboards, mice, mouse pads and headsets from the command line.

Commands:
  devices [--watch]           one line per supported device kind found:
                              KIND route=cable|receiver firmware= path= [link=closed]
                              --watch keeps running and prints one line per interface arrival
                              and removal, route switch and entry shown or hidden, until
                              interrupted (Ctrl+C or SIGTERM)
  hid list                    one line per HID interface path:
                              PATH vid= pid= if= col= usage=PAGE:USAGE in= out= feat=
                              [supported row= kind= role=] for the interfaces this program drives
  hid describe FILE           parse a report descriptor (raw bytes, or hexadecimal text) and print
                              one line per top-level collection
  raw DEVICE OP [ARGS] [then OP [ARGS]]...
                              run device commands on one device and print each result code and
                              the bytes read
  profile KIND list|add|copy|rename NAME|delete|select INDEX|import FILE|export FILE|reset
                              the named profiles of a device kind (keyboard, mouse, MousePad,
                              HD) in the per-user data folder; prints "INDEX NAME UUID" per
                              profile after each change, "*" marking the selected one
  keys list                   the key function catalogue, one line per function:
                              TYPE P1 P2 GROUP NAME_ID (bytes in hexadecimal, group 0-11)
  keys describe TTPPQQ        how the key assignment panel shows a key code: its group, the
                              control values and the name
  macro KIND list|add [NAME]|rename INDEX NAME|delete INDEX|import FILE|export INDEX FILE|show INDEX
                              the macros of keyboard or mouse in the per-user data folder; changes
                              print "INDEX NAME GUID" per macro; show prints one step per line:
                              TYPE BUTTON ACTION DELAY; delete gives keys bound to the macro their
                              default function in every profile
  macro KIND edit INDEX [--select STEP] [--fixed-delay MS] EDIT
                              change the steps as the step editor does and print them; EDIT is
                              up|down|top|bottom|delete|delete-all (the selected step), delay STEP MS
                              (clamped to 65535), insert BUTTON down|up|click or move DIR DISTANCE
                              (clamped to 255), inserted after the selected step with MS (50)
  macro KIND write            write the macros the keys use, then the key table, to the attached
                              device: "macros R" then "keys R" (or "keys skipped")
  macro encode [--capacity BYTES] [--max-events N] FILE...
                              print the macro image of the given .mac files in hexadecimal
  recoil list|show N|set N BULLET X Y PAUSE|reset N|import N FILE|export N FILE|encode|save
                              the mouse's four recoil patterns (N 1-4, BULLET 1-30; X negative
                              moves left, Y negative moves up, -0 keeps the direction with no
                              distance); show prints BULLET X Y PAUSE per bullet; encode prints the
                              recoil image in hexadecimal; save writes the four patterns to the
                              attached mouse as the panel's save button does ("recoil R ok|failed")
  show KIND                   the attached device's layout and onboard record (KIND keyboard,
                              mouse, mousepad or headset)
  apply KIND                  write the kind's selected profile to the attached device
  set KIND SETTING VALUE...   change one setting in the selected profile and on the device, as the
                              window's control does
  light effects KIND          the effect numbers of a kind's light thread (keyboard, mouse,
                              mousepad, headset), one "NUMBER NAME" per line
  light frames KIND EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]
               [--count N] [--seed N] [--programme FILE] [--area FILE]
                              run the kind's lighting on a manual clock from the effect just
                              applied (defaults: light 4, speed 2, fx 0, multi 0, rgb ff0000,
                              count 10, seed 1) and print each computed frame: the milliseconds
                              since the start, then rrggbbii per LED in position order.
                              --programme takes a ".light" file, --area a JSON object with
                              "LightList" (a profile file too)
  apply keyboard [--verify]   write the keyboard's selected profile to the attached keyboard as
                              selecting it in the window does: "macros R", "keys R" (or "keys
                              skipped" when the macros did not reach it), "mode-record R",
                              "colours R" with each result code (1 success); --verify adds
                              "verify GROUP ok|differs" per owned byte group of the record read
                              back. Exit 1 when a step failed
  show keyboard               the attached keyboard's layout (key-slots, positions-with-key-slot,
                              positions-with-led-slot, macro-capacity) and its onboard record
                              (active-slot, effect N code 0xCC, brightness, speed, direction,
                              multicolour, colour, flags, polling)
  set keyboard SETTING VALUE...
                              change the selected profile and write the change as the panel's
                              control does: light EFFECT [--light B] [--speed S] [--fx D]
                              [--multi 0|1] [--rgb RRGGBB] and the music effect's [--audio-mode
                              0-6] [--audio-bg RRGGBB] [--audio-fg RRGGBB] [--audio-multi 0|1]
                              [--audio-edit bg|fg], key POSITION TTPPQQ (0-125; macros
                              are types 70 and 71), key-default POSITION, colour POSITION RRGGBB
                              (0-169, custom colours), polling 0-3, winlock 0|1, wflag 0|1,
                              6key 0|1, repeat RATE (0-255), repeat-delay 0-3
  udev-rules [--output FILE]  print (or write) the udev rule giving the seat's user access
  doctor [--sysfs DIR] [--dev DIR] [--proc DIR] [--rules-dir DIR]... [--root DIR]
                              examine every supported device from sysfs without opening it: its
                              hidraw nodes and which the program needs, whether this user may read
                              and write them and why not (mode, owner, group, the access list the
                              uaccess tag gives), the udev rule, the processes holding the nodes,
                              a sandbox hiding /dev/hidraw, and the commands that mend what is
                              wrong. Exit 0 when every supported device is usable, 1 otherwise.
                              The options point at other roots (default /sys, /dev, /proc, the
                              udev rule folders, /)

The mouse (on its cable when plugged, else through its receiver), attached as the window does:
  apply mouse [--verify]      write the selected profile as selecting it does: one line per step
                              "STEP RESULT ok|failed" (mode-record, macros, key-table, recoil;
                              "key-table skipped" after a failed macro image); --verify adds
                              "verify GROUP same|differs" per owned group of the record read back
  show mouse                  the layout (key slots, buttons with a key slot, macro capacity,
                              sensor, DPI range and step) and the decoded onboard record
  set mouse SETTING VALUE...  change the selected profile and write it as the panel does:
                              light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1]
                              [--rgb RRGGBB]; key BUTTON(0-10) TTPPQQ; dpi STAGE(0-4) DPI (rounded
                              down to the mouse's step); dpi-enable STAGE 0|1; dpi-active STAGE;
                              dpi-colour STAGE RRGGBB; polling 0-4
The headset, its lighting record and its audio settings (the virtual audio layer under --simulate,
kept in the --sim-state folder; the ALSA mixer of the headset's sound card otherwise):
  apply headset               write the lighting record and every audio setting of the profile:
                              "mode-record RESULT ok|failed", then "audio FEATURE STATE" per feature
                              (equaliser, microphone, monitor, magic; applied, unsupported,
                              unavailable)
  show headset                the equaliser (preset N, custom N NAME, custom unsaved or off), the
                              bands, the custom curves numbered from 0, microphone, monitor and
                              voice effect, and the audio layer's state per feature
  set headset SETTING VALUE...
                              light EFFECT [...as the mouse pad]; eq PRESET(1-12)|custom INDEX;
                              eq-band BAND(0-9) VALUE(-20-20); eq-save NAME; eq-delete INDEX;
                              mic 0|1; mic-volume 0-100; monitor 0|1; monitor-volume 0-100;
                              magic 0|1; magic-type 1-4. Prints "SETTING VALUE audio STATE"
The virtual mouse has the 13093 sensor (two-part DPI scale, 200-12000); V38_SIM_MOUSE_SENSOR=linear
gives it a linear sensor (100-26050 in steps of 50), V38_SIM_MOUSE_SENSOR=13093 the default.

DEVICE is keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad, headset (the first attached
command interface of that kind) or an interface path from "hid list".

OPs (numbers in decimal or 0x hexadecimal; HEX is pairs of hex digits, spaces allowed inside one
argument):
  begin                         begin a configuration sequence
  end                           end a configuration sequence
  info                          read the 34-byte information block
  read-settings OFFSET LEN      read settings memory
  write-settings OFFSET HEX     write settings memory
  read-keytable                 read the key table (512 bytes)
  write-keytable PAGE HEX       write the key table (page 0 only; the block is the bytes given)
  write-colours PAGE PAGESIZE HEX
                                write per-key colours at PAGE x PAGESIZE
  frame HEX                     stream one lighting frame
  write-macros HEX              write the macro memory image
  write-recoil HEX              write the recoil pattern image
  read-short OFFSET LEN         read up to 56 bytes in one packet (the power block: 0 6)
  read-ledslots                 read the LED slot table
  host-lighting                 hand lighting to the host
  receiver                      ask the receiver whether the wireless device is reachable

Options:
  --simulate[=LIST]   use virtual devices instead of the machine's HID devices. Without LIST:
                      keyboard, mouse-receiver (switched on), mousepad, headset. LIST is a comma-
                      separated list of the DEVICE names above. A name may carry its model
                      after a colon: keyboard:full (full-size board, the default) or
                      keyboard:87 (the 87-key board without keypad); keyboard-receiver:87
                      picks the same model reached through the receiver.
  --fault RULE        (with --simulate) inject a firmware fault: CMD[:PACKET]=KIND[xCOUNT]
                      CMD is the command code (decimal or 0x..), PACKET the packet number of that
                      command counted from 1 (0 or absent: every packet), COUNT how many times
                      (absent: always). KIND: no-answer, stale, status-ff, status-fe,
                      unreachable, write-fail, unplug, foreign (answers of another command
                      on every read), short (an 8-byte answer), corrupt (a bad checksum).
                      Example: --fault 6:3=status-fe
                      Repeat the option for several faults.
  --latency MS        (with --simulate) time each virtual report takes, in milliseconds
  --sim-state DIR     (with --simulate) keep the virtual devices' memory in the folder DIR
                      (created when missing): loaded at start, saved after each completed write
                      sequence and when v38ctl ends, so the next command reads what this one
                      wrote. One file per device model ("keyboard-v38-k1.simstate"); a file that
                      cannot be used is set aside as NAME.bad and the device starts as new.
  --trace             write each command packet and its answer to stderr
  -h, --help          show this help
  --version           print the version and exit

Environment: V38_DATA_HOME replaces "$XDG_DATA_HOME/V38 Device" as the per-user data folder;
V38_RESOURCE_DIR replaces the folder holding DefaultData (beside the program in a build,
PREFIX/share/v38-device when installed); V38_DEBUG=1 writes the diagnostic stream to stderr.

Exit status: 0 success, 1 a device or file operation failed, 2 the command line was wrong.
Real devices need read and write access to /dev/hidraw*: the udev rule (installed with the package,
or from packaging/60-v38-device.rules into /etc/udev/rules.d/, see README.md) gives it; "v38ctl
doctor" says what is missing.
)";

// With no arguments the rule text goes to out. The only other accepted form is exactly "--output
// FILE". Usage errors return 2 and a failed file write returns 1.
int runUdevRules(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string text = udevRulesText();
    if (args.empty()) {
        out << text;
        return 0;
    }
    // Rejects "--output" without a file, any other word, and extra words after FILE.
    if (args.size() != 2 || args[0] != "--output") {
        err << "v38ctl: udev-rules takes only --output FILE\n";
        return 2;
    }
    // "-" as FILE means standard output, so the text is printed rather than written to a file
    // named "-".
    if (args[1] == "-") {
        out << text;
        return 0;
    }
    // The named file is written as a user names it: through a pipe or device, along a link.
    std::string error;
    // writeUserFile fills error with the reason it failed, and that reason is printed after the
    // program name.
    if (!writeUserFile(args[1], text, &error)) {
        err << "v38ctl: " << error << '\n';
        return 1;
    }
    return 0;
}

// Takes the leading options off args. Returns false with a message on a bad option.
bool parseOptions(std::vector<std::string>& args, CtlOptions& options, bool& help, bool& version,
                  std::ostream& err) {
    // i lives outside the loop so that the erase after it removes exactly the words consumed. That
    // includes option values taken with ++i.
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version only set flags, and the loop keeps going. A later bad option therefore
        // still fails: "--help --bogus" exits 2.
        if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--simulate") {
            options.simulate = true;
        } else if (arg.rfind("--simulate=", 0) == 0) {
            options.simulate = true;
            options.simulateList = arg.substr(11);
            if (options.simulateList.empty()) {
                err << "v38ctl: --simulate= needs a list of devices\n";
                return false;
            }
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--sim-state") {
            // The next word is taken as the folder whatever it looks like. "--sim-state --trace"
            // uses "--trace" as the folder name.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "v38ctl: --sim-state needs a folder\n";
                return false;
            }
            // ++i consumes the value, so the loop resumes after it.
            options.simStateFolder = args[++i];
        } else if (arg == "--fault" || arg == "--latency") {
            if (i + 1 >= args.size()) {
                err << "v38ctl: " << arg << " needs a value\n";
                return false;
            }
            const std::string& value = args[++i];
            if (arg == "--fault") {
                // Each --fault appends one rule. The rules are kept as text here and parsed when
                // the simulation is installed.
                options.faults.push_back(value);
            } else {
                char* end = nullptr;
                double ms = std::strtod(value.c_str(), &end);
                // An empty value is rejected first, because strtod would consume nothing yet leave
                // end at the terminator. *end catches trailing text such as "5ms". !(ms >= 0)
                // rejects negatives and NaN, and the cap keeps the value within 0 to 10000.
                if (value.empty() || *end != '\0' || !(ms >= 0) || ms > 10000) {
                    err << "v38ctl: --latency takes milliseconds from 0 to 10000\n";
                    return false;
                }
                // Milliseconds become microseconds: "2.5" gives 2500. The 10000 cap gives at most
                // 10,000,000, which fits in an int.
                options.latencyMicroseconds = static_cast<int>(ms * 1000);
            }
        } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
            err << "v38ctl: unknown option: " << arg << " (see v38ctl --help)\n";
            return false;
        } else {
            // The first non-option word ends option parsing and stays in args as the command.
            break;
        }
    }
    // The cast turns the unsigned count into the iterator's signed difference type.
    args.erase(args.begin(), args.begin() + static_cast<long>(i));
    // These checks run after the loop, so option order does not matter: "--latency 5 --simulate"
    // is accepted.
    if (!options.simulate && (!options.faults.empty() || options.latencyMicroseconds)) {
        err << "v38ctl: --fault and --latency need --simulate\n";
        return false;
    }
    if (!options.simulate && !options.simStateFolder.empty()) {
        err << "v38ctl: --sim-state needs --simulate\n";
        return false;
    }
    return true;
}

// Output that did not reach its file or pipe (a full disk, /dev/full) is a failure, not a success
// the caller cannot see.
int checkedOutput(std::ostream& out, std::ostream& err, int status) {
    // errno is cleared so that a value left over from earlier calls is not reported as the cause
    // of a flush failure.
    errno = 0;
    out.flush();
    // The stream's error state is sticky, so this also catches a write that failed earlier in the
    // command, not only the flush itself.
    if (out)
        return status;
    // errno is saved before anything is written to err, because that write may change it.
    int reason = errno;
    err << "v38ctl: cannot write the output";
    if (reason != 0)
        err << ": " << std::strerror(reason);
    err << '\n';
    // A nonzero status from the command, such as 2, is kept; only a success is turned into 1.
    return status == 0 ? 1 : status;
}

int runInvocation(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // A copy, because parseOptions erases the options it consumes.
    std::vector<std::string> args = arguments;
    CtlOptions options;
    bool help = false;
    bool version = false;
    // parseOptions has already written its message.
    if (!parseOptions(args, options, help, version, err))
        return 2;
    // Help is checked before version, so "--version --help" prints the help. Both return before
    // the command check, and any words after them are ignored.
    if (help) {
        out << kHelp;
        return 0;
    }
    if (version) {
        out << "v38ctl " << V38_VERSION << '\n';
        return 0;
    }
    // For example, "v38ctl --trace" with no command exits 2.
    if (args.empty()) {
        err << "v38ctl: no command given (see v38ctl --help)\n";
        return 2;
    }
    // simState stays null unless the options name a state folder, and then it is the only thing
    // saved at the end.
    std::unique_ptr<sim::SimStateStore> simState;
    if (options.simulate) {
        std::string error;
        // Every installation failure is reported as a command-line error (2), including a state
        // folder that cannot be used.
        if (!installSimulation(options, simState, err, error)) {
            err << "v38ctl: " << error << '\n';
            return 2;
        }
    }
    // previous holds the replaced sink so it can be restored after the command. The lambda
    // captures err by reference, and err outlives this call.
    DebugSink previous;
    if (options.trace)
        previous = setDebugSink([&err](std::string_view line) { err << line << '\n'; });

    // Copied before rest is built from the following words.
    const std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Starts at 2 so that branches which only print a usage or refusal message exit 2: a wrong hid
    // form, doctor under --simulate, or an unknown command.
    int status = 2;
    // The hid forms need exact word counts, so "hid list extra" falls through to the usage
    // message.
    if (command == "hid" && rest.size() == 1 && rest[0] == "list") {
        status = runHidList(out, err);
    } else if (command == "hid" && rest.size() == 2 && rest[0] == "describe") {
        status = runHidDescribe(rest[1], out, err);
    } else if (command == "hid") {
        err << "v38ctl: hid takes \"list\" or \"describe FILE\"\n";
    } else if (command == "devices") {
        status = runDevices(rest, out, err);
    } else if (command == "raw") {
        status = runRaw(rest, out, err);
    } else if (command == "profile") {
        status = runProfileCommand(rest, out, err);
    } else if (command == "keys") {
        status = runKeysCommand(rest, out, err);
    } else if (command == "macro") {
        status = runMacroCommand(rest, out, err);
    } else if (command == "light") {
        status = runLightCommand(rest, out, err);
    } else if (command == "recoil") {
        status = runRecoilCommand(rest, out, err);
    } else if (command == "apply") {
        // apply, show and set pick the device family from their first word.
        status = runApplyCommand(rest, out, err);
    } else if (command == "show") {
        status = runShowCommand(rest, out, err);
    } else if (command == "set") {
        status = runSetCommand(rest, out, err);
    } else if (command == "doctor") {
        // doctor reads the machine's own sysfs and device nodes, so it is refused when virtual
        // devices are installed.
        if (options.simulate) {
            err << "v38ctl: doctor examines the machine's own devices; --simulate does not apply\n";
        } else {
            status = runDoctor(rest, out, err);
        }
    } else if (command == "udev-rules") {
        status = runUdevRules(rest, out, err);
    } else {
        err << "v38ctl: unknown command: " << command << " (see v38ctl --help)\n";
    }
    // No branch above returns early, so the previous sink is always restored before the state is
    // saved.
    if (options.trace)
        setDebugSink(std::move(previous));
    // A script must learn that the next command will not see what this one wrote.
    if (simState && !simState->saveAll() && status == 0)
        status = 1;
    return status;
}

} // namespace

// The output check wraps the whole invocation, so a failed write of the help or version text also
// exits 1.
int runV38ctl(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return checkedOutput(out, err, runInvocation(arguments, out, err));
}

} // namespace v38::ctl
