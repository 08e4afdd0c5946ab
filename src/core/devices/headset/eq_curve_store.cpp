/*
 * Keeps the headset's named custom equaliser curves in memory. load reads them from the profile,
 * keeping at most kMaxCustomEqCurves and clamping each band, and store writes the whole list back
 * in one call. add, replaceBands and remove edit the list between the two. Names are matched
 * without regard to case, and every stored band stays within kEqBandMin to kEqBandMax.
 */
#include "core/devices/headset/eq_curve_store.h"

#include "core/platform/text_utils.h"
#include "core/profiles/default_profiles.h"

#include <algorithm>

namespace v38 {

EqBands clampedBands(const std::vector<int32_t>& values) {
    // Bands past the end of values stay zero and extra values are ignored, so three values fill
    // bands 0 to 2.
    EqBands bands{};
    for (size_t b = 0; b < bands.size() && b < values.size(); ++b)
        bands[b] = std::clamp(values[b], kEqBandMin, kEqBandMax);
    return bands;
}

EqBands presetBands(int type) {
    // Types outside 1 to kEqPresetCount fall back to the first preset, so type 0 yields
    // kEqPresets[0].
    const int preset = type >= 1 && type <= kEqPresetCount ? type : 1;
    return kEqPresets[static_cast<size_t>(preset - 1)];
}

void EqCurveStore::load(CHs6533Profiledata& profile) {
    curves_.clear();
    const std::vector<std::string> names = profile.readCustomEqNames();
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kMaxCustomEqCurves); ++i) {
        const std::vector<int32_t> bands = profile.readCustomEqBands(static_cast<int>(i));
        curves_.push_back({names[i], clampedBands(bands)});
    }
}

void EqCurveStore::store(CHs6533Profiledata& profile) const {
    std::vector<std::string> names;
    std::vector<EqBands> bands;
    for (const EqCurve& curve : curves_) {
        names.push_back(curve.name);
        bands.push_back(curve.bands);
    }
    profile.writeCustomEqCurves(names, bands);
}

std::vector<std::string> EqCurveStore::names() const {
    std::vector<std::string> names;
    for (const EqCurve& curve : curves_)
        names.push_back(curve.name);
    return names;
}

int EqCurveStore::find(const std::string& name) const {
    for (size_t i = 0; i < curves_.size(); ++i)
        if (equalsIgnoringCase(curves_[i].name, name))
            return static_cast<int>(i);
    return -1;
}

int EqCurveStore::add(const std::string& name, const EqBands& bands) {
    // The checks run in this order, so a name that is too long, or a full store, reports kRefused
    // even when the name would also be a duplicate.
    if (name.empty() || name.size() > kMaxEqCurveNameLength || size() >= kMaxCustomEqCurves)
        return kRefused;
    if (find(name) >= 0)
        return kDuplicate;
    EqCurve curve{name, {}};
    for (size_t b = 0; b < bands.size(); ++b)
        curve.bands[b] = std::clamp(bands[b], kEqBandMin, kEqBandMax);
    curves_.push_back(std::move(curve));
    return kAdded;
}

bool EqCurveStore::replaceBands(int index, const EqBands& bands) {
    if (!contains(index))
        return false;
    EqBands& target = curves_[static_cast<size_t>(index)].bands;
    for (size_t b = 0; b < bands.size(); ++b)
        target[b] = std::clamp(bands[b], kEqBandMin, kEqBandMax);
    return true;
}

bool EqCurveStore::remove(int index) {
    if (!contains(index))
        return false;
    curves_.erase(curves_.begin() + index);
    return true;
}

} // namespace v38
