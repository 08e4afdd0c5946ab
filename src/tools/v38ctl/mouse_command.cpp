#include "tools/v38ctl/mouse_command.h"

#include "tools/v38ctl/setting_arguments.h"

#include "core/devices/device_objects.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/supported_interface.h"
#include "core/devices/zelvix_mouse_device.h"
#include "core/keys/key_catalogue.h"
#include "core/lighting/mouse_light_names.h"
#include "core/platform/data_folders.h"
#include "core/profiles/profile_list.h"

#include <algorithm>
#include <memory>

namespace v38::ctl {

namespace {

constexpr const char* kSetUsage =
    "usage: v38ctl set mouse SETTING VALUE...\n"
    "  light EFFECT [--light B] [--speed S] [--fx D] [--multi 0|1] [--rgb RRGGBB]\n"
    "  key BUTTON TTPPQQ      (BUTTON 0-10, the key function as 6 hex digits)\n"
    "  dpi STAGE VALUE        (STAGE 0-4, VALUE in counts per inch, rounded to the mouse's step)\n"
    "  dpi-enable STAGE 0|1\n"
    "  dpi-active STAGE\n"
    "  dpi-colour STAGE RRGGBB\n"
    "  polling 0-4\n";

// The attached mouse's object, made and attached as the window does (without a lighting stream).
struct MouseSession {
    std::unique_ptr<CZelvixUSBDevice> object;
    CZelvixMouseDevice* mouse = nullptr;
};

// 0 when attached, else the exit code after a message.
int attachMouse(MouseSession& session, const char* command, std::ostream& err) {
    // The cable's command interface when plugged, else the receiver's.
    SupportedInterfaceRow row = kRowNone;
    const std::string path = findInterface({kRowMouse, kRowMouseReceiver}, row);
    if (path.empty()) {
        err << "v38ctl " << command << ": no mouse attached\n";
        return 1;
    }
    const std::string dataHome = userDataHome();
    const std::string resources = resourceFolder();
    ProfileList profiles;
    profiles.setDeviceKind(kKindMouseCable);
    profiles.setFolders(deviceDataFolder(dataHome, "mouse"), defaultProfilePath(resources, "mouse"));
    profiles.loadProfileList();

    DeviceSetup setup = deviceSetupOf(kKindIndexMouse, SupportedInterfaceTable()[kRowMouse]);
    setup.folders = {dataHome, resources};
    setup.currentProfileName = profiles.currentProfileId();
    session.object = makeDeviceObject(std::move(setup));
    session.mouse = dynamic_cast<CZelvixMouseDevice*>(session.object.get());
    if (!session.mouse) {
        err << "v38ctl " << command << ": this build has no mouse device object\n";
        return 1;
    }
    session.object->setSoftwareLightingControl(false);
    const bool receiver = row == kRowMouseReceiver;
    if (!session.object->commandLink().openRoute(receiver ? LinkRoute::Receiver : LinkRoute::Cable, path,
                                                 receiver ? 2 : 1)) {
        err << "v38ctl " << command << ": cannot open " << path << '\n';
        return 1;
    }
    session.object->setIdentity(SupportedInterfaceTable()[static_cast<size_t>(row)]);
    if (!session.mouse->isReceiverLinked()) {
        err << "v38ctl " << command << ": no mouse attached (the receiver does not reach it)\n";
        return 1;
    }
    session.object->onDeviceAttached();
    if (!session.mouse->layout().infoRead) {
        err << "v38ctl " << command << ": the mouse did not give its layout\n";
        return 1;
    }
    return 0;
}

void printStep(const CZelvixMouseDevice::ApplyStep& step, std::ostream& out) {
    out << step.name << ' ';
    if (step.skipped)
        out << "skipped\n";
    else
        out << step.result << (step.done ? " ok\n" : " failed\n");
}

void printVerify(const CZelvixMouseDevice& mouse, int recordResult, std::ostream& out) {
    if (recordResult != kMouseDone && recordResult != kMouseRecordDiffers) {
        out << "verify unavailable\n";
        return;
    }
    const std::vector<std::string>& differing = mouse.lastVerifyDifferences();
    std::vector<std::string> seen;
    for (const RecordGroup& group : mouseRecordGroups()) {
        if (std::find(seen.begin(), seen.end(), group.name) != seen.end())
            continue;
        seen.push_back(group.name);
        const bool differs = std::find(differing.begin(), differing.end(), group.name) != differing.end();
        out << "verify " << group.name << (differs ? " differs\n" : " same\n");
    }
}

int finishSteps(const CZelvixMouseDevice& mouse, const std::vector<CZelvixMouseDevice::ApplyStep>& steps,
                bool verify, std::ostream& out) {
    bool failed = false;
    int recordResult = kMouseNotReachable;
    for (const auto& step : steps) {
        printStep(step, out);
        failed = failed || !step.done;
        if (std::string(step.name) == "mode-record")
            recordResult = step.result;
    }
    if (verify)
        printVerify(mouse, recordResult, out);
    return failed ? 1 : 0;
}

int outOfRange(const std::string& setting, const char* range, std::ostream& err) {
    err << "v38ctl set mouse: value out of range for " << setting << " (" << range << ")\n";
    return 2;
}

// The record written after a setting, with its read-back.
std::vector<CZelvixMouseDevice::ApplyStep> writeRecord(CZelvixMouseDevice& mouse) {
    mouse.saveProfile();
    const int result = mouse.writeModeRecord();
    return {{"mode-record", result, result == kMouseDone}};
}

} // namespace

int runMouseApply(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool verify = false;
    for (const std::string& arg : args) {
        if (arg != "--verify") {
            err << "usage: v38ctl apply mouse [--verify]\n";
            return 2;
        }
        verify = true;
    }
    MouseSession session;
    if (int failure = attachMouse(session, "apply", err))
        return failure;
    return finishSteps(*session.mouse, session.mouse->applySelectedProfile(), verify, out);
}

int runMouseShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "usage: v38ctl show mouse\n";
        return 2;
    }
    MouseSession session;
    if (int failure = attachMouse(session, "show", err))
        return failure;
    CZelvixMouseDevice& mouse = *session.mouse;
    const MouseLayout& layout = mouse.layout();
    const DpiScale& dpi = layout.dpi;
    out << "key-slots " << layout.keySlotCount << '\n';
    out << "buttons-with-key-slot " << layout.keySlots.size() << " of " << kMouseButtonCount << '\n';
    out << "macro-capacity " << layout.macroCapacity() << '\n';
    out << "sensor " << dpi.sensor << (dpi.twoSlope() ? " two-slope" : "") << '\n';
    if (dpi.valid())
        out << "dpi-range " << dpi.dpiOfStep(0) << '-' << dpi.highestDpi() << " step " << int{dpi.step}
            << " max-step " << dpi.maxStep << '\n';
    else
        out << "dpi-range none\n";

    int slot = 0;
    MouseRecordBytes record{};
    if (mouse.readOnboardRecord(slot, record) != kMouseDone) {
        err << "v38ctl show mouse: the onboard record cannot be read\n";
        return 1;
    }
    using namespace mouse_record;
    const int effect = effectOfCode(mouse.lightValueList(), record[kEffect]);
    out << "active-slot " << slot << '\n';
    out << "effect " << (effect < 0 ? std::string("unknown") : std::to_string(effect)) << " code 0x"
        << hexText(record[kEffect], 2) << '\n';
    out << "brightness " << int{record[kBrightness]} << '\n';
    out << "speed " << 4 - std::min<int>(record[kSpeed], 4) << '\n';
    out << "direction " << int{record[kDirection]} << '\n';
    out << "multicolour " << int{record[kMultiColour]} << '\n';
    out << "colour "
        << hexText(static_cast<uint32_t>(record[kRed] << 16 | record[kRed + 1] << 8 | record[kRed + 2]), 6)
        << '\n';
    out << "flags " << hexText(record[9], 2) << hexText(record[10], 2) << " byte59 " << int{record[kByte59]}
        << " screen " << (record[kScreenWidth] | record[kScreenWidth + 1] << 8) << 'x'
        << (record[kScreenHeight] | record[kScreenHeight + 1] << 8) << '\n';
    out << "polling-rate " << int{record[kPolling]} << '\n';
    out << "active-stage " << int{record[kActiveStage]}
        << (record[kActiveStage] >= kMouseStageCount ? " (none)" : "") << '\n';
    for (int s = 0; s < kMouseStageCount; ++s) {
        const DpiStage stage = stageOfRecord(record.data(), s);
        out << "stage " << s << ' ' << (stage.active ? "on" : "off") << " dpi ";
        if (dpi.valid())
            out << dpi.dpiOfStep(stage.dpiX);
        else
            out << '?';
        out << " step " << stage.dpiX << " colour "
            << hexText(static_cast<uint32_t>(stage.red << 16 | stage.green << 8 | stage.blue), 6) << '\n';
    }
    return 0;
}

int runMouseSet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kSetUsage;
        return 2;
    }
    const std::string& setting = args[0];
    const size_t n = args.size();
    int a = 0, b = 0;
    uint32_t colour = 0;
    // Checks every argument before the device is touched.
    LightArguments light;
    if (setting == "light") {
        if (int failure = parseLightArguments(args, "mouse", kSetUsage, light, err))
            return failure;
    } else if (setting == "key") {
        if (n != 3) {
            err << kSetUsage;
            return 2;
        }
        if (!parseInt(args[1], a) || a < 0 || a >= static_cast<int>(kMouseButtonCount))
            return outOfRange(setting, "BUTTON 0-10", err);
        if (!parseHex(args[2], 6, colour))
            return outOfRange(setting, "TTPPQQ, 6 hex digits", err);
    } else if (setting == "dpi" || setting == "dpi-enable" || setting == "dpi-colour") {
        if (n != 3) {
            err << kSetUsage;
            return 2;
        }
        if (!parseInt(args[1], a) || a < 0 || a >= kMouseStageCount)
            return outOfRange(setting, "STAGE 0-4", err);
        if (setting == "dpi" && (!parseInt(args[2], b) || b < 0 || b > 0xFFFFFF))
            return outOfRange(setting, "VALUE in counts per inch", err);
        if (setting == "dpi-enable" && (!parseInt(args[2], b) || b < 0 || b > 1))
            return outOfRange(setting, "0-1", err);
        if (setting == "dpi-colour" && !parseHex(args[2], 6, colour))
            return outOfRange(setting, "RRGGBB", err);
    } else if (setting == "dpi-active" || setting == "polling") {
        if (n != 2) {
            err << kSetUsage;
            return 2;
        }
        const int limit = setting == "polling" ? kMousePollingRates - 1 : kMouseStageCount - 1;
        if (!parseInt(args[1], a) || a < 0 || a > limit)
            return outOfRange(setting, setting == "polling" ? "0-4" : "STAGE 0-4", err);
    } else {
        err << "v38ctl set mouse: unknown setting \"" << setting
            << "\" (light, key, dpi, dpi-enable, dpi-active, dpi-colour, polling)\n";
        return 2;
    }

    MouseSession session;
    if (int failure = attachMouse(session, "set", err))
        return failure;
    CZelvixMouseDevice& mouse = *session.mouse;
    auto refused = [&](int result, const char* what) {
        err << "v38ctl set mouse: " << what << " (result " << result << ")\n";
        return 1;
    };

    std::vector<CZelvixMouseDevice::ApplyStep> steps;
    if (setting == "light") {
        // The lighting panel: LightInfo into the profile, saved, applied, then the record.
        LightSetting setting = mouse.profile().lightSetting();
        applyLightArguments(light, setting);
        storeLightSetting(mouse, setting);
        steps = writeRecord(mouse);
    } else if (setting == "key") {
        // The key assignment panel: the code into the selected key, then macros and key table.
        std::vector<KeyAssignmentRecord> keys = mouse.keyList();
        if (static_cast<size_t>(a) >= keys.size())
            return refused(kMouseBadStage, "the profile has no such button");
        mouse.selectKey(a);
        keys[static_cast<size_t>(a)].assigned[0] = static_cast<uint8_t>(colour >> 16);
        keys[static_cast<size_t>(a)].assigned[1] = static_cast<uint8_t>(colour >> 8);
        keys[static_cast<size_t>(a)].assigned[2] = static_cast<uint8_t>(colour);
        mouse.profile().writeKeyList(keys);
        mouse.saveProfile();
        mouse.commitAndReloadProfile();
        steps = mouse.applyKeyAssignment();
    } else if (setting == "dpi") {
        const DpiScale& scale = mouse.dpiScale();
        if (!scale.valid())
            return refused(kMouseNoDpiRange, "the mouse reports no DPI range");
        if (b < scale.dpiOfStep(0) || b > scale.highestDpi()) {
            err << "v38ctl set mouse: value out of range for dpi (" << scale.dpiOfStep(0) << '-'
                << scale.highestDpi() << ")\n";
            return 2;
        }
        if (const int result = mouse.setStageDpi(a, b); result != kMouseDone)
            return refused(result, "the profile has no such stage");
        const int step = mouse.stages()[static_cast<size_t>(a)].dpiX;
        out << "stage " << a << " dpi " << scale.dpiOfStep(step) << " step " << step << '\n';
        steps = writeRecord(mouse);
    } else if (setting == "dpi-enable") {
        const int result = mouse.setStageEnabled(a, b != 0);
        if (result != kMouseDone)
            return refused(result, "the active stage and the last enabled stage stay on");
        steps = writeRecord(mouse);
    } else if (setting == "dpi-active") {
        mouse.selectStage(a);
        steps = writeRecord(mouse);
    } else if (setting == "dpi-colour") {
        const int result =
            mouse.setStageColour(a, static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                 static_cast<uint8_t>(colour));
        if (result != kMouseDone)
            return refused(result, "the profile has no such stage");
        steps = writeRecord(mouse);
    } else if (setting == "polling") {
        mouse.setPollingRate(a);
        steps = writeRecord(mouse);
    }
    const int status = finishSteps(mouse, steps, false, out);
    for (const auto& step : steps)
        if (!step.done && !step.skipped)
            refused(step.result, (std::string("the mouse refused the ") + step.name).c_str());
    return status;
}

} // namespace v38::ctl
