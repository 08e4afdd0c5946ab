#include "tools/v38ctl/mousepad_command.h"

#include "core/devices/device_objects.h"
#include "core/devices/device_paths.h"
#include "core/devices/mousepad/zelvix_mouse_pad_device.h"
#include "core/devices/supported_interface.h"
#include "core/hid/hid_channel.h"
#include "core/hid/hid_path.h"
#include "core/platform/data_folders.h"
#include "core/profiles/profile_list.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace v38::ctl {

namespace {

constexpr const char* kSetUsage = "usage: v38ctl set mousepad light EFFECT [--light B] [--speed S] [--fx D] "
                                  "[--multi 0|1] [--rgb RRGGBB]\n";

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseHex(const std::string& text, size_t digits, uint32_t& value) {
    if (text.size() != digits)
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && ptr == end;
}

std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

struct PadSession {
    std::unique_ptr<CZelvixUSBDevice> object;
    CZelvixMousePadDevice* pad = nullptr;
};

bool findPad(std::string& path) {
    HidChannel scanner;
    if (!scanner.enumerate())
        return false;
    while (const std::string* candidate = scanner.nextPath()) {
        HidPathFields fields = parseHidPathFields(*candidate);
        HidChannel probe;
        if (!probe.open(*candidate, false, false, true, false))
            continue;
        if (findSupportedInterfaceRow(probe.vendorId(), probe.productId(), fields.interfaceNumber,
                                      fields.collectionNumber, probe.usagePage(),
                                      probe.usage()) == kRowMousePad) {
            path = *candidate;
            return true;
        }
    }
    return false;
}

// The pad's object on the selected profile, attached as the window attaches it (without the light
// thread's stream). 0 when attached, else the exit code after a message.
int attachPad(PadSession& session, const char* command, std::ostream& err) {
    std::string path;
    if (!findPad(path)) {
        err << "v38ctl " << command << ": no mouse pad attached\n";
        return 1;
    }
    const std::string dataHome = userDataHome();
    const std::string resources = resourceFolder();
    DeviceSetup setup = deviceSetupOf(kKindIndexMousePad, SupportedInterfaceTable()[kRowMousePad]);
    ProfileList profiles;
    profiles.setDeviceKind(kKindMousePad);
    profiles.setFolders(deviceDataFolder(dataHome, setup.kindName),
                        defaultProfilePath(resources, setup.kindName));
    profiles.loadProfileList();
    setup.folders = {dataHome, resources};
    setup.currentProfileName = profiles.currentProfileId();
    session.object = makeDeviceObject(std::move(setup));
    session.pad = dynamic_cast<CZelvixMousePadDevice*>(session.object.get());
    if (!session.pad) {
        err << "v38ctl " << command << ": this build has no mouse pad device object\n";
        return 1;
    }
    session.object->setSoftwareLightingControl(false);
    if (!session.object->commandLink().openRoute(LinkRoute::Cable, path, 1)) {
        err << "v38ctl " << command << ": cannot open " << path << '\n';
        return 1;
    }
    session.object->setIdentity(SupportedInterfaceTable()[kRowMousePad]);
    if (int result = session.pad->readInfoBlock(); result != kLinkOk) {
        err << "v38ctl " << command << ": the mouse pad refused the information read (result " << result
            << ")\n";
        return 1;
    }
    session.pad->commitAndReloadProfile();
    session.pad->refreshPanel();
    return 0;
}

int writeRecord(CZelvixMousePadDevice& pad, std::ostream& out) {
    const int result = pad.writeModeRecord(0);
    out << "mode-record " << result << (result == kLinkOk ? " ok\n" : " failed\n");
    return result == kLinkOk ? 0 : 1;
}

int outOfRange(const std::string& setting, const char* range, std::ostream& err) {
    err << "v38ctl set mousepad: value out of range for " << setting << " (" << range << ")\n";
    return 2;
}

} // namespace

int runMousePadApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl apply mousepad\n";
        return 2;
    }
    PadSession session;
    if (int failure = attachPad(session, "apply", err))
        return failure;
    return writeRecord(*session.pad, out);
}

int runMousePadShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show mousepad\n";
        return 2;
    }
    PadSession session;
    if (int failure = attachPad(session, "show", err))
        return failure;
    CZelvixMousePadDevice& pad = *session.pad;
    const std::array<uint8_t, kDeviceInfoSize>& info = pad.infoBlock();
    out << "firmware " << hex(static_cast<uint32_t>(info[1] << 8 | info[0]), 4) << '\n';
    if (int result = pad.adoptOnboardRecord(); result != kLinkOk) {
        err << "v38ctl show mousepad: the onboard record cannot be read (result " << result << ")\n";
        return 1;
    }
    using namespace pad_record;
    const PadRecordBytes record = pad.mirror();
    const std::vector<uint8_t>& codes = pad.lightValueList();
    const size_t known = std::min<size_t>(codes.size(), kPadOnboardEffects);
    const auto found =
        std::find(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(known), record[kEffect]);
    const bool knownCode = found != codes.begin() + static_cast<std::ptrdiff_t>(known);
    out << "active-slot " << int{record[kSlot]} << '\n';
    out << "effect " << (knownCode ? std::to_string(found - codes.begin()) : std::string("unknown"))
        << " code 0x" << hex(record[kEffect], 2) << '\n';
    out << "brightness " << int{record[kBrightness]} << '\n';
    out << "speed " << 4 - std::min<int>(record[kSpeed], 4) << '\n';
    out << "direction " << int{record[kDirection]} << '\n';
    out << "multicolour " << int{record[kMultiColour]} << '\n';
    out << "colour "
        << hex(static_cast<uint32_t>(record[kRed] << 16 | record[kGreen] << 8 | record[kBlue]), 6) << '\n';
    return 0;
}

int runMousePadSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const size_t n = args.size();
    if (n < 2 || n % 2 != 0) {
        err << kSetUsage;
        return 2;
    }
    if (args[0] != "light") {
        err << "v38ctl set mousepad: unknown setting \"" << args[0] << "\" (light)\n";
        return 2;
    }
    // Every argument is checked before the pad is touched.
    int effect = 0;
    if (!parseInt(args[1], effect) || effect < 0 || effect > 255)
        return outOfRange("light", "EFFECT 0-255", err);
    bool rgb = false;
    uint32_t colour = 0;
    int values[4] = {-1, -1, -1, -1}; // light, speed, fx, multi
    for (size_t i = 2; i + 1 < n; i += 2) {
        const std::string& option = args[i];
        int value = 0;
        if (option == "--rgb") {
            if (!parseHex(args[i + 1], 6, colour))
                return outOfRange(option, "RRGGBB", err);
            rgb = true;
        } else if (option == "--light" || option == "--speed") {
            if (!parseInt(args[i + 1], value) || value < 0 || value > 4)
                return outOfRange(option, "0-4", err);
            values[option == "--light" ? 0 : 1] = value;
        } else if (option == "--fx") {
            if (!parseInt(args[i + 1], value) || value < 0 || value > 255)
                return outOfRange(option, "0-255", err);
            values[2] = value;
        } else if (option == "--multi") {
            if (!parseInt(args[i + 1], value) || value < 0 || value > 1)
                return outOfRange(option, "0-1", err);
            values[3] = value;
        } else {
            err << "v38ctl set mousepad: unknown option \"" << option << "\" for light\n";
            return 2;
        }
    }
    PadSession session;
    if (int failure = attachPad(session, "set", err))
        return failure;
    CZelvixMousePadDevice& pad = *session.pad;
    // The lighting panel: LightInfo into the profile, saved, applied, then the record.
    LightSetting light = pad.profile().readLightInfo();
    light.selectItem = static_cast<uint8_t>(effect);
    if (values[0] >= 0)
        light.light = static_cast<uint8_t>(values[0]);
    if (values[1] >= 0)
        light.speed = static_cast<uint8_t>(values[1]);
    if (values[2] >= 0)
        light.fx = static_cast<uint8_t>(values[2]);
    if (values[3] >= 0)
        light.multiColor = static_cast<uint8_t>(values[3]);
    if (rgb) {
        light.red = static_cast<uint8_t>(colour >> 16);
        light.green = static_cast<uint8_t>(colour >> 8);
        light.blue = static_cast<uint8_t>(colour);
    }
    pad.setLightSetting(light);
    pad.saveProfile();
    pad.applyLightingFromProfile();
    return writeRecord(pad, out);
}

} // namespace v38::ctl
