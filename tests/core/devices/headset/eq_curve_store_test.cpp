// The headset's custom equaliser curves: names and bands stay paired through deletions, the limits
// of adding, and what a profile with mismatched lists loads as.
#include "core/devices/headset/eq_curve_store.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

// Gives all ten bands one value, so whole curves can be compared with a single equality.
EqBands flat(int32_t value) {
    EqBands bands;
    bands.fill(value);
    return bands;
}

TEST(EqCurveStore, DeletingACurveMovesTheLaterOnesUpWithTheirNames) {
    EqCurveStore store;
    ASSERT_EQ(store.add("Bass", flat(1)), EqCurveStore::kAdded);
    ASSERT_EQ(store.add("Talk", flat(2)), EqCurveStore::kAdded);
    ASSERT_EQ(store.add("Night", flat(3)), EqCurveStore::kAdded);
    // Removing index 0 moves Talk to 0 and Night to 1, and each keeps its own bands (2 and 3).
    ASSERT_TRUE(store.remove(0));
    EXPECT_EQ(store.names(), (std::vector<std::string>{"Talk", "Night"}));
    EXPECT_EQ(store.at(0).bands, flat(2));
    EXPECT_EQ(store.at(1).bands, flat(3));

    // Written and loaded again, each name still finds its own bands.
    CHs6533Profiledata profile;
    // The store is written into a profile and read back by a second, empty store, which proves the
    // pairing survives the profile's separate name and band lists.
    store.store(profile);
    EqCurveStore loaded;
    loaded.load(profile);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.at(1).name, "Night");
    EXPECT_EQ(loaded.at(1).bands, flat(3));
    // Slot 2 held Night's bands before the removal; after storing only two curves it must be
    // absent or all zeros, so no stale curve is left behind.
    EXPECT_TRUE(profile.readCustomEqBands(2).empty() ||
                profile.readCustomEqBands(2) == std::vector<int32_t>(10, 0));
    EXPECT_FALSE(store.remove(5));
}

TEST(EqCurveStore, AddingRefusesDuplicatesEmptyNamesAndAFullStore) {
    EqCurveStore store;
    ASSERT_EQ(store.add("Rock", flat(0)), EqCurveStore::kAdded);
    // The duplicate check ignores letter case, so "ROCK" collides with "Rock".
    EXPECT_EQ(store.add("ROCK", flat(0)), EqCurveStore::kDuplicate);
    EXPECT_EQ(store.add("", flat(0)), EqCurveStore::kRefused);
    EXPECT_EQ(store.add(std::string(kMaxEqCurveNameLength + 1, 'x'), flat(0)), EqCurveStore::kRefused);
    // Counting starts at 1 because "Rock" already fills one slot, so the loop brings the store to
    // exactly kMaxCustomEqCurves.
    for (int i = 1; i < kMaxCustomEqCurves; ++i)
        ASSERT_EQ(store.add("c" + std::to_string(i), flat(0)), EqCurveStore::kAdded);
    EXPECT_EQ(store.add("one more", flat(0)), EqCurveStore::kRefused);
    EXPECT_EQ(store.size(), kMaxCustomEqCurves);
}

TEST(EqCurveStore, BandsAreClampedWhereTheyEnter) {
    EqCurveStore store;
    ASSERT_EQ(store.add("Loud", flat(99)), EqCurveStore::kAdded);
    // 99 is clamped to kEqBandMax on add, and replaceBands clamps -99 to kEqBandMin in the same
    // way.
    EXPECT_EQ(store.at(0).bands, flat(kEqBandMax));
    ASSERT_TRUE(store.replaceBands(0, flat(-99)));
    EXPECT_EQ(store.at(0).bands, flat(kEqBandMin));
    // A two-value list is padded with zeros to the full ten bands.
    EXPECT_EQ(clampedBands({1, 2}), (EqBands{1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(EqCurveStore, NamesWithoutCurvesGetFlatBandsAndCurvesWithoutNamesAreDropped) {
    CHs6533Profiledata profile;
    profile.writeCustomEqNames({"A", "B"});
    profile.writeCustomEqBands(0, flat(5));
    EqCurveStore store;
    store.load(profile);
    ASSERT_EQ(store.size(), 2);
    EXPECT_EQ(store.at(0).bands, flat(5));
    // Name B has no bands written, so it loads as a flat curve of zeros.
    EXPECT_EQ(store.at(1).bands, flat(0));

    profile.writeCustomEqNames({"A"});
    // Bands at index 3 have no name once only "A" is listed, so they are dropped and the store
    // holds one curve.
    profile.writeCustomEqBands(3, flat(7));
    store.load(profile);
    EXPECT_EQ(store.size(), 1);
}

} // namespace
} // namespace v38
