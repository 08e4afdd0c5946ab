/*
 * Builds the table of setting operations, one row per kind and name, each with its argument ranges
 * and step function, and the lookup and checks that run them. runOperation finds the row for the
 * device's kind, checks every value against its argument before any step runs, then calls the
 * row's step, which records each device write in the outcome. The light rows share argument
 * indexes, so applyLightValues works for every kind. Key and macro writes go through
 * keysAndMacrosSteps, which writes macros before keys and always leaves two steps that
 * keysAndMacrosWritten reads back by position.
 */
#include "core/operations/operation_table.h"

#include "core/devices/device_abilities.h"
#include "core/devices/headset/eq_curve_store.h"
#include "core/devices/headset/headset_operations.h"
#include "core/devices/key_macro_write.h"
#include "core/devices/keyboard/keyboard_key_image.h"
#include "core/devices/keyboard/keyboard_operations.h"
#include "core/devices/light_setting_change.h"
#include "core/devices/mouse/mouse_mode_record.h"
#include "core/devices/mouse/mouse_operations.h"
#include "core/devices/zelvix_usb_device.h"
#include "core/keys/key_assignment.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/profiles/default_key_tables.h"
#include "core/protocol/device_link.h"

namespace v38 {
namespace {

using T = ArgumentType;
// The largest 0xRRGGBB value, reused as the upper bound for colours, key codes and the mouse DPI.
constexpr int64_t kRgb = 0xFFFFFF;

// These shared light arguments are all optional, so a panel can send one slider and leave the
// profile's other light fields as they are.
constexpr OperationArgument kBrightness{"light", T::Number, 0, kLightLevelMax, true};
constexpr OperationArgument kSpeed{"speed", T::Number, 0, kLightLevelMax, true};
constexpr OperationArgument kDirection{"fx", T::Number, 0, 255, true};
constexpr OperationArgument kMulticolour{"multi", T::Number, 0, 1, true};
constexpr OperationArgument kColour{"rgb", T::Colour, 0, kRgb, true};
constexpr OperationArgument kKeepHold{"keep-hold", T::Number, 0, 1, true};

// The effect is optional for the panels (a slider keeps the effect shown); v38ctl asks for it.
constexpr OperationArgument kLightArguments[] = {
    {"effect", T::Number, 0, 255, true}, kBrightness, kSpeed, kDirection, kMulticolour, kColour, kKeepHold,
};
// Holds the first seven light arguments in LightArgument order, then the five music-effect values
// at kLightAudioMode..kLightAudioEdit, twelve in all, which fills kMaxOperationArguments. The
// effect's top is the keyboard's effect count minus one.
constexpr OperationArgument kKeyboardLightArguments[] = {
    {"effect", T::Number, 0, static_cast<int64_t>(kKeyboardEffectCount) - 1, true},
    kBrightness,
    kSpeed,
    kDirection,
    kMulticolour,
    kColour,
    kKeepHold,
    {"audio-mode", T::Number, 0, 6, true},
    {"audio-bg", T::Colour, 0, kRgb, true},
    {"audio-fg", T::Colour, 0, kRgb, true},
    {"audio-multi", T::Number, 0, 1, true},
    {"audio-edit", T::Number, 0, 1, true},
};

// The key position stops below kAssignableKeyPositions, while colours use kKeyPositionCount.
// key-default takes only the position, through std::span(kKeyboardKey, 1).
constexpr OperationArgument kKeyboardKey[] = {
    {"position", T::Number, 0, static_cast<int64_t>(kAssignableKeyPositions) - 1},
    {"code", T::KeyCode, 0, kRgb},
};
constexpr OperationArgument kKeyboardColour[] = {
    {"position", T::Number, 0, static_cast<int64_t>(kKeyPositionCount) - 1},
    {"rgb", T::Colour, 0, kRgb},
};
// A single 0 or 1 value, shared by the headset's mic, monitor and magic switches.
constexpr OperationArgument kFlag[] = {{"value", T::Number, 0, 1}};

// Each field gets its own array instance, so each keyboard system setting's upper bound comes from
// keyboardSystemFieldMaximum at compile time.
template <KeyboardSystemField Field>
constexpr OperationArgument kKeyboardSystem[] = {{"value", T::Number, 0, keyboardSystemFieldMaximum(Field)}};
constexpr OperationArgument kCustomSet[] = {{"set", T::Number, 0, 4}};
constexpr OperationArgument kSideLight[] = {{"mode", T::Number, 0, 3}};

constexpr OperationArgument kMouseKey[] = {
    {"button", T::Number, 0, static_cast<int64_t>(kMouseButtonCount) - 1},
    {"code", T::KeyCode, 0, kRgb},
};
// Shared by all four DPI rows, so each takes the stage as argument 0, from 0 to kMouseStageCount -
// 1.
constexpr OperationArgument kStage{"stage", T::Number, 0, kMouseStageCount - 1};
// The mouse narrows the DPI to its own range when it runs.
constexpr OperationArgument kMouseDpi[] = {kStage, {"dpi", T::Number, 0, kRgb}};
constexpr OperationArgument kMouseStageEnable[] = {kStage, {"on", T::Number, 0, 1}};
constexpr OperationArgument kMouseStageOnly[] = {kStage};
constexpr OperationArgument kMouseStageColour[] = {kStage, {"rgb", T::Colour, 0, kRgb}};
// The rate is an index into the mouse's polling rates, not a rate in hertz.
constexpr OperationArgument kMousePolling[] = {{"rate", T::Number, 0, kMousePollingRates - 1}};
template <MousePointerField Field>
constexpr OperationArgument kPointer[] = {
    {"value", T::Number, mousePointerFieldRange(Field).low, mousePointerFieldRange(Field).high}};

// The preset counts from 1, while curves and bands count from 0.
constexpr OperationArgument kEqPreset[] = {{"preset", T::Number, 1, kEqPresetCount}};
constexpr OperationArgument kEqCurve[] = {{"curve", T::Number, 0, kMaxCustomEqCurves - 1}};
constexpr OperationArgument kEqBand[] = {{"band", T::Number, 0, 9},
                                         {"value", T::Number, kEqBandMin, kEqBandMax}};
// Empty: the bands into the selected curve.
constexpr OperationArgument kEqName[] = {{"name", T::Text, 0, static_cast<int64_t>(kMaxEqCurveNameLength)}};
constexpr OperationArgument kVolume[] = {{"volume", T::Number, 0, kHeadsetVolumeMax}};
constexpr OperationArgument kVoice[] = {{"type", T::Number, kMagicVoiceFirst, kMagicVoiceLast}};

} // namespace

// Reads back the two steps keysAndMacrosSteps pushes: step 0 carries the macro result, step 1 the
// key result and whether it was skipped. Any other step count leaves those fields as the default
// KeysAndMacrosWrite gives them.
KeysAndMacrosWrite keysAndMacrosWritten(const OperationOutcome& outcome) {
    KeysAndMacrosWrite written;
    // Only a positive refusal is taken as the capacity. Zero or a negative code reads as 0.
    written.capacity = outcome.refusal > 0 ? static_cast<size_t>(outcome.refusal) : 0;
    if (outcome.steps.size() == 2) {
        written.macros = outcome.steps[0].result;
        written.keysWritten = !outcome.steps[1].skipped;
        written.keys = outcome.steps[1].result;
    }
    return written;
}

void applyLightValues(const OperationValues& v, LightSetting& light) {
    // A value that was not given leaves its field alone. A given one is cast to uint8_t.
    auto byte = [&v](size_t i, uint8_t& field) {
        if (v.given(i))
            field = static_cast<uint8_t>(v.at(i));
    };
    byte(kLightEffect, light.selectItem);
    byte(kLightBrightness, light.light);
    byte(kLightSpeed, light.speed);
    byte(kLightDirection, light.fx);
    byte(kLightMulticolour, light.multiColor);
    if (v.given(kLightColour)) {
        const auto rgb = static_cast<uint32_t>(v.at(kLightColour));
        // The colour is split into its three bytes; for example, 0x12AB34 gives red 0x12, green
        // 0xAB and blue 0x34.
        light.red = static_cast<uint8_t>(rgb >> 16), light.green = static_cast<uint8_t>(rgb >> 8),
        light.blue = static_cast<uint8_t>(rgb);
    }
}

namespace {

// The lighting panel's change: LightInfo (and the music effect's AudioLightInfo) into the profile,
// saved, the engine given it, then the mode record.
int lightStep(CZelvixUSBDevice& device, const OperationValues& v, OperationOutcome& outcome) {
    if (!hasLightSetting(device))
        return kNoLighting;
    // The audio record changes only when at least one of the five music values is given. LightInfo
    // changes in every case.
    bool audio = false;
    for (size_t i = kLightAudioMode; i <= kLightAudioEdit; ++i)
        audio = audio || v.given(i);
    if (audio)
        changeAudioLightSetting(device, [&v](AudioLightSetting& stored) {
            auto colour = [&v](size_t i, uint8_t& red, uint8_t& green, uint8_t& blue) {
                if (!v.given(i))
                    return;
                const auto rgb = static_cast<uint32_t>(v.at(i));
                red = static_cast<uint8_t>(rgb >> 16), green = static_cast<uint8_t>(rgb >> 8),
                blue = static_cast<uint8_t>(rgb);
            };
            if (v.given(kLightAudioMode))
                stored.audioMode = static_cast<uint8_t>(v.at(kLightAudioMode));
            colour(kLightAudioBackground, stored.bkRed, stored.bkGreen, stored.bkBlue);
            colour(kLightAudioForeground, stored.fgRed, stored.fgGreen, stored.fgBlue);
            if (v.given(kLightAudioMulticolour))
                stored.sevenColorFlags = static_cast<uint8_t>(v.at(kLightAudioMulticolour));
            if (v.given(kLightAudioEdit))
                stored.colorTypeFlags = static_cast<uint8_t>(v.at(kLightAudioEdit));
        });
    // keep-hold reads as 0 through at() when it is left out, so the flag passed is true unless
    // keep-hold was given as 1.
    const int result = changeLightSetting(
        device, [&v](LightSetting& light) { applyLightValues(v, light); }, v.at(kLightKeepHold) == 0);
    outcome.steps.push_back({"mode-record", result, result == kLinkOk});
    if (result == kLinkOk)
        return kOperationDone;
    // A keyboard reports its own record refusal. Every other kind repeats the link result.
    outcome.refusal = device.kindIndex() == kKindIndexKeyboard ? keyboardRecordRefusal(device) : result;
    return result;
}

// The keyboard's side light: the lighting record with the hold kept.
int sideLightStep(CZelvixUSBDevice& device, const OperationValues& v, OperationOutcome& outcome) {
    // Passes false as the last argument, the same as a light change with keep-hold 1.
    const int result = changeLightSetting(
        device, [&v](LightSetting& light) { light.zzccLedMode = static_cast<uint8_t>(v.at(0)); }, false);
    outcome.steps.push_back({"mode-record", result, result == kLinkOk});
    // refusal is set even on success, where it holds kLinkOk.
    outcome.refusal = result;
    return result == kLinkOk ? kOperationDone : result;
}

// The macros the keys use, then the key table only when they reached the device, then the profile
// saved; keys names the key table's step.
int keysAndMacrosSteps(CZelvixUSBDevice& device, const char* keys, OperationOutcome& outcome) {
    // writeKeysAndMacros does both writes. The two pushes below record them as separate steps.
    const KeysAndMacrosWrite written = writeKeysAndMacros(device);
    // For the macros, 0 counts as success, while the key step compares with kLinkOk.
    outcome.steps.push_back({"macros", written.macros, written.macros == 0});
    if (!written.keysWritten) {
        // The skipped key step is still pushed, so the outcome always holds two steps. If the
        // macros succeeded (0) but no key write followed, the result is kLinkFailed; otherwise the
        // macro code is returned.
        outcome.steps.push_back({keys, 0, false, true});
        return written.macros == 0 ? kLinkFailed : written.macros;
    }
    outcome.steps.push_back({keys, written.keys, written.keys == kLinkOk});
    return written.keys == kLinkOk ? kOperationDone : written.keys;
}

// The macro panel's and "macro KIND write"; the refusal is the macro memory's size.
int macroWriteStep(CZelvixUSBDevice& device, const OperationValues&, OperationOutcome& outcome) {
    // A device without MacroAbility leaves refusal at 0, so keysAndMacrosWritten reports a
    // capacity of 0.
    if (MacroAbility* macros = abilityOf<MacroAbility>(&device))
        outcome.refusal = macros->macroCapacity();
    return keysAndMacrosSteps(device, "keys", outcome);
}

// The key panel's write of the key list it edited.
int keyWriteStep(CZelvixUSBDevice& device, const OperationValues&, OperationOutcome& outcome) {
    if (!abilityOf<KeyTableAbility>(&device))
        return kOperationWrongDevice;
    // The mouse names its key step key-table and the keyboard names it keys. These names appear in
    // the outcome's step list.
    return keysAndMacrosSteps(device, device.kindIndex() == kKindIndexMouse ? "key-table" : "keys", outcome);
}

// The profile panel's choice: the selected profile reloaded and written whole.
int profileApplyStep(CZelvixUSBDevice& device, const OperationValues&, OperationOutcome& outcome) {
    ProfileAbility* profile = abilityOf<ProfileAbility>(&device);
    if (!profile)
        return kOperationWrongDevice;
    // The profile ability's steps replace the outcome's step list whole.
    outcome.steps = profile->applySelectedProfile();
    const ProfileApplyStep* failed = firstFailedStep(outcome.steps);
    // A failed step whose result still reads kOperationDone is reported as kLinkFailed, so the
    // operation never returns done when a step failed.
    return failed ? (failed->result == kOperationDone ? kLinkFailed : failed->result) : kOperationDone;
}

template <KeyboardSystemField Field>
int keyboardSystem(CZelvixUSBDevice& device, const OperationValues& v, OperationOutcome& outcome) {
    return keyboardSystemStep(device, Field, static_cast<int>(v.at(0)), outcome);
}

template <MousePointerField Field>
int mousePointer(CZelvixUSBDevice& device, const OperationValues& v, OperationOutcome& outcome) {
    return mousePointerStep(device, Field, static_cast<int>(v.at(0)), outcome);
}

// A keyboard system setting's entry: its range is the family's.
template <KeyboardSystemField Field>
constexpr SettingOperation keyboardSystemEntry(const char* name) {
    // The argument array and the step are built from the same Field, so a row's range and its
    // setting always refer to the same field.
    return {name, kKindIndexKeyboard, kKeyboardSystem<Field>, keyboardSystem<Field>};
}

// A desktop pointer setting's entry: its range is the family's.
template <MousePointerField Field>
constexpr SettingOperation mousePointerEntry(const char* name) {
    return {name, kKindIndexMouse, kPointer<Field>, mousePointer<Field>};
}

// These one-letter aliases keep each table row on one line.
constexpr DeviceKindIndex K = kKindIndexKeyboard, M = kKindIndexMouse, P = kKindIndexMousePad,
                          H = kKindIndexHeadset;
// Marks entries that take no arguments. runOperation's check loop does nothing for them.
constexpr std::span<const OperationArgument> kNone{};

// Names repeat across kinds ("light", "profile-apply", "macro-write"), and findOperation tells
// them apart by kind. If a name appeared twice within one kind, only its first row could ever run.
const SettingOperation kOperations[] = {
    {"light", K, kKeyboardLightArguments, lightStep},
    {"key", K, kKeyboardKey, keyboardKeyStep},
    {"key-default", K, std::span(kKeyboardKey, 1), keyboardKeyDefaultStep},
    {"colour", K, kKeyboardColour, keyboardColourStep},
    keyboardSystemEntry<KeyboardSystemField::PollingRate>("polling"),
    keyboardSystemEntry<KeyboardSystemField::WinLock>("winlock"),
    keyboardSystemEntry<KeyboardSystemField::WFlag>("wflag"),
    keyboardSystemEntry<KeyboardSystemField::Key6>("6key"),
    keyboardSystemEntry<KeyboardSystemField::Repeat>("repeat"),
    keyboardSystemEntry<KeyboardSystemField::RepeatDelay>("repeat-delay"),
    {"custom-set", K, kCustomSet, keyboardCustomSetStep},
    {"side-light", K, kSideLight, sideLightStep},
    {"macro-write", K, kNone, macroWriteStep},
    {"key-write", K, kNone, keyWriteStep},
    {"profile-apply", K, kNone, profileApplyStep},

    {"light", M, kLightArguments, lightStep},
    {"key", M, kMouseKey, mouseKeyStep},
    {"key-default", M, std::span(kMouseKey, 1), mouseKeyDefaultStep},
    {"dpi", M, kMouseDpi, mouseDpiStep},
    {"dpi-enable", M, kMouseStageEnable, mouseStageEnableStep},
    {"dpi-active", M, kMouseStageOnly, mouseActiveStageStep},
    {"dpi-colour", M, kMouseStageColour, mouseStageColourStep},
    {"polling", M, kMousePolling, mousePollingStep},
    mousePointerEntry<MousePointerField::Speed>("pointer-speed"),
    mousePointerEntry<MousePointerField::Precision>("pointer-precision"),
    mousePointerEntry<MousePointerField::ScrollLines>("scroll-lines"),
    mousePointerEntry<MousePointerField::ScrollPage>("scroll-page"),
    mousePointerEntry<MousePointerField::DoubleClick>("double-click"),
    {"recoil-save", M, kNone, mouseRecoilSaveStep},
    {"macro-write", M, kNone, macroWriteStep},
    {"key-write", M, kNone, keyWriteStep},
    {"profile-apply", M, kNone, profileApplyStep},

    {"light", P, kLightArguments, lightStep},
    {"profile-apply", P, kNone, profileApplyStep},

    {"light", H, kLightArguments, lightStep},
    {"profile-apply", H, kNone, profileApplyStep},
    {"eq", H, kEqPreset, headsetEqualiserStep},
    {"eq-custom", H, kEqCurve, headsetCustomEqualiserStep},
    {"eq-band", H, kEqBand, headsetBandStep},
    {"eq-save", H, kEqName, headsetSaveCurveStep},
    {"eq-delete", H, kEqCurve, headsetDeleteCurveStep},
    {"mic", H, kFlag, headsetMicStep},
    {"mic-volume", H, kVolume, headsetMicVolumeStep},
    {"monitor", H, kFlag, headsetMonitorStep},
    {"monitor-volume", H, kVolume, headsetMonitorVolumeStep},
    {"magic", H, kFlag, headsetMagicStep},
    {"magic-type", H, kVoice, headsetMagicTypeStep},
};

} // namespace

std::span<const SettingOperation> operationTable() {
    return kOperations;
}

// A linear scan in table order. It returns the first row matching both kind and name, or null.
const SettingOperation* findOperation(DeviceKindIndex kind, std::string_view name) {
    for (const SettingOperation& operation : kOperations)
        if (operation.kind == kind && name == operation.name)
            return &operation;
    return nullptr;
}

// Position in the arguments span, which is also the index into OperationValues.
int argumentIndex(const SettingOperation& operation, std::string_view name) {
    for (size_t i = 0; i < operation.arguments.size(); ++i)
        if (name == operation.arguments[i].name)
            return static_cast<int>(i);
    return -1;
}

// Inclusive at both ends: for kFlag, 0 and 1 pass and 2 fails.
bool argumentAccepts(const OperationArgument& argument, int64_t value) {
    return value >= argument.low && value <= argument.high;
}

DeviceKindIndex operationKindOf(const CZelvixUSBDevice& device) {
    // The headset's object has no kind row of its own; its identity names it.
    return device.kindIndex() != kKindIndexNone ? device.kindIndex()
                                                : kindIndexOfKindCode(device.deviceKindCode());
}

int runOperation(CZelvixUSBDevice& device, std::string_view name, const OperationValues& values,
                 OperationOutcome& outcome) {
    // The outcome is reset first, so steps, refusal and note from an earlier call never carry into
    // this one.
    outcome = {};
    const SettingOperation* operation = findOperation(operationKindOf(device), name);
    if (!operation)
        return outcome.result = kOperationUnknown;
    // A Text argument is checked by the byte length of values.text, whatever that index holds. A
    // missing non-text value passes only when the argument is optional, and a given one must lie
    // in its range. The first failure returns before any step runs.
    for (size_t i = 0; i < operation->arguments.size(); ++i) {
        const OperationArgument& argument = operation->arguments[i];
        const bool fits = argument.type == ArgumentType::Text
                              ? argumentAccepts(argument, static_cast<int64_t>(values.text.size()))
                          : !values.given(i) ? argument.optional
                                             : argumentAccepts(argument, values.at(i));
        if (!fits)
            return outcome.result = kOperationBadArgument;
    }
    // The step's return becomes outcome.result as well as the return value.
    return outcome.result = operation->run(device, values, outcome);
}

} // namespace v38
