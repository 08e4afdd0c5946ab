#include "core/lighting/default_light_names.h"

#include "core/devices/device_kinds.h"
#include "core/lighting/keyboard_light_names.h"
#include "core/lighting/mouse_light_names.h"
#include "core/profiles/json_file.h"

namespace v38 {

namespace {

Json::Value keyboardDefaultLightNames() {
    Json::Value list(Json::arrayValue);
    for (const LightNameRow& row : kKeyboardLightNames) {
        Json::Value item;
        item["LightName"] = std::string(row.textId);
        item["visible"] = row.visible ? 1 : 0;
        item["value"] = row.code;
        list.append(item);
    }
    return list;
}

Json::Value keyboardAreaLightNames() {
    Json::Value list(Json::arrayValue);
    for (std::string_view name : kKeyboardAreaLightNames) {
        Json::Value item;
        item["LightName"] = std::string(name);
        list.append(item);
    }
    return list;
}

Json::Value mouseDefaultLightNamesJson() {
    Json::Value list(Json::arrayValue);
    for (const DefaultLightName& row : mouseDefaultLightNames()) {
        Json::Value item;
        item["LightName"] = std::string(row.textId);
        item["visible"] = row.visible ? 1 : 0;
        item["value"] = row.code;
        list.append(item);
    }
    return list;
}

Json::Value mouseAreaLightNamesJson() {
    Json::Value list(Json::arrayValue);
    for (const char* name : mouseAreaLightNames()) {
        Json::Value item;
        item["LightName"] = std::string(name);
        list.append(item);
    }
    return list;
}

} // namespace

Json::Value makeDefaultLightNames() {
    Json::Value document(Json::objectValue);
    Json::Value& names = document["DefaultLightName"] = Json::Value(Json::arrayValue);
    Json::Value& areas = document["AreaLightName"] = Json::Value(Json::arrayValue);
    const auto keyboard = static_cast<Json::ArrayIndex>(deviceKind(kKindIndexKeyboard).modelIndex);
    names[keyboard] = keyboardDefaultLightNames();
    areas[keyboard] = keyboardAreaLightNames();
    const auto mouse = static_cast<Json::ArrayIndex>(deviceKind(kKindIndexMouse).modelIndex);
    names[mouse] = mouseDefaultLightNamesJson();
    areas[mouse] = mouseAreaLightNamesJson();
    return document;
}

bool writeDefaultLightNames(const std::string& folder) {
    std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    return writeJsonFile(base + kDefaultLightFileName, makeDefaultLightNames());
}

} // namespace v38
