/*
 * Adds headset groups to the base profile data: system settings, equaliser preset curves selected
 * by equaliser type, and named custom curves. Everything goes through the base's group accessors
 * on the device entry. Readers take the group for writing because readBands repairs missing bands
 * in place. Reading can therefore grow the in-memory entry, which is persisted only when the
 * profile is saved.
 */
#include "core/profiles/hs6533_profile_data.h"

#include "core/platform/text_utils.h"
#include "core/profiles/json_fields.h"
#include "core/profiles/profile_fields.h"

#include <algorithm>

namespace v38 {

using namespace profile_json;

namespace {

// Element of "EQHzValueInfo" for an equaliser type, or -1 for the custom type.
int presetElement(int eqType) {
    // The custom type is checked first. Example: type 5 maps to element 5, while 0 or anything
    // past kEqPresetCount falls back to element 1.
    if (eqType == kCustomEqType)
        return -1;
    return eqType >= 1 && eqType <= kEqPresetCount ? eqType : 1;
}

bool customIndexInRange(int index) {
    return index >= 0 && index < kMaxCustomEqCurves;
}

std::vector<int32_t> toVector(const EqBands& bands) {
    return {bands.begin(), bands.end()};
}

} // namespace

HeadsetSystemSettings CHs6533Profiledata::readHeadsetSystemSettings() {
    system_ = readFields(kHeadsetSystemFields, group("SystemSetStages"));
    return system_;
}

void CHs6533Profiledata::writeHeadsetSystemSettings(const HeadsetSystemSettings& s) {
    system_ = s;
    writeFields(kHeadsetSystemFields, s, groupForWriting("SystemSetStages"));
}

std::vector<int32_t> CHs6533Profiledata::readEqBands(int eqType) {
    int element = presetElement(eqType);
    if (element < 0)
        return {};
    // The group and element are created if absent, so a read on a fresh entry yields kEqBandCount
    // zeros.
    Json::Value& presets = groupForWriting("EQHzValueInfo");
    return toVector(readBands(jsonArrayElement(presets, static_cast<size_t>(element))));
}

void CHs6533Profiledata::writeEqBands(int eqType, const EqBands& values) {
    int element = presetElement(eqType);
    if (element < 0)
        return;
    writeBands(jsonArrayElement(groupForWriting("EQHzValueInfo"), static_cast<size_t>(element)), values);
}

std::vector<std::string> CHs6533Profiledata::readCustomEqNames() {
    std::vector<std::string> names;
    const Json::Value& list = group("CustomEQNameInfo");
    // Only the first kMaxCustomEqCurves names are read. An item without "Name" still takes its
    // slot.
    size_t count = std::min(jsonArraySize(list), static_cast<size_t>(kMaxCustomEqCurves));
    for (size_t i = 0; i < count; ++i)
        names.push_back(jsonText(jsonMember(jsonElement(list, i), "Name")));
    return names;
}

void CHs6533Profiledata::writeCustomEqNames(const std::vector<std::string>& names) {
    Json::Value list(Json::arrayValue);
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kMaxCustomEqCurves); ++i) {
        Json::Value item(Json::objectValue);
        item["Name"] = sanitizeUtf8(names[i]);
        list.append(item);
    }
    // The whole list is replaced, so names past the new count are dropped.
    groupForWriting("CustomEQNameInfo") = list;
}

std::vector<int32_t> CHs6533Profiledata::readCustomEqBands(int customIndex) {
    if (!customIndexInRange(customIndex))
        return {};
    // Like the preset read, this can create the custom list and pad it up to customIndex.
    Json::Value& curves = groupForWriting("CustomEQHzValueInfo");
    return toVector(readBands(jsonArrayElement(curves, static_cast<size_t>(customIndex))));
}

void CHs6533Profiledata::writeCustomEqBands(int customIndex, const EqBands& values) {
    if (!customIndexInRange(customIndex))
        return;
    writeBands(jsonArrayElement(groupForWriting("CustomEQHzValueInfo"), static_cast<size_t>(customIndex)),
               values);
}

std::vector<int32_t> CHs6533Profiledata::readWorkingEqBands() {
    // Element 0 of the preset list serves as the working curve, separate from the presets at 1 and
    // up.
    return toVector(readBands(jsonArrayElement(groupForWriting("EQHzValueInfo"), 0)));
}

void CHs6533Profiledata::writeWorkingEqBands(const EqBands& values) {
    writeBands(jsonArrayElement(groupForWriting("EQHzValueInfo"), 0), values);
}

void CHs6533Profiledata::writeCustomEqCurves(const std::vector<std::string>& names,
                                             const std::vector<EqBands>& curves) {
    // Example: 3 names and 5 curves store 3 of each, keeping names and curves paired by index.
    // Both lists are replaced whole, so earlier custom curves beyond the count are removed.
    const size_t count = std::min({names.size(), curves.size(), static_cast<size_t>(kMaxCustomEqCurves)});
    writeCustomEqNames(
        std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)));
    Json::Value list(Json::arrayValue);
    for (size_t i = 0; i < count; ++i) {
        Json::Value bands(Json::arrayValue);
        writeBands(bands, curves[i]);
        list.append(bands);
    }
    groupForWriting("CustomEQHzValueInfo") = list;
}

} // namespace v38
