/*
 * Turns parsed JSON into the light thread's lists: one effect step per "LEDEffectList" entry, and
 * area settings from "LightList", taken from the first "Device" entry when the top-level member is
 * null. Both lists are cut to their caps, so longer arrays lose their tail.
 */
#include "core/lighting/light_lists.h"

#include "core/profiles/json_fields.h"
#include "core/profiles/profile_fields.h"

#include <algorithm>

namespace v38 {

std::vector<LightEffectStep> lightProgrammeFromJson(const Json::Value& document) {
    const Json::Value& list = jsonMember(document, "LEDEffectList");
    const size_t count = std::min(jsonArraySize(list), kMaxEffectSteps);
    std::vector<LightEffectStep> steps;
    steps.reserve(count);
    for (size_t i = 0; i < count; ++i)
        steps.push_back(readFields(kEffectStepFields, jsonElement(list, i)));
    return steps;
}

std::vector<LightSetting> areaListFromJson(const Json::Value& document) {
    const Json::Value* list = &jsonMember(document, "LightList");
    if (list->isNull())
        list = &jsonMember(jsonElement(jsonMember(document, "Device"), 0), "LightList");
    const size_t count = std::min(jsonArraySize(*list), kMaxLightListEntries);
    std::vector<LightSetting> settings(count);
    for (size_t i = 0; i < count; ++i) {
        const Json::Value& item = jsonElement(*list, i);
        // Entries that are not objects keep their slot as constructed and are not marked present,
        // so the entries after them stay at their own positions.
        if (item.isObject()) {
            readFields(kLightListFields, item, settings[i]);
            settings[i].present = 1;
        }
    }
    return settings;
}

} // namespace v38
