/*
 * Attaches one device of a given kind for a v38ctl command. It finds the kind's row in a small
 * route table and locates a present command interface, cable row before receiver row. It then
 * loads the kind's profile list to learn the selected profile, builds the device object from that
 * setup, and opens its command link on the route that was found. Last it runs the shared attach
 * sequence. Every failure writes one line to err, beginning with the caller's prefix, and returns
 * null with status left at 1. Only a completed attach sets status to 0.
 */
#include "tools/v38ctl/attached_device.h"

#include "tools/v38ctl/setting_arguments.h"

#include "core/audio/process_audio_conf_lib.h"
#include "core/devices/device_objects.h"
#include "core/devices/device_paths.h"
#include "core/devices/supported_interface.h"
#include "core/operations/device_attach.h"
#include "core/platform/data_folders.h"
#include "core/profiles/profile_list.h"

namespace v38::ctl {
namespace {

// One row per device kind. It ties the kind index to the noun used in messages, the profile kind
// code, and the supported-interface rows of its cable and its receiver; kRowNone marks a kind with
// no receiver.
struct KindRoutes {
    DeviceKindIndex kind;
    const char* noun;
    DeviceKindCode profileKind;
    SupportedInterfaceRow cable;
    SupportedInterfaceRow receiver;
};

// Only keyboard and mouse have a receiver row. A kind missing from this table makes
// attachKindDevice return null.
constexpr KindRoutes kRoutes[] = {
    {kKindIndexKeyboard, "keyboard", kKindKeyboardCable, kRowKeyboard, kRowKeyboardReceiver},
    {kKindIndexMouse, "mouse", kKindMouseCable, kRowMouse, kRowMouseReceiver},
    {kKindIndexMousePad, "mouse pad", kKindMousePad, kRowMousePad, kRowNone},
    {kKindIndexHeadset, "headset", kKindHeadset, kRowHeadset, kRowNone},
};

} // namespace

std::unique_ptr<CZelvixUSBDevice> attachKindDevice(DeviceKindIndex kind, const std::string& prefix,
                                                   std::ostream& err, int& status, Adoption adoption) {
    // Starts at 1 so that every early return below reports failure; only the last step clears it.
    status = 1;
    const KindRoutes* routes = nullptr;
    for (const KindRoutes& candidate : kRoutes)
        if (candidate.kind == kind)
            routes = &candidate;
    // A kind not in kRoutes returns null with status 1 and writes nothing to err.
    if (!routes)
        return nullptr;
    SupportedInterfaceRow row = kRowNone;
    // row receives the table row that matched, and it later decides both the route and the
    // identity. With no receiver row, only the cable row is searched.
    const std::string path = routes->receiver == kRowNone
                                 ? findInterface({routes->cable}, row)
                                 : findInterface({routes->cable, routes->receiver}, row);
    // An empty path means none of the searched rows is attached.
    if (path.empty()) {
        err << prefix << ": no " << routes->noun << " attached\n";
        return nullptr;
    }
    const std::string dataHome = userDataHome();
    const std::string resources = resourceFolder();
    // The setup always comes from the cable row, even when the receiver matched; the identity of
    // the matched row is set once the route is open.
    DeviceSetup setup = deviceSetupOf(kind, SupportedInterfaceTable()[static_cast<size_t>(routes->cable)]);
    const std::string folder = deviceDataFolder(dataHome, setup.kindName);
    if (folder.empty()) {
        err << prefix << ": no data folder (set V38_DATA_HOME or HOME)\n";
        return nullptr;
    }
    // The profile list is read here only to learn the selected profile's id, which goes into the
    // device setup.
    ProfileList profiles;
    profiles.setDeviceKind(routes->profileKind);
    profiles.setFolders(folder, defaultProfilePath(resources, setup.kindName));
    // Any result other than kProfileDone stops the attach, and the result number is printed for
    // diagnosis.
    if (const int result = profiles.loadProfileList(); result != kProfileDone) {
        err << prefix << ": cannot read the " << routes->noun << "'s profile list (result " << result
            << ")\n";
        return nullptr;
    }
    setup.folders = {dataHome, resources};
    setup.currentProfileName = profiles.currentProfileId();
    if (kind == kKindIndexHeadset) {
        // What v38ctl sets stays in effect after it ends, as a setting written to the headset does.
        keepAudioEffectsAtExit(true);
        // Only the headset gets the audio configuration library in its setup.
        setup.audio = processAudioConfLib();
    }
    std::unique_ptr<CZelvixUSBDevice> device = makeDeviceObject(std::move(setup));
    if (!device)
        return nullptr;
    // Software lighting control is switched off, so the device keeps running its own lighting as
    // described in the header.
    device->setSoftwareLightingControl(false);
    // True only when findInterface matched the receiver row. A kind without a receiver always
    // matches its cable row here, so it takes the cable route.
    const bool receiver = row == routes->receiver;
    if (!device->commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable, path,
                                         receiver ? 2 : 1)) {
        err << prefix << ": cannot open " << path << '\n';
        return nullptr;
    }
    // The identity comes from the row actually matched, which can differ from the cable row used
    // to build the setup.
    device->setIdentity(SupportedInterfaceTable()[static_cast<size_t>(row)]);
    const AttachOutcome attached = runDeviceAttach(*device, adoption);
    // Unreachable gets its own message: the receiver interface is present but the wireless device
    // behind it does not answer.
    if (attached.result == kAttachUnreachable) {
        err << prefix << ": no " << routes->noun << " attached (the receiver does not reach it)\n";
        return nullptr;
    }
    // Any other unfinished result is reported together with its detail value.
    if (!attached.done()) {
        err << prefix << ": the " << routes->noun << " did not give its layout (result " << attached.detail
            << ")\n";
        return nullptr;
    }
    status = 0;
    return device;
}

// Status starts at 0 here, but attachKindDevice sets it to 1 before any work. A null object
// therefore returns 1. The prefix for command "set" is "v38ctl set", giving lines such as "v38ctl
// set: no mouse attached".
int attachCommandDevice(CommandDevice& session, DeviceKindIndex kind, const char* command,
                        std::ostream& err) {
    int status = 0;
    session.object = attachKindDevice(kind, std::string("v38ctl ") + command, err, status);
    return session.object ? 0 : status;
}

} // namespace v38::ctl
