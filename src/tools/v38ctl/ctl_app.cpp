#include "tools/v38ctl/ctl_app.h"

#include "core/platform/debug_log.h"
#include "core/platform/file_io.h"
#include "tools/v38ctl/ctl_options.h"
#include "tools/v38ctl/device_setting_command.h"
#include "tools/v38ctl/devices_command.h"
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
  macro encode [--capacity BYTES] [--max-events N] FILE...
                              print the macro image of the given .mac files in hexadecimal
  recoil list|show N|set N BULLET X Y PAUSE|reset N|import N FILE|export N FILE|encode
                              the mouse's four recoil patterns (N 1-4, BULLET 1-30; X negative
                              moves left, Y negative moves up); show prints BULLET X Y PAUSE per
                              bullet; encode prints the recoil image in hexadecimal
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
                              [--multi 0|1] [--rgb RRGGBB], key POSITION TTPPQQ (0-125; macros
                              are types 70 and 71), key-default POSITION, colour POSITION RRGGBB
                              (0-169, custom colours), polling 0-3, winlock 0|1, wflag 0|1,
                              6key 0|1, repeat RATE (0-255), repeat-delay 0-3
  udev-rules [--output FILE]  print (or write) the udev rule giving the seat's user access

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
  --trace             write each command packet and its answer to stderr
  -h, --help          show this help

Environment: V38_DATA_HOME replaces "$XDG_DATA_HOME/V38 Device" as the per-user data folder;
V38_DEBUG=1 writes the diagnostic stream to stderr.

Exit status: 0 success, 1 a device or file operation failed, 2 the command line was wrong.
Real devices need read and write access to /dev/hidraw*: install packaging/60-v38-device.rules
into /etc/udev/rules.d/ (see README.md).
)";

int runUdevRules(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string text = udevRulesText();
    if (args.empty()) {
        out << text;
        return 0;
    }
    if (args.size() != 2 || args[0] != "--output") {
        err << "v38ctl: udev-rules takes only --output FILE\n";
        return 2;
    }
    if (args[1] == "-") {
        out << text;
        return 0;
    }
    // The named file is written as a user names it: through a pipe or device, along a link.
    std::string error;
    if (!writeUserFile(args[1], text, &error)) {
        err << "v38ctl: " << error << '\n';
        return 1;
    }
    return 0;
}

// Takes the leading options off args. Returns false with a message on a bad option.
bool parseOptions(std::vector<std::string>& args, CtlOptions& options, bool& help, std::ostream& err) {
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            help = true;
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
        } else if (arg == "--fault" || arg == "--latency") {
            if (i + 1 >= args.size()) {
                err << "v38ctl: " << arg << " needs a value\n";
                return false;
            }
            const std::string& value = args[++i];
            if (arg == "--fault") {
                options.faults.push_back(value);
            } else {
                char* end = nullptr;
                double ms = std::strtod(value.c_str(), &end);
                if (value.empty() || *end != '\0' || !(ms >= 0) || ms > 10000) {
                    err << "v38ctl: --latency takes milliseconds from 0 to 10000\n";
                    return false;
                }
                options.latencyMicroseconds = static_cast<int>(ms * 1000);
            }
        } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
            err << "v38ctl: unknown option: " << arg << " (see v38ctl --help)\n";
            return false;
        } else {
            break;
        }
    }
    args.erase(args.begin(), args.begin() + static_cast<long>(i));
    if (!options.simulate && (!options.faults.empty() || options.latencyMicroseconds)) {
        err << "v38ctl: --fault and --latency need --simulate\n";
        return false;
    }
    return true;
}

// Output that did not reach its file or pipe (a full disk, /dev/full) is a failure, not a success
// the caller cannot see.
int checkedOutput(std::ostream& out, std::ostream& err, int status) {
    errno = 0;
    out.flush();
    if (out)
        return status;
    int reason = errno;
    err << "v38ctl: cannot write the output";
    if (reason != 0)
        err << ": " << std::strerror(reason);
    err << '\n';
    return status == 0 ? 1 : status;
}

int runInvocation(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = arguments;
    CtlOptions options;
    bool help = false;
    if (!parseOptions(args, options, help, err))
        return 2;
    if (help) {
        out << kHelp;
        return 0;
    }
    if (args.empty()) {
        err << "v38ctl: no command given (see v38ctl --help)\n";
        return 2;
    }
    if (options.simulate) {
        std::string error;
        if (!installSimulation(options, error)) {
            err << "v38ctl: " << error << '\n';
            return 2;
        }
    }
    DebugSink previous;
    if (options.trace)
        previous = setDebugSink([&err](std::string_view line) { err << line << '\n'; });

    const std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    int status = 2;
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
        status = runApplyCommand(rest, out, err);
    } else if (command == "show") {
        status = runShowCommand(rest, out, err);
    } else if (command == "set") {
        status = runSetCommand(rest, out, err);
    } else if (command == "udev-rules") {
        status = runUdevRules(rest, out, err);
    } else {
        err << "v38ctl: unknown command: " << command << " (see v38ctl --help)\n";
    }
    if (options.trace)
        setDebugSink(std::move(previous));
    return status;
}

} // namespace

int runV38ctl(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return checkedOutput(out, err, runInvocation(arguments, out, err));
}

} // namespace v38::ctl
