// EqCurveStore: the headset's named custom equaliser curves. A curve is its name and its ten bands,
// kept as one record so that removing a curve can never leave a name paired with another curve's
// bands. The store is loaded from and written back to the profile whole.
#pragma once

#include "core/profiles/hs6533_profile_data.h"
#include "core/profiles/profile_records.h"

#include <string>
#include <vector>

namespace v38 {

// The band range the equaliser takes; values from a profile or a caller are clamped into it.
constexpr int32_t kEqBandMin = -20;
constexpr int32_t kEqBandMax = 20;
// Longest curve name kept, in bytes.
constexpr size_t kMaxEqCurveNameLength = 64;

// Bands clamped into the band range; a list shorter than ten bands is filled with 0.
EqBands clampedBands(const std::vector<int32_t>& values);
// The factory bands of preset type 1-12 (preset 1 for any other type).
EqBands presetBands(int type);

struct EqCurve {
    std::string name;
    EqBands bands{};
};

class EqCurveStore {
public:
    // Results of add().
    static constexpr int kAdded = 1;
    static constexpr int kDuplicate = 0;
    static constexpr int kRefused = -1;

    // The profile's names with their curves; a name without a curve gets flat bands, a curve without
    // a name is dropped, and at most 20 are kept.
    void load(CHs6533Profiledata& profile);
    // Names and curves back into the profile (not saved).
    void store(CHs6533Profiledata& profile) const;

    int size() const { return static_cast<int>(curves_.size()); }
    bool empty() const { return curves_.empty(); }
    bool contains(int index) const { return index >= 0 && index < size(); }
    // index must be contained.
    const EqCurve& at(int index) const { return curves_[static_cast<size_t>(index)]; }
    std::vector<std::string> names() const;
    // The index of name (compared without regard to case), -1 when none.
    int find(const std::string& name) const;

    // Adds a curve at the end: kAdded, kDuplicate for a name already there, kRefused for an empty or too long
    // name or a full store (20 curves).
    int add(const std::string& name, const EqBands& bands);
    bool replaceBands(int index, const EqBands& bands);
    // Removes the curve; the ones after it move up one place with their names.
    bool remove(int index);

private:
    std::vector<EqCurve> curves_;
};

} // namespace v38
