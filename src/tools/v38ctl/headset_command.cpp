#include "tools/v38ctl/headset_command.h"

#include "tools/v38ctl/setting_arguments.h"

#include "core/audio/process_audio_conf_lib.h"
#include "core/devices/device_objects.h"
#include "core/devices/device_paths.h"
#include "core/devices/headset/zelvix_hs6533_device.h"
#include "core/devices/supported_interface.h"
#include "core/platform/data_folders.h"
#include "core/profiles/profile_list.h"

#include <memory>

namespace v38::ctl {

namespace {

constexpr const char* kSetUsage =
    "usage: v38ctl set headset light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]\n"
    "       v38ctl set headset eq PRESET|custom INDEX\n"
    "       v38ctl set headset eq-band BAND VALUE | eq-save NAME | eq-delete INDEX\n"
    "       v38ctl set headset mic 0|1 | mic-volume 0-100 | monitor 0|1 | monitor-volume 0-100\n"
    "       v38ctl set headset magic 0|1 | magic-type 1-4\n";

struct HeadsetSession {
    std::unique_ptr<CZelvixUSBDevice> object;
    CZelvixHS6533Device* headset = nullptr;
};

// The headset's object on the selected profile, attached as the window attaches it (without the
// light thread): the profile, then the audio layer's start-up and state. 0 when attached, else the
// exit code after a message.
int attachHeadset(HeadsetSession& session, const char* command, std::ostream& err) {
    SupportedInterfaceRow row = kRowNone;
    const std::string path = findInterface({kRowHeadset}, row);
    if (path.empty()) {
        err << "v38ctl " << command << ": no headset attached\n";
        return 1;
    }
    const std::string dataHome = userDataHome();
    const std::string resources = resourceFolder();
    DeviceSetup setup = deviceSetupOf(kKindIndexHeadset, SupportedInterfaceTable()[kRowHeadset]);
    ProfileList profiles;
    profiles.setDeviceKind(kKindHeadset);
    profiles.setFolders(deviceDataFolder(dataHome, setup.kindName),
                        defaultProfilePath(resources, setup.kindName));
    profiles.loadProfileList();
    setup.folders = {dataHome, resources};
    setup.currentProfileName = profiles.currentProfileId();
    // What v38ctl sets stays in effect after it ends, as a setting written to the headset does.
    keepAudioEffectsAtExit(true);
    setup.audio = processAudioConfLib();
    session.object = makeDeviceObject(std::move(setup));
    session.headset = dynamic_cast<CZelvixHS6533Device*>(session.object.get());
    if (!session.headset) {
        err << "v38ctl " << command << ": this build has no headset device object\n";
        return 1;
    }
    session.object->setSoftwareLightingControl(false);
    if (!session.object->commandLink().openRoute(LinkRoute::Cable, path)) {
        err << "v38ctl " << command << ": cannot open " << path << '\n';
        return 1;
    }
    session.object->setIdentity(SupportedInterfaceTable()[kRowHeadset]);
    session.headset->commitAndReloadProfile();
    session.headset->startAudio();
    session.headset->readAudioState();
    session.headset->reloadShownProfile();
    return 0;
}

const char* audioResultName(int result) {
    if (result == 1)
        return "applied";
    return result == kAudioUnavailable ? "unavailable" : "unsupported";
}

void printAudioStates(const HeadsetAudioView& view, std::ostream& out) {
    for (int f = 0; f < kAudioFeatureCount; ++f)
        out << "audio " << audioFeatureName(static_cast<AudioFeature>(f)) << ' '
            << audioFeatureStateName(view.features[static_cast<size_t>(f)]) << '\n';
}

// Why a feature is not applied goes to the error stream, so the output's lines keep their form.
void printAudioNotes(const HeadsetAudioView& view, std::ostream& err) {
    for (int f = 0; f < kAudioFeatureCount; ++f)
        if (view.features[static_cast<size_t>(f)] != AudioFeatureState::Applied &&
            !view.featureNotes[static_cast<size_t>(f)].empty())
            err << "v38ctl: " << audioFeatureName(static_cast<AudioFeature>(f))
                << " not applied: " << view.featureNotes[static_cast<size_t>(f)] << '\n';
}

int writeRecord(CZelvixHS6533Device& headset, std::ostream& out) {
    const int result = headset.writeModeRecord(0);
    out << "mode-record " << result << (result == kLinkOk ? " ok\n" : " failed\n");
    return result == kLinkOk ? 0 : 1;
}

// One "NAME VALUE" setting with an integer in [low, high].
bool intArgument(const std::vector<std::string>& args, int low, int high, int& value, std::ostream& err) {
    if (args.size() != 2 || !parseInt(args[1], value) || value < low || value > high) {
        err << "v38ctl set headset: " << args[0] << " takes a number from " << low << " to " << high << '\n';
        return false;
    }
    return true;
}

// The line of a changed audio setting, and the exit code: a setting that is kept even when the
// audio layer refuses it (equaliser, voice effect) succeeds; one that is not kept fails.
int report(const std::string& what, int result, bool keptAnyway, std::ostream& out, std::ostream& err) {
    out << what << " audio " << audioResultName(result) << '\n';
    if (result == 1 || keptAnyway)
        return 0;
    err << "v38ctl set headset: the audio layer did not take " << what << "; the profile keeps its value\n";
    return 1;
}

int runAudioSetting(CZelvixHS6533Device& headset, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    const std::string& name = args[0];
    int value = 0;
    if (name == "eq") {
        if (args.size() == 3 && args[1] == "custom") {
            if (!parseInt(args[2], value) || value < 0) {
                err << "v38ctl set headset: eq custom takes a curve number (see v38ctl show headset)\n";
                return 2;
            }
            const int result = headset.selectCustomEqualiser(value);
            if (result == kHeadsetBadArgument) {
                err << "v38ctl set headset: there is no custom curve " << value << '\n';
                return 1;
            }
            return report("eq custom " + std::to_string(value), result, true, out, err);
        }
        if (!intArgument(args, 1, kEqPresetCount, value, err))
            return 2;
        return report("eq preset " + std::to_string(value), headset.selectEqualiser(value), true, out, err);
    }
    if (name == "eq-band") {
        int band = 0;
        if (args.size() != 3 || !parseInt(args[1], band) || band < 0 || band > 9 ||
            !parseInt(args[2], value) || value < kEqBandMin || value > kEqBandMax) {
            err << "v38ctl set headset: eq-band takes a band from 0 to 9 and a value from " << kEqBandMin
                << " to " << kEqBandMax << '\n';
            return 2;
        }
        return report("eq-band " + std::to_string(band) + ' ' + std::to_string(value),
                      headset.setBand(band, value), true, out, err);
    }
    if (name == "eq-save") {
        if (args.size() != 2 || args[1].empty()) {
            err << "v38ctl set headset: eq-save takes a curve name\n";
            return 2;
        }
        const int result = headset.saveCustomEqualiser(args[1]);
        if (result == 0) {
            err << "v38ctl set headset: a custom curve named \"" << args[1] << "\" exists\n";
            return 1;
        }
        if (result != 1) {
            err << "v38ctl set headset: eq-save refused (at most " << kMaxCustomEqCurves
                << " curves, names up to " << kMaxEqCurveNameLength << " bytes)\n";
            return 1;
        }
        out << "eq-save curve " << headset.audioView().selectedCurve << ' ' << args[1] << '\n';
        return 0;
    }
    if (name == "eq-delete") {
        if (args.size() != 2 || !parseInt(args[1], value) || value < 0) {
            err << "v38ctl set headset: eq-delete takes a curve number (see v38ctl show headset)\n";
            return 2;
        }
        const int result = headset.deleteCustomEqualiser(value);
        if (result == kHeadsetBadArgument) {
            err << "v38ctl set headset: there is no custom curve " << value << '\n';
            return 1;
        }
        return report("eq-delete " + std::to_string(value), result, true, out, err);
    }
    if (name == "mic" || name == "monitor" || name == "magic") {
        if (!intArgument(args, 0, 1, value, err))
            return 2;
        const int result = name == "mic"       ? headset.setMicEnabled(value != 0)
                           : name == "monitor" ? headset.setMonitorEnabled(value != 0)
                                               : headset.setMagicEnabled(value != 0);
        return report(name + ' ' + std::to_string(value), result, name == "magic", out, err);
    }
    if (name == "mic-volume" || name == "monitor-volume") {
        if (!intArgument(args, 0, 100, value, err))
            return 2;
        const int result =
            name == "mic-volume" ? headset.setMicVolume(value) : headset.setMonitorVolume(value);
        return report(name + ' ' + std::to_string(value), result, false, out, err);
    }
    if (name == "magic-type") {
        if (!intArgument(args, 1, 4, value, err))
            return 2;
        return report(name + ' ' + std::to_string(value), headset.selectMagicVoice(value), true, out, err);
    }
    return 2;
}

bool knownAudioSetting(const std::string& name) {
    for (const char* known : {"eq", "eq-band", "eq-save", "eq-delete", "mic", "mic-volume", "monitor",
                              "monitor-volume", "magic", "magic-type"})
        if (name == known)
            return true;
    return false;
}

} // namespace

int runHeadsetApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl apply headset\n";
        return 2;
    }
    HeadsetSession session;
    if (int failure = attachHeadset(session, "apply", err))
        return failure;
    const int status = writeRecord(*session.headset, out);
    session.headset->applyAudioFromProfile();
    printAudioStates(session.headset->audioView(), out);
    printAudioNotes(session.headset->audioView(), err);
    return status;
}

int runHeadsetShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show headset\n";
        return 2;
    }
    HeadsetSession session;
    if (int failure = attachHeadset(session, "show", err))
        return failure;
    const HeadsetAudioView view = session.headset->audioView();
    const HeadsetSystemSettings& s = view.settings;
    out << "audio-layer " << (view.available ? "available" : "unavailable") << '\n';
    if (!view.startupMessage.empty())
        out << "audio-message " << view.startupMessage << '\n';
    if (s.eqType == kCustomEqType && view.selectedCurve >= 0 &&
        static_cast<size_t>(view.selectedCurve) < view.curveNames.size())
        out << "eq custom " << view.selectedCurve << ' '
            << view.curveNames[static_cast<size_t>(view.selectedCurve)] << '\n';
    else if (s.eqType == kCustomEqType)
        out << "eq custom unsaved\n";
    else if (s.eqType == 0)
        out << "eq off\n";
    else
        out << "eq preset " << s.eqType << '\n';
    out << "bands";
    for (int32_t band : view.bands)
        out << ' ' << band;
    out << '\n';
    out << "custom-curves " << view.curveNames.size() << '\n';
    for (size_t i = 0; i < view.curveNames.size(); ++i)
        out << "curve " << i << ' ' << view.curveNames[i] << '\n';
    out << "mic " << (s.micInSelect ? "on" : "off") << " volume " << s.micInValue << '\n';
    out << "monitor " << (s.micMonitorSelect ? "on" : "off") << " volume " << s.micMonitorValue << '\n';
    out << "magic " << (s.magicEnable ? "on" : "off") << " type " << s.magicType << '\n';
    printAudioStates(view, out);
    printAudioNotes(view, err);
    return 0;
}

int runHeadsetSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kSetUsage;
        return 2;
    }
    if (args[0] == "light") {
        if (args.size() < 2 || args.size() % 2 != 0) {
            err << kSetUsage;
            return 2;
        }
        // Every argument is checked before the headset is touched.
        LightArguments arguments;
        if (int failure = parseLightArguments(args, "headset", kSetUsage, arguments, err))
            return failure;
        HeadsetSession session;
        if (int failure = attachHeadset(session, "set", err))
            return failure;
        CZelvixHS6533Device& headset = *session.headset;
        LightSetting light = headset.profile().readLightInfo();
        applyLightArguments(arguments, light);
        headset.setLightSetting(light);
        headset.saveProfile();
        headset.applyLightingFromProfile();
        return writeRecord(headset, out);
    }
    if (!knownAudioSetting(args[0])) {
        err << "v38ctl set headset: unknown setting \"" << args[0]
            << "\" (light, eq, eq-band, eq-save, eq-delete, mic, mic-volume, monitor, monitor-volume, magic, "
               "magic-type)\n";
        return 2;
    }
    HeadsetSession session;
    if (int failure = attachHeadset(session, "set", err))
        return failure;
    const int status = runAudioSetting(*session.headset, args, out, err);
    printAudioNotes(session.headset->audioView(), err);
    return status;
}

} // namespace v38::ctl
