/*
 * Reads and writes the mouse profile's DPI stages, its system and report settings and its
 * correction entries. It keeps a cached copy of each, which a read refreshes and returns. The
 * system record is built from two JSON groups, "SystemStages" and "ReportStages", and is written
 * back to both of them.
 */
#include "core/profiles/mouse_profile_data.h"

#include "core/profiles/json_fields.h"
#include "core/profiles/profile_fields.h"

#include <algorithm>

namespace v38 {

// A missing or non-object group returns the cache unchanged. At most kMaxDpiStages stages are
// read; each one overwrites the cached stage at its index or is appended. Cached stages past the
// stored count are kept, so reading a stored list of 2 after a cached list of 4 returns 4 stages,
// of which only the first 2 are replaced.
std::vector<DpiStage> CMouseProfiledata::readDpiStages() {
    const Json::Value& g = group("DPIStages");
    if (!g.isObject())
        return dpiStages_;
    // The active stage indexes the stage list: keep it inside the stages a mouse can have.
    int64_t active = jsonInt(jsonMember(g, "StageActive"));
    activeDpiStage_ =
        active >= 0 && static_cast<size_t>(active) < kMaxDpiStages ? static_cast<int>(active) : 0;
    const Json::Value& list = jsonMember(g, "StageDPIs");
    size_t count = std::min(jsonArraySize(list), kMaxDpiStages);
    for (size_t i = 0; i < count; ++i) {
        DpiStage s = readFields(kDpiStageFields, jsonElement(list, i));
        if (i < dpiStages_.size())
            dpiStages_[i] = s;
        else
            dpiStages_.push_back(s);
    }
    return dpiStages_;
}

// Stages past kMaxDpiStages are dropped. Each remaining stage is merged into list[i] through
// writeFields, which keeps any other members that element already has.
void CMouseProfiledata::writeDpiStages(const std::vector<DpiStage>& stages) {
    dpiStages_ = stages;
    if (dpiStages_.size() > kMaxDpiStages)
        dpiStages_.resize(kMaxDpiStages);
    Json::Value& list = jsonMakeArray(jsonObjectMember(groupForWriting("DPIStages"), "StageDPIs"));
    for (size_t i = 0; i < dpiStages_.size(); ++i)
        writeFields(kDpiStageFields, dpiStages_[i], list[static_cast<Json::ArrayIndex>(i)]);
}

// The index is written unchecked. readDpiStages maps an index outside 0 to kMaxDpiStages-1 back to
// 0.
void CMouseProfiledata::writeActiveDpiStage(int index) {
    activeDpiStage_ = index;
    jsonObjectMember(groupForWriting("DPIStages"), "StageActive") = index;
}

MouseSystemSettings CMouseProfiledata::readMouseSystemSettings() {
    MouseSystemSettings s = readFields(kMouseSystemFields, group("SystemStages"));
    readFields(kMouseReportFields, group("ReportStages"), s);
    system_ = s;
    return system_;
}

void CMouseProfiledata::writeMouseSystemSettings(const MouseSystemSettings& s) {
    system_ = s;
    writeFields(kMouseSystemFields, s, groupForWriting("SystemStages"));
    writeFields(kMouseReportFields, s, groupForWriting("ReportStages"));
}

// Unlike readDpiStages, this clears the cache first, so the result holds exactly the first
// min(stored count, kMaxCorrections) entries. A missing group gives an empty list.
std::vector<CorrectionEntry> CMouseProfiledata::readCorrections() {
    corrections_.clear();
    const Json::Value& list = group("CorrectInfo");
    size_t count = std::min(jsonArraySize(list), kMaxCorrections);
    for (size_t i = 0; i < count; ++i)
        corrections_.push_back(readFields(kCorrectionFields, jsonElement(list, i)));
    return corrections_;
}

} // namespace v38
