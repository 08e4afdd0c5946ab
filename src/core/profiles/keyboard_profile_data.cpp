/*
 * Reads and writes the keyboard's profile groups: the system settings in "SystemStages", and the
 * custom colour groups and the selected group in "CustomLightMode". Each read refreshes a cached
 * copy (system_, customColors_ or customColorGroup_) and returns it. Each write updates the cache
 * first and then changes the group through groupForWriting, so the cache follows the last call of
 * either kind.
 */
#include "core/profiles/keyboard_profile_data.h"

#include "core/profiles/json_fields.h"
#include "core/profiles/profile_fields.h"

namespace v38 {

KeyboardSystemSettings CKeyboardProfiledata::readKeyboardSystemSettings() {
    system_ = readFields(kKeyboardSystemFields, group("SystemStages"));
    return system_;
}

void CKeyboardProfiledata::writeKeyboardSystemSettings(const KeyboardSystemSettings& s) {
    system_ = s;
    writeFields(kKeyboardSystemFields, s, groupForWriting("SystemStages"));
}

// An out-of-range groupIndex or count returns an empty list and leaves the document untouched.
// Reading also repairs the stored group: it goes through groupForWriting, turns a group that is
// not an array into an empty array, and fills each missing or non-object slot with a default
// CustomColor. Reading 4 colours from a group that holds 2 leaves the group holding 4 objects.
std::vector<CustomColor> CKeyboardProfiledata::readCustomColors(int groupIndex, int count) {
    customColors_.clear();
    if (groupIndex < 0 || groupIndex >= kMaxCustomColorGroups || count < 0 || count > kMaxCustomColors)
        return customColors_;
    Json::Value& groups = jsonObjectMember(groupForWriting("CustomLightMode"), "LightColorInfo");
    Json::Value& colors = jsonArrayElement(groups, static_cast<size_t>(groupIndex));
    if (!colors.isArray())
        colors = Json::Value(Json::arrayValue);
    customColors_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Json::Value& item = colors[static_cast<Json::ArrayIndex>(i)];
        CustomColor c;
        if (item.isObject())
            readFields(kCustomColorFields, item, c);
        else
            item = fieldsValue(kCustomColorFields, c);
        customColors_.push_back(c);
    }
    return customColors_;
}

// Colours beyond kMaxCustomColors are dropped from both the cache and the document; only the
// indexes 0 to size-1 of the new list are assigned here.
void CKeyboardProfiledata::writeCustomColors(const std::vector<CustomColor>& colors, int groupIndex) {
    if (groupIndex < 0 || groupIndex >= kMaxCustomColorGroups)
        return;
    customColors_ = colors;
    if (customColors_.size() > static_cast<size_t>(kMaxCustomColors))
        customColors_.resize(static_cast<size_t>(kMaxCustomColors));
    Json::Value& groups = jsonObjectMember(groupForWriting("CustomLightMode"), "LightColorInfo");
    Json::Value& list = jsonMakeArray(jsonArrayElement(groups, static_cast<size_t>(groupIndex)));
    for (size_t i = 0; i < customColors_.size(); ++i)
        list[static_cast<Json::ArrayIndex>(i)] = fieldsValue(kCustomColorFields, customColors_[i]);
}

// A stored index outside 0 to kMaxCustomColorGroups-1 reads as 0, and so does a missing one.
int CKeyboardProfiledata::readCustomColorGroup() {
    int64_t index = jsonInt(jsonMember(group("CustomLightMode"), "CustomLightModeGroupIndex"));
    customColorGroup_ = index >= 0 && index < kMaxCustomColorGroups ? static_cast<int>(index) : 0;
    return customColorGroup_;
}

// The index is written as given. readCustomColorGroup is what maps an out-of-range value back to
// 0.
void CKeyboardProfiledata::writeCustomColorGroup(int index) {
    customColorGroup_ = index;
    jsonObjectMember(groupForWriting("CustomLightMode"), "CustomLightModeGroupIndex") = index;
}

} // namespace v38
