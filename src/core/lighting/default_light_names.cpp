/*
 * Generates default_light.json from the keyboard and mouse light name tables, and reads one
 * model's effect codes back from it. makeDefaultLightNames puts each family's lists at the array
 * index equal to its model index from deviceKind. Indexing past an array's end fills the gap with
 * nulls. readShippedEffectCodes walks the same layout and accepts a model's list only when every
 * entry is usable.
 */
#include "core/lighting/default_light_names.h"

#include "core/devices/device_kinds.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/lighting/mouse_light_names.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/json_file.h"

namespace v38 {

namespace {

// One "DefaultLightName" list from a family's rows (text id, visible, code).
template <class Rows>
Json::Value lightNameList(const Rows& rows) {
    // Each row becomes one object holding its text id, a visible flag of 1 or 0, and its effect
    // code; row order becomes the order of the codes.
    Json::Value list(Json::arrayValue);
    for (const auto& row : rows) {
        Json::Value item;
        item["LightName"] = std::string(row.textId);
        item["visible"] = row.visible ? 1 : 0;
        item["value"] = row.code;
        list.append(item);
    }
    return list;
}

// One "AreaLightName" list from a family's names.
template <class Names>
Json::Value areaNameList(const Names& names) {
    Json::Value list(Json::arrayValue);
    for (const auto& name : names) {
        Json::Value item;
        item["LightName"] = std::string(name);
        list.append(item);
    }
    return list;
}

} // namespace

Json::Value makeDefaultLightNames() {
    Json::Value document(Json::objectValue);
    // Assignment returns a reference to the member, so names and areas write straight into the
    // document.
    Json::Value& names = document["DefaultLightName"] = Json::Value(Json::arrayValue);
    Json::Value& areas = document["AreaLightName"] = Json::Value(Json::arrayValue);
    // The model index selects the array slot, so the keyboard and mouse lists sit where the device
    // list looks for them.
    const auto keyboard = static_cast<Json::ArrayIndex>(deviceKind(kKindIndexKeyboard).modelIndex);
    names[keyboard] = lightNameList(kKeyboardLightNames);
    areas[keyboard] = areaNameList(kKeyboardAreaLightNames);
    const auto mouse = static_cast<Json::ArrayIndex>(deviceKind(kKindIndexMouse).modelIndex);
    names[mouse] = lightNameList(mouseDefaultLightNames());
    areas[mouse] = areaNameList(mouseAreaLightNames());
    return document;
}

bool writeDefaultLightNames(const std::string& folder) {
    // Adds a "/" unless the folder is empty or already ends with one; an empty folder leaves just
    // the file name.
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    return writeJsonFile(base + kDefaultLightFileName, makeDefaultLightNames());
}

std::vector<uint8_t> readShippedEffectCodes(const std::string& folder, int modelIndex) {
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    Json::Value names;
    // A negative index is rejected before the cast to an unsigned array index.
    if (modelIndex < 0 || loadJsonFile(base + kDefaultLightFileName, names) != JsonFileStatus::Parsed)
        return {};
    const Json::Value& models = jsonMember(names, "DefaultLightName");
    const auto index = static_cast<Json::ArrayIndex>(modelIndex);
    if (!models.isArray() || index >= models.size())
        return {};
    const Json::Value& model = models[index];
    // An empty list, or one longer than 256 entries, is refused.
    if (!model.isArray() || model.empty() || model.size() > 256)
        return {};
    std::vector<uint8_t> codes;
    for (const Json::Value& item : model) {
        const Json::Value& value = jsonMember(item, "value");
        // One unusable value rejects the whole list rather than leaving a gap.
        if (!value.isIntegral() || value.asInt64() < 0 || value.asInt64() > 255)
            return {};
        codes.push_back(static_cast<uint8_t>(value.asInt()));
    }
    return codes;
}

} // namespace v38
