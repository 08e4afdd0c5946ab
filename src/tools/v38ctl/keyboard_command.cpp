#include "tools/v38ctl/keyboard_command.h"

#include "core/devices/device_setup.h"
#include "core/devices/keyboard/keyboard_custom_set.h"
#include "core/devices/keyboard/keyboard_key_image.h"
#include "core/devices/keyboard/keyboard_system_change.h"
#include "core/devices/keyboard/zelvix_keyboard_device.h"
#include "core/devices/light_setting_change.h"
#include "core/hid/hid_channel.h"
#include "core/hid/hid_path.h"
#include "core/keys/key_assignment.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/platform/data_folders.h"
#include "core/platform/text_utils.h"
#include "core/profiles/default_profiles.h"
#include "core/profiles/profile_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace v38::ctl {
namespace {

constexpr const char* kSetUsage =
    "usage: v38ctl set keyboard light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]\n"
    "         [--audio-mode 0-6] [--audio-bg RRGGBB] [--audio-fg RRGGBB] [--audio-multi 0|1] [--audio-edit "
    "bg|fg]\n"
    "       | key POSITION TTPPQQ | key-default POSITION | colour POSITION RRGGBB | polling 0-3\n"
    "       | winlock 0|1 | wflag 0|1 | 6key 0|1 | repeat RATE | repeat-delay 0-3\n"
    "       | custom-set 0-4 | side-light 0-3\n";

bool number(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

bool hexBytes(const std::string& text, size_t count, uint8_t* bytes) {
    if (text.size() != count * 2)
        return false;
    for (size_t i = 0; i < count; ++i) {
        int hi = hexDigitValue(text[2 * i]), lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", value & 0xFF);
    return text;
}

// The keyboard's command interface among the attached HID interfaces: the cable's first.
bool findKeyboard(std::string& path, SupportedInterface& identity, int& mode) {
    HidChannel scanner;
    if (!scanner.enumerate())
        return false;
    bool found = false;
    while (const std::string* candidate = scanner.nextPath()) {
        HidPathFields fields = parseHidPathFields(*candidate);
        HidChannel probe;
        if (!probe.open(*candidate, false, false, true, false))
            continue;
        int row = findSupportedInterfaceRow(probe.vendorId(), probe.productId(), fields.interfaceNumber,
                                            fields.collectionNumber, probe.usagePage(), probe.usage());
        if (row < 0)
            continue;
        const SupportedInterface& r = SupportedInterfaceTable()[static_cast<size_t>(row)];
        if (r.role != kRoleCommand || (r.kind != kKindKeyboardCable && r.kind != kKindKeyboardReceiver))
            continue;
        if (found && r.kind == kKindKeyboardReceiver)
            continue;
        path = *candidate;
        identity = r;
        mode = r.kind == kKindKeyboardReceiver ? 2 : 1;
        found = true;
    }
    return found;
}

// The keyboard's device object on the selected profile, attached as the window attaches it (its layout
// read), without taking the onboard record over: the profile on disk is what the commands write.
std::unique_ptr<CZelvixKeyboardDevice> openKeyboard(std::ostream& err, int& status) {
    status = 1;
    const std::string dataHome = userDataHome();
    const std::string resources = resourceFolder();
    const std::string folder = deviceDataFolder(dataHome, "keyboard");
    if (folder.empty()) {
        err << "v38ctl: no data folder (set V38_DATA_HOME or HOME)\n";
        return nullptr;
    }
    ProfileList list;
    list.setDeviceKind(kKindKeyboardCable);
    list.setFolders(folder, defaultDataFolder(resources) + defaultProfileFileName("keyboard"));
    if (int result = list.loadProfileList(); result != kProfileDone) {
        err << "v38ctl: cannot read the keyboard's profile list (result " << result << ")\n";
        return nullptr;
    }
    std::string path;
    SupportedInterface identity;
    int mode = 1;
    if (!findKeyboard(path, identity, mode)) {
        err << "v38ctl: no keyboard attached\n";
        return nullptr;
    }
    DeviceSetup setup = deviceSetupOf(kKindIndexKeyboard, identity);
    setup.folders = {dataHome, resources};
    setup.currentProfileName = list.currentProfileId();
    auto device = std::make_unique<CZelvixKeyboardDevice>(std::move(setup));
    device->setSoftwareLightingControl(false);
    if (!device->commandLink().openRoute(mode == 2 ? LinkRoute::Receiver : LinkRoute::Cable, path, mode)) {
        err << "v38ctl: cannot open the keyboard at " << path << '\n';
        return nullptr;
    }
    if (mode == 2 && !device->isReceiverLinked()) {
        err << "v38ctl: the receiver does not reach the keyboard\n";
        return nullptr;
    }
    if (int result = device->attachLayout(); result != kLinkOk) {
        err << "v38ctl: the keyboard refused the layout read (result " << result << ")\n";
        return nullptr;
    }
    status = 0;
    return device;
}

void printVerify(const ModeRecordCheck& check, std::ostream& out) {
    for (const OwnedByteGroup& group : keyboardOwnedByteGroups()) {
        const bool differs =
            std::find(check.differing.begin(), check.differing.end(), group.name) != check.differing.end();
        out << "verify " << group.name << ' '
            << (check.result == kLinkOk || differs ? (differs ? "differs" : "ok") : "unread") << '\n';
    }
}

// The key assignment's writes, as the key panel applies them: the macros first, and the key table only
// when they reached the keyboard. False when a step failed.
bool writeKeys(CZelvixKeyboardDevice& device, std::ostream& out) {
    const KeyAssignmentWrite write = writeKeyAssignment(device);
    out << "macros " << write.macros << '\n';
    if (!write.keysWritten) {
        out << "keys skipped\n";
        return false;
    }
    out << "keys " << write.keys << '\n';
    return write.keys == kLinkOk;
}

bool writeRecord(CZelvixKeyboardDevice& device, std::ostream& out, bool verify) {
    const int result = device.writeModeRecord(0, 0);
    out << "mode-record " << result << '\n';
    if (verify)
        printVerify(device.lastModeRecordCheck(), out);
    return result == kLinkOk;
}

} // namespace

int runKeyboardApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool verify = false;
    for (const std::string& arg : args) {
        if (arg != "--verify") {
            err << "usage: v38ctl apply keyboard [--verify]\n";
            return 2;
        }
        verify = true;
    }
    int status = 0;
    std::unique_ptr<CZelvixKeyboardDevice> device = openKeyboard(err, status);
    if (!device)
        return status;
    // The sequence the window runs when the profile is chosen; its read-back follows the record.
    const std::vector<ProfileApplyStep> steps = device->applySelectedProfile();
    for (const ProfileApplyStep& step : steps) {
        out << step.name << ' ';
        if (step.skipped)
            out << "skipped\n";
        else
            out << step.result << '\n';
        if (verify && std::string_view(step.name) == "mode-record")
            printVerify(device->lastModeRecordCheck(), out);
    }
    return firstFailedStep(steps) ? 1 : 0;
}

int runKeyboardShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show keyboard\n";
        return 2;
    }
    int status = 0;
    std::unique_ptr<CZelvixKeyboardDevice> device = openKeyboard(err, status);
    if (!device)
        return status;
    const KeyboardLayout& layout = device->layout();
    out << "key-slots " << layout.keySlotCount() << '\n'
        << "positions-with-key-slot " << layout.positionsWithKeySlot() << '\n'
        << "positions-with-led-slot " << layout.positionsWithLedSlot() << '\n'
        << "macro-capacity " << layout.macroCapacity() << '\n';
    ModeRecordBytes record{};
    int slot = 0;
    if (int result = device->readOnboardRecord(record, slot); result != kLinkOk) {
        err << "v38ctl: the keyboard refused the record read (result " << result << ")\n";
        return 1;
    }
    using namespace mode_record;
    const std::vector<uint8_t>& codes = device->valueList();
    auto effect = std::find(codes.begin(), codes.end(), record[kEffect]);
    out << "active-slot " << slot << '\n'
        << "effect "
        << (effect != codes.end() && record[kEffect] != kKeepEffectCode
                ? std::to_string(effect - codes.begin())
                : std::string("-"))
        << " code 0x" << hex2(record[kEffect]) << '\n'
        << "brightness " << int{record[kBrightness]} << '\n'
        << "speed " << (record[kSpeed] <= kMaxLevel ? kMaxLevel - record[kSpeed] : 0) << '\n'
        << "direction " << int{record[kDirection]} << '\n'
        << "multicolour " << int{record[kMultiColour]} << '\n'
        << "colour " << hex2(record[kRed]) << hex2(record[kGreen]) << hex2(record[kBlue]) << '\n'
        << "flags winlock=" << int{record[kWinFlag]} << " wflag=" << int{record[kWFlag]}
        << " 6key=" << int{record[kKey6Flag]} << '\n'
        << "polling " << int{record[kPollingRate]} << '\n';
    return 0;
}

int runKeyboardSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << kSetUsage;
        return 2;
    }
    const std::string& setting = args[0];
    auto rangeError = [&](const std::string& what, const std::string& range) {
        err << "v38ctl: " << what << " takes " << range << '\n';
        return 2;
    };
    auto single = [&]() -> bool {
        if (args.size() != 2) {
            err << "v38ctl: set keyboard " << setting << " takes one value\n";
            return false;
        }
        return true;
    };

    // Parse everything before the keyboard is touched.
    LightSetting light;
    bool lightGiven[5] = {};
    // The music effect's settings ("AudioLightInfo"), as the lighting panel's music section sets them.
    AudioLightSetting audio;
    bool audioGiven[5] = {};
    int64_t value = 0, position = -1;
    uint8_t code[3] = {};
    enum class Kind { Light, Key, KeyDefault, Colour, System, CustomSet, SideLight } kind;
    KeyboardSystemField field = KeyboardSystemField::PollingRate;
    if (setting == "light") {
        kind = Kind::Light;
        if (!number(args[1], 0, static_cast<int64_t>(kKeyboardEffectCount) - 1, value))
            return rangeError("EFFECT", "a number from 0 to " + std::to_string(kKeyboardEffectCount - 1));
        light.selectItem = static_cast<uint8_t>(value);
        for (size_t i = 2; i < args.size(); i += 2) {
            const std::string& name = args[i];
            if (i + 1 >= args.size()) {
                err << "v38ctl: " << name << " needs a value\n";
                return 2;
            }
            const std::string& text = args[i + 1];
            if (name == "--light" || name == "--speed") {
                if (!number(text, 0, 4, value))
                    return rangeError(name, "a number from 0 to 4");
                (name == "--light" ? light.light : light.speed) = static_cast<uint8_t>(value);
                lightGiven[name == "--light" ? 0 : 1] = true;
            } else if (name == "--fx") {
                if (!number(text, 0, 255, value))
                    return rangeError(name, "a number from 0 to 255");
                light.fx = static_cast<uint8_t>(value);
                lightGiven[2] = true;
            } else if (name == "--multi") {
                if (!number(text, 0, 1, value))
                    return rangeError(name, "0 or 1");
                light.multiColor = static_cast<uint8_t>(value);
                lightGiven[3] = true;
            } else if (name == "--rgb") {
                uint8_t rgb[3];
                if (!hexBytes(text, 3, rgb))
                    return rangeError(name, "six hexadecimal digits RRGGBB");
                light.red = rgb[0], light.green = rgb[1], light.blue = rgb[2];
                lightGiven[4] = true;
            } else if (name == "--audio-mode") {
                if (!number(text, 0, 6, value))
                    return rangeError(name, "a number from 0 to 6");
                audio.audioMode = static_cast<uint8_t>(value);
                audioGiven[0] = true;
            } else if (name == "--audio-bg" || name == "--audio-fg") {
                uint8_t rgb[3];
                if (!hexBytes(text, 3, rgb))
                    return rangeError(name, "six hexadecimal digits RRGGBB");
                if (name == "--audio-bg")
                    audio.bkRed = rgb[0], audio.bkGreen = rgb[1], audio.bkBlue = rgb[2];
                else
                    audio.fgRed = rgb[0], audio.fgGreen = rgb[1], audio.fgBlue = rgb[2];
                audioGiven[name == "--audio-bg" ? 1 : 2] = true;
            } else if (name == "--audio-multi") {
                if (!number(text, 0, 1, value))
                    return rangeError(name, "0 or 1");
                audio.sevenColorFlags = static_cast<uint8_t>(value);
                audioGiven[3] = true;
            } else if (name == "--audio-edit") {
                if (text != "bg" && text != "fg")
                    return rangeError(name, "bg or fg");
                audio.colorTypeFlags = text == "fg" ? 1 : 0;
                audioGiven[4] = true;
            } else {
                err << "v38ctl: unknown light option: " << name << '\n';
                return 2;
            }
        }
    } else if (setting == "key" || setting == "key-default") {
        kind = setting == "key" ? Kind::Key : Kind::KeyDefault;
        if (args.size() != (kind == Kind::Key ? 3u : 2u)) {
            err << kSetUsage;
            return 2;
        }
        if (!number(args[1], 0, static_cast<int64_t>(kAssignableKeyPositions) - 1, position))
            return rangeError("POSITION",
                              "a number from 0 to " + std::to_string(kAssignableKeyPositions - 1));
        if (kind == Kind::Key && !hexBytes(args[2], 3, code))
            return rangeError("a key code", "six hexadecimal digits TTPPQQ");
    } else if (setting == "colour") {
        kind = Kind::Colour;
        if (args.size() != 3) {
            err << kSetUsage;
            return 2;
        }
        if (!number(args[1], 0, static_cast<int64_t>(kKeyPositionCount) - 1, position))
            return rangeError("POSITION", "a number from 0 to " + std::to_string(kKeyPositionCount - 1));
        if (!hexBytes(args[2], 3, code))
            return rangeError("a colour", "six hexadecimal digits RRGGBB");
    } else if (setting == "polling" || setting == "repeat-delay" || setting == "winlock" ||
               setting == "wflag" || setting == "6key" || setting == "repeat") {
        kind = Kind::System;
        if (!single())
            return 2;
        field = setting == "polling"        ? KeyboardSystemField::PollingRate
                : setting == "repeat-delay" ? KeyboardSystemField::RepeatDelay
                : setting == "winlock"      ? KeyboardSystemField::WinLock
                : setting == "wflag"        ? KeyboardSystemField::WFlag
                : setting == "6key"         ? KeyboardSystemField::Key6
                                            : KeyboardSystemField::Repeat;
        const int64_t high = keyboardSystemFieldMaximum(field);
        if (!number(args[1], 0, high, value))
            return rangeError(setting, high == 1 ? "0 or 1" : "a number from 0 to " + std::to_string(high));
    } else if (setting == "custom-set" || setting == "side-light") {
        // The lighting panel's custom colour set and side-light combos.
        kind = setting == "custom-set" ? Kind::CustomSet : Kind::SideLight;
        if (!single())
            return 2;
        const int64_t high = kind == Kind::CustomSet ? 4 : 3;
        if (!number(args[1], 0, high, value))
            return rangeError(setting, "a number from 0 to " + std::to_string(high));
    } else {
        err << "v38ctl: unknown keyboard setting \"" << setting
            << "\" (light, key, key-default, colour, polling, winlock, wflag, 6key, repeat, repeat-delay, "
               "custom-set, side-light)\n";
        return 2;
    }

    int status = 0;
    std::unique_ptr<CZelvixKeyboardDevice> device = openKeyboard(err, status);
    if (!device)
        return status;
    auto refused = [&](int result) {
        err << "v38ctl: the keyboard refused the write (result " << result << ")\n";
        return 1;
    };

    switch (kind) {
    case Kind::Light: {
        // The lighting panel's change: LightInfo, save, the engine, the mode record.
        LightSetting current = device->profile().readLightInfo();
        current.selectItem = light.selectItem;
        if (lightGiven[0])
            current.light = light.light;
        if (lightGiven[1])
            current.speed = light.speed;
        if (lightGiven[2])
            current.fx = light.fx;
        if (lightGiven[3])
            current.multiColor = light.multiColor;
        if (lightGiven[4])
            current.red = light.red, current.green = light.green, current.blue = light.blue;
        if (std::find(std::begin(audioGiven), std::end(audioGiven), true) != std::end(audioGiven)) {
            // The music section's change: AudioLightInfo into the profile before the lighting is stored.
            changeAudioLightSetting(*device, [&](AudioLightSetting& stored) {
                if (audioGiven[0])
                    stored.audioMode = audio.audioMode;
                if (audioGiven[1])
                    stored.bkRed = audio.bkRed, stored.bkGreen = audio.bkGreen, stored.bkBlue = audio.bkBlue;
                if (audioGiven[2])
                    stored.fgRed = audio.fgRed, stored.fgGreen = audio.fgGreen, stored.fgBlue = audio.fgBlue;
                if (audioGiven[3])
                    stored.sevenColorFlags = audio.sevenColorFlags;
                if (audioGiven[4])
                    stored.colorTypeFlags = audio.colorTypeFlags;
            });
        }
        storeLightSetting(*device, current);
        if (!writeRecord(*device, out, false))
            return refused(device->lastModeRecordCheck().result);
        return 0;
    }
    case Kind::Key:
    case Kind::KeyDefault:
        if (device->layout().keySlotOf(static_cast<size_t>(position)) == kNoSlot) {
            err << "v38ctl: this keyboard has no key at position " << position << '\n';
            return 1;
        }
        if (kind == Kind::Key)
            device->setKeyAssignment(static_cast<int>(position), {code[0], code[1], code[2]});
        else
            device->setKeyDefault(static_cast<int>(position));
        if (!writeKeys(*device, out)) {
            err << "v38ctl: the keyboard did not take the key table\n";
            return 1;
        }
        return 0;
    case Kind::Colour: {
        const int result =
            device->setCustomKeyColours({static_cast<int>(position)}, code[0], code[1], code[2]);
        out << "colours " << result << '\n';
        return result == kLinkOk ? 0 : refused(result);
    }
    case Kind::CustomSet: {
        const int result = chooseCustomSet(*device, static_cast<int>(value));
        out << "custom-set " << result << '\n';
        return result == kLinkOk ? 0 : refused(result);
    }
    case Kind::SideLight: {
        const int result = changeLightSetting(
            *device, [&](LightSetting& light) { light.zzccLedMode = static_cast<uint8_t>(value); }, false);
        out << "mode-record " << result << '\n';
        return result == kLinkOk ? 0 : refused(result);
    }
    case Kind::System: {
        // The settings panel's change: the settings, save, the mode record.
        const int result = changeKeyboardSystemSetting(*device, field, static_cast<int>(value));
        out << "mode-record " << result << '\n';
        if (result != kLinkOk)
            return refused(device->lastModeRecordCheck().result);
        return 0;
    }
    }
    return 0;
}

} // namespace v38::ctl
