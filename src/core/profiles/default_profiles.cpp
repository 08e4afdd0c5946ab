/*
 * Builds the factory profile documents for each device kind in code and writes them as JSON files.
 * Each document is an object whose "Device" array holds one entry. The entry starts from the
 * lighting groups all kinds share, and keyboard, mouse and headset add their own groups. The
 * values come from constexpr records serialised through the field tables in profile_fields. These
 * are the same tables the profile readers use, so generated files read back field for field.
 */
#include "core/profiles/default_profiles.h"

#include "core/profiles/basic_profile_data.h"
#include "core/profiles/default_key_tables.h"
#include "core/profiles/json_file.h"
#include "core/profiles/profile_fields.h"

namespace v38 {

// Twelve ten-band curves. headsetEntry stores them after a flat element 0, so curve n is element n
// of "EQHzValueInfo" (n from 1), matching presetElement in the headset profile.
const std::array<EqBands, kEqPresetCount> kEqPresets = {{
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
}};

namespace {

struct Rgb {
    uint8_t red, green, blue;
};

// The program's accent colour.
constexpr Rgb kAccent{25, 195, 255};

constexpr LightSetting kFactoryLight{.light = 4,
                                     .speed = 2,
                                     .multiColor = 1,
                                     .red = kAccent.red,
                                     .green = kAccent.green,
                                     .blue = kAccent.blue};

constexpr AudioLightSetting kFactoryAudioLight{.fgRed = kAccent.red,
                                               .fgGreen = kAccent.green,
                                               .fgBlue = kAccent.blue,
                                               .sevenColorFlags = 1,
                                               .colorTypeFlags = 1};

constexpr KeyboardSystemSettings kFactoryKeyboardSystem{.repeat = 20, .repeatDelay = 1}; // 500 ms

constexpr MouseSystemSettings kFactoryMouseSystem{
    .doubleClickTime = 500, .mouseSpeed = 10, .pointerPrecision = 1, .wheelScrollLines = 3};

constexpr HeadsetSystemSettings kFactoryHeadsetSystem{
    .magicType = 1, .micInSelect = 1, .micInValue = 80, .micMonitorValue = 50};

template <size_t N>
Json::Value keyList(const std::array<KeyFunction, N>& table) {
    // Assignment and default start equal, so a fresh profile reads as unchanged for every key.
    Json::Value list(Json::arrayValue);
    for (const KeyFunction& f : table) {
        Json::Value key(Json::objectValue);
        key["Assignment"] = f.packed();
        key["DefaultAssignment"] = f.packed();
        list.append(key);
    }
    return list;
}

// A colour wheel position 0-191 as red, green, blue.
Rgb wheel(int position) {
    // Three segments of 64 fade one channel down while the next rises. Example: 100 gives segment
    // 1, step 36 × 4 = 144, so {0, 111, 144}. Positions from 128 up fall to the default branch.
    int segment = position / 64;
    int step = (position % 64) * 4;
    auto up = static_cast<uint8_t>(step);
    auto down = static_cast<uint8_t>(255 - step);
    switch (segment) {
    case 0:
        return {down, up, 0};
    case 1:
        return {0, down, up};
    default:
        return {up, 0, down};
    }
}

// Group 0 in the accent colour, group 1 a rainbow across the positions, group 2 warm white, group 3
// red with the arrow and WASD positions in white.
Rgb customColor(int group, size_t position) {
    switch (group) {
    case 0:
        return kAccent;
    case 1:
        // position is below kKeyPositionCount, so the scaled value stays below 192, inside the
        // wheel's range, and spreads the rainbow over all positions.
        return wheel(static_cast<int>(position * 192 / kKeyPositionCount));
    case 2:
        return {255, 214, 170};
    default:
        // In the fourth group and beyond, the eight listed positions are white and every other
        // position is red.
        switch (position) {
        case 44:
        case 64:
        case 65:
        case 66:
        case 96:
        case 113:
        case 114:
        case 115:
            return {255, 255, 255};
        default:
            return {255, 0, 0};
        }
    }
}

Json::Value customLightMode() {
    Json::Value groups(Json::arrayValue);
    // One array per group, each with one colour per key position and 255 as the fourth field.
    // "CustomLightModeGroupIndex" selects group 0.
    for (int g = 0; g < kDefaultCustomColorGroups; ++g) {
        Json::Value colors(Json::arrayValue);
        for (size_t p = 0; p < kKeyPositionCount; ++p) {
            Rgb c = customColor(g, p);
            colors.append(fieldsValue(kCustomColorFields, CustomColor{c.red, c.green, c.blue, 255}));
        }
        groups.append(colors);
    }
    Json::Value v(Json::objectValue);
    v["LightColorInfo"] = groups;
    v["CustomLightModeGroupIndex"] = 0;
    return v;
}

// The groups every kind carries.
Json::Value lightingEntry() {
    Json::Value e(Json::objectValue);
    e["LightInfo"] = fieldsValue(kLightInfoFields, kFactoryLight);
    // Starts empty. readLightList then returns no entries for a fresh profile.
    e["LightList"] = Json::Value(Json::arrayValue);
    return e;
}

Json::Value keyboardEntry() {
    Json::Value e = lightingEntry();
    e["AudioLightInfo"] = fieldsValue(kAudioLightFields, kFactoryAudioLight);
    e["KeyList"] = keyList(kKeyPositionTable);
    e["SystemStages"] = fieldsValue(kKeyboardSystemFields, kFactoryKeyboardSystem);
    e["CustomLightMode"] = customLightMode();
    return e;
}

Json::Value mouseEntry() {
    Json::Value e = lightingEntry();
    e["KeyList"] = keyList(kMouseButtonTable);
    // Slider steps of 400, 800, 1600, 3200 and 6400 DPI on a scale of 100 DPI per step from 100.
    const DpiStage stages[] = {{1, 0, 3, 3, 255, 0, 0},
                               {1, 0, 7, 7, 0, 255, 0},
                               {1, 0, 15, 15, 0, 0, 255},
                               {1, 0, 31, 31, 255, 255, 0},
                               {1, 0, 63, 63, 255, 0, 255}};
    Json::Value list(Json::arrayValue);
    for (const DpiStage& s : stages)
        list.append(fieldsValue(kDpiStageFields, s));
    Json::Value dpi(Json::objectValue);
    dpi["StageActive"] = 1;
    dpi["StageDPIs"] = list;
    e["DPIStages"] = dpi;
    e["SystemStages"] = fieldsValue(kMouseSystemFields, kFactoryMouseSystem);
    // Report fields are taken from the same mouse system record through their own field table.
    e["ReportStages"] = fieldsValue(kMouseReportFields, kFactoryMouseSystem);
    e["CorrectInfo"] = Json::Value(Json::arrayValue);
    return e;
}

Json::Value mousePadEntry() {
    return lightingEntry();
}

Json::Value bands(const EqBands& values) {
    Json::Value list(Json::arrayValue);
    profile_json::writeBands(list, values);
    return list;
}

Json::Value headsetEntry() {
    Json::Value e = lightingEntry();
    // Only the headset gets "SystemSetStages". The custom curve and name lists start empty, so
    // custom reads create bands on demand.
    e["SystemSetStages"] = fieldsValue(kHeadsetSystemFields, kFactoryHeadsetSystem);
    // Element 0 is never read (type 0 uses preset 1); it holds a flat curve so every element is a curve.
    Json::Value presets(Json::arrayValue);
    presets.append(bands(EqBands{}));
    for (const EqBands& preset : kEqPresets)
        presets.append(bands(preset));
    e["EQHzValueInfo"] = presets;
    e["CustomEQNameInfo"] = Json::Value(Json::arrayValue);
    e["CustomEQHzValueInfo"] = Json::Value(Json::arrayValue);
    return e;
}

} // namespace

std::string defaultProfileFileName(std::string_view kindName) {
    // The extension is exactly ".Json", as given by this function.
    return std::string(kindName) + ".Json";
}

Json::Value makeDefaultProfile(std::string_view kindName) {
    Json::Value entry;
    // Kind names are compared exactly and case-sensitively. An unknown kind yields a null Value
    // rather than an empty document.
    if (kindName == "keyboard")
        entry = keyboardEntry();
    else if (kindName == "mouse")
        entry = mouseEntry();
    else if (kindName == "MousePad")
        entry = mousePadEntry();
    else if (kindName == "HD")
        entry = headsetEntry();
    else
        return Json::Value();
    Json::Value document(Json::objectValue);
    // Appending to the new null member turns it into an array, so the entry lands at element 0,
    // which device index 0 reads.
    document["Device"].append(entry);
    return document;
}

bool writeDefaultProfiles(const std::string& folder) {
    // Adds a separator only when needed: "a" becomes "a/", while "a/" and "" stay as they are.
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    bool ok = true;
    for (std::string_view kind : kDefaultProfileKinds)
        ok = writeJsonFile(base + defaultProfileFileName(kind), makeDefaultProfile(kind)) && ok;
    return ok;
}

} // namespace v38
