#include "tools/v38ctl/mouse_command.h"

#include "tools/v38ctl/setting_arguments.h"

#include "core/devices/device_objects.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/mouse/mouse_setting_changes.h"
#include "core/devices/mouse/zelvix_mouse_device.h"
#include "core/devices/supported_interface.h"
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
    "  key-default BUTTON     (BUTTON 0-10 back to its default function)\n"
    "  dpi STAGE VALUE        (STAGE 0-4, VALUE in counts per inch, rounded to the mouse's step)\n"
    "  dpi-enable STAGE 0|1\n"
    "  dpi-active STAGE\n"
    "  dpi-colour STAGE RRGGBB\n"
    "  polling 0-4\n"
    "  pointer-speed 1-20 | pointer-precision 0|1 | scroll-lines 1-100 | scroll-page 0|1\n"
    "  double-click 200-900   (kept in the profile; the desktop's own settings stay as they are)\n";

// The settings the desktop owns, by their command names.
struct PointerSetting {
    const char* name;
    MousePointerField field;
};
constexpr PointerSetting kPointerSettings[] = {
    {"pointer-speed", MousePointerField::Speed},      {"pointer-precision", MousePointerField::Precision},
    {"scroll-lines", MousePointerField::ScrollLines}, {"scroll-page", MousePointerField::ScrollPage},
    {"double-click", MousePointerField::DoubleClick},
};

const PointerSetting* pointerSetting(const std::string& name) {
    for (const PointerSetting& setting : kPointerSettings)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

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

std::vector<CZelvixMouseDevice::ApplyStep> recordStep(const MouseSettingWrite& write) {
    return {{"mode-record", write.record, write.record == kMouseDone}};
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
    } else if (setting == "key-default") {
        if (n != 2) {
            err << kSetUsage;
            return 2;
        }
        if (!parseInt(args[1], a) || a < 0 || a >= static_cast<int>(kMouseButtonCount))
            return outOfRange(setting, "BUTTON 0-10", err);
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
    } else if (const PointerSetting* pointer = pointerSetting(setting)) {
        if (n != 2) {
            err << kSetUsage;
            return 2;
        }
        const FieldRange range = mousePointerFieldRange(pointer->field);
        const std::string text = std::to_string(range.low) + '-' + std::to_string(range.high);
        if (!parseInt(args[1], a) || a < range.low || a > range.high)
            return outOfRange(setting, text.c_str(), err);
    } else {
        err << "v38ctl set mouse: unknown setting \"" << setting
            << "\" (light, key, key-default, dpi, dpi-enable, dpi-active, dpi-colour, polling, pointer-speed,"
               " pointer-precision, scroll-lines, scroll-page, double-click)\n";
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
    } else if (setting == "key" || setting == "key-default") {
        // The key assignment panel: the code into the selected key, then macros and key table.
        if (static_cast<size_t>(a) >= mouse.keyList().size())
            return refused(kMouseBadStage, "the profile has no such button");
        mouse.selectKey(a);
        const KeyFunction function{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                   static_cast<uint8_t>(colour)};
        const int result = setting == "key" ? mouse.setKeyAssignment(a, function) : mouse.setKeyDefault(a);
        if (result == kKeyOnlyLeftButton)
            return refused(result, "the button holds the mouse's only left button");
        if (result != 1)
            return refused(result, "the profile has no such button");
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
        const MouseSettingWrite write = changeStageDpi(mouse, a, b);
        if (write.change != kMouseDone)
            return refused(write.change, "the profile has no such stage");
        const int step = mouse.stages()[static_cast<size_t>(a)].dpiX;
        out << "stage " << a << " dpi " << scale.dpiOfStep(step) << " step " << step << '\n';
        steps = recordStep(write);
    } else if (setting == "dpi-enable") {
        const MouseSettingWrite write = changeStageEnabled(mouse, a, b != 0);
        if (write.change != kMouseDone)
            return refused(write.change, "the active stage and the last enabled stage stay on");
        steps = recordStep(write);
    } else if (setting == "dpi-active") {
        steps = recordStep(changeActiveStage(mouse, a));
    } else if (setting == "dpi-colour") {
        const MouseSettingWrite write =
            changeStageColour(mouse, a, static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour));
        if (write.change != kMouseDone)
            return refused(write.change, "the profile has no such stage");
        steps = recordStep(write);
    } else if (setting == "polling") {
        steps = recordStep(changePollingRate(mouse, a));
    } else if (const PointerSetting* pointer = pointerSetting(setting)) {
        // Stored for the profile; nothing goes to the mouse.
        if (const int result = changePointerSetting(mouse, pointer->field, a); result != kMouseDone)
            return refused(result, "the setting was not taken");
        out << setting << ' ' << mousePointerField(mouse.mouseSettings(), pointer->field)
            << " saved in the profile\n";
        return 0;
    }
    const int status = finishSteps(mouse, steps, false, out);
    for (const auto& step : steps)
        if (!step.done && !step.skipped)
            refused(step.result, (std::string("the mouse refused the ") + step.name).c_str());
    return status;
}

int runMouseRecoilSave(std::ostream& out, std::ostream& err) {
    MouseSession session;
    if (int failure = attachMouse(session, "recoil save", err))
        return failure;
    const int result = session.mouse->writeRecoilPatterns();
    const int status = finishSteps(*session.mouse, {{"recoil", result, result == kMouseDone}}, false, out);
    if (status != 0)
        err << "v38ctl recoil save: the mouse did not take the patterns (result " << result << ")\n";
    return status;
}

} // namespace v38::ctl
