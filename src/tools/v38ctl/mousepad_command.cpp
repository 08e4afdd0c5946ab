#include "tools/v38ctl/mousepad_command.h"

#include "tools/v38ctl/setting_arguments.h"

#include "core/devices/device_objects.h"
#include "core/devices/device_paths.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/mousepad/zelvix_mouse_pad_device.h"
#include "core/devices/supported_interface.h"
#include "core/platform/data_folders.h"
#include "core/profiles/profile_list.h"

#include <algorithm>
#include <memory>

namespace v38::ctl {

namespace {

constexpr const char* kSetUsage = "usage: v38ctl set mousepad light EFFECT [--light B] [--speed S] [--fx D] "
                                  "[--multi 0|1] [--rgb RRGGBB]\n";

struct PadSession {
    std::unique_ptr<CZelvixUSBDevice> object;
    CZelvixMousePadDevice* pad = nullptr;
};

// The pad's object on the selected profile, attached as the window attaches it (without the light
// thread's stream). 0 when attached, else the exit code after a message.
int attachPad(PadSession& session, const char* command, std::ostream& err) {
    SupportedInterfaceRow row = kRowNone;
    const std::string path = findInterface({kRowMousePad}, row);
    if (path.empty()) {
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
    session.pad->reloadShownProfile();
    return 0;
}

int writeRecord(CZelvixMousePadDevice& pad, std::ostream& out) {
    const int result = pad.writeModeRecord(0);
    out << "mode-record " << result << (result == kLinkOk ? " ok\n" : " failed\n");
    return result == kLinkOk ? 0 : 1;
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
    bool failed = false;
    for (const ProfileApplyStep& step : session.pad->applySelectedProfile()) {
        out << step.name << ' ' << step.result << (step.done ? " ok\n" : " failed\n");
        failed = failed || !step.done;
    }
    return failed ? 1 : 0;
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
    out << "firmware " << hexText(static_cast<uint32_t>(info[1] << 8 | info[0]), 4) << '\n';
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
        << " code 0x" << hexText(record[kEffect], 2) << '\n';
    out << "brightness " << int{record[kBrightness]} << '\n';
    out << "speed " << 4 - std::min<int>(record[kSpeed], 4) << '\n';
    out << "direction " << int{record[kDirection]} << '\n';
    out << "multicolour " << int{record[kMultiColour]} << '\n';
    out << "colour "
        << hexText(static_cast<uint32_t>(record[kRed] << 16 | record[kGreen] << 8 | record[kBlue]), 6)
        << '\n';
    return 0;
}

int runMousePadSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2 || args.size() % 2 != 0) {
        err << kSetUsage;
        return 2;
    }
    if (args[0] != "light") {
        err << "v38ctl set mousepad: unknown setting \"" << args[0] << "\" (light)\n";
        return 2;
    }
    // Every argument is checked before the pad is touched.
    LightArguments arguments;
    if (int failure = parseLightArguments(args, "mousepad", kSetUsage, arguments, err))
        return failure;
    PadSession session;
    if (int failure = attachPad(session, "set", err))
        return failure;
    CZelvixMousePadDevice& pad = *session.pad;
    // The lighting panel: LightInfo into the profile, saved, applied, then the record.
    LightSetting light = pad.profile().readLightInfo();
    applyLightArguments(arguments, light);
    storeLightSetting(pad, light);
    return writeRecord(pad, out);
}

} // namespace v38::ctl
