// The key of every field of a profile's JSON groups, one table per group. The profile readers, the
// writers and the factory profiles all go through these tables. Keys are kept exactly as the stored
// files spell them, misspellings included.
#pragma once

#include "core/profiles/json_field_table.h"
#include "core/profiles/profile_records.h"

namespace v38 {

// "LightInfo".
inline constexpr std::array kLightInfoFields{
    field("SelectItem", &LightSetting::selectItem),
    field("Light", &LightSetting::light),
    field("Speed", &LightSetting::speed),
    field("Fx", &LightSetting::fx),
    flagField("MultiColor", &LightSetting::multiColor),
    field("Red", &LightSetting::red),
    field("Green", &LightSetting::green),
    field("Blue", &LightSetting::blue),
    field("ZZCCLedMode", &LightSetting::zzccLedMode),
    field("CustomGroup", &LightSetting::customGroup),
    field("OldLedmode", &LightSetting::oldLedMode),
};

// One element of "LightList".
inline constexpr std::array kLightListFields{
    field("LEDREGMode", &LightSetting::selectItem),
    field("LEDBrightness", &LightSetting::light),
    field("LEDSpeed", &LightSetting::speed),
    flagField("LEDDirection", &LightSetting::fx),
    flagField("LEDMultiColor", &LightSetting::multiColor),
    field("red", &LightSetting::red),
    field("green", &LightSetting::green),
    field("blue", &LightSetting::blue),
};

// "AudioLightInfo".
inline constexpr std::array kAudioLightFields{
    field("AudioMode", &AudioLightSetting::audioMode),
    field("BkColorR", &AudioLightSetting::bkRed),
    field("BkColorG", &AudioLightSetting::bkGreen),
    field("BkColorB", &AudioLightSetting::bkBlue),
    field("FgColorR", &AudioLightSetting::fgRed),
    field("FgColorG", &AudioLightSetting::fgGreen),
    field("FgColorB", &AudioLightSetting::fgBlue),
    flagField("7ColorFlags", &AudioLightSetting::sevenColorFlags),
    flagField("ColorTypeFlags", &AudioLightSetting::colorTypeFlags),
};

// One element of a custom lighting effect file's "LEDEffectList".
inline constexpr std::array kEffectStepFields{
    field("LEDREGMode", &LightEffectStep::mode),
    field("LEDBrightness", &LightEffectStep::brightness),
    field("LEDSpeed", &LightEffectStep::speed),
    field("LEDDirection", &LightEffectStep::direction),
    field("LEDMultiColor", &LightEffectStep::multiColor),
    field("red", &LightEffectStep::red),
    field("green", &LightEffectStep::green),
    field("blue", &LightEffectStep::blue),
    field("Time", &LightEffectStep::time),
    field("Cyle", &LightEffectStep::cycle),
};

// The keyboard's "SystemStages".
inline constexpr std::array kKeyboardSystemFields{
    field("Repeat", &KeyboardSystemSettings::repeat),
    field("RepeatDelay", &KeyboardSystemSettings::repeatDelay),
    field("Key6Flag", &KeyboardSystemSettings::key6Flag),
    field("PollingRate", &KeyboardSystemSettings::pollingRate),
    field("WFlag", &KeyboardSystemSettings::wFlag),
    field("WinFlag", &KeyboardSystemSettings::winFlag),
};

// One colour of "CustomLightMode"."LightColorInfo"[group].
inline constexpr std::array kCustomColorFields{
    field("Red", &CustomColor::red),
    field("Green", &CustomColor::green),
    field("Blue", &CustomColor::blue),
    field("Alpha", &CustomColor::alpha),
};

// One stage of "DPIStages"."StageDPIs".
inline constexpr std::array kDpiStageFields{
    field("StageActive", &DpiStage::active), field("StageXY", &DpiStage::xy),
    field("StageDPIX", &DpiStage::dpiX),     field("StageDPIY", &DpiStage::dpiY),
    field("StageColorR", &DpiStage::red),    field("StageColorG", &DpiStage::green),
    field("StageColorB", &DpiStage::blue),
};

// The mouse's "SystemStages".
inline constexpr std::array kMouseSystemFields{
    field("DoubleClickTime", &MouseSystemSettings::doubleClickTime),
    field("MouseSpeed", &MouseSystemSettings::mouseSpeed),
    field("PointerPrecision", &MouseSystemSettings::pointerPrecision),
    field("ScorllPage", &MouseSystemSettings::scrollPage),
    field("WheelScorlllinse", &MouseSystemSettings::wheelScrollLines),
};

// The mouse's "ReportStages", kept in the same record as its system settings.
inline constexpr std::array kMouseReportFields{
    field("StageActive", &MouseSystemSettings::reportStage),
};

// One entry of the mouse's "CorrectInfo".
inline constexpr std::array kCorrectionFields{
    field("CorrectPixThresh", &CorrectionEntry::pixThresh),
    field("CorrectMinSq", &CorrectionEntry::minSq),
    field("CorrectSelect", &CorrectionEntry::select),
    field("CorrectName", &CorrectionEntry::name),
};

// The headset's "SystemSetStages". An equaliser type or custom curve index out of range reads as 0.
inline constexpr std::array kHeadsetSystemFields{
    field("MagicEnable", &HeadsetSystemSettings::magicEnable),
    field("MagicType", &HeadsetSystemSettings::magicType),
    rangedField("EqType", &HeadsetSystemSettings::eqType, 0, kCustomEqType),
    rangedField("CustomEqSeletIndex", &HeadsetSystemSettings::customEqSelectIndex, 0, kMaxCustomEqCurves - 1),
    field("MicInSelect", &HeadsetSystemSettings::micInSelect),
    field("MicInValue", &HeadsetSystemSettings::micInValue),
    field("MicMoniterSelect", &HeadsetSystemSettings::micMonitorSelect),
    field("MicMoniterValue", &HeadsetSystemSettings::micMonitorValue),
};

} // namespace v38
