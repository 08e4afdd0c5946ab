/*
 * Checks the mapping between sensor steps and DPI values. It covers worked numbers for a two-slope
 * sensor and a single-slope one, exact round trips for every step of several scales, and an info
 * block without a step size giving an invalid scale.
 */
#include "core/devices/mouse/dpi_scale.h"

#include <gtest/gtest.h>

namespace v38 {
namespace {

// By the worked numbers below, this scale rises by 100 up to 5000 at step 48, then by 200: 5200 at
// 49, 5400 at 50 and 12000 at step 83.
DpiScale twoSlope() {
    return {kTwoSlopeSensor, 100, 83, 200};
}

TEST(DpiScale, WorkedExamples) {
    const DpiScale a = twoSlope();
    EXPECT_EQ(a.dpiOfStep(50), 5400);
    EXPECT_EQ(a.stepOfDpi(5000), 48);
    EXPECT_EQ(a.stepOfDpi(5200), 49); // the knee is counted once
    EXPECT_EQ(a.stepOfDpi(5400), 50);
    EXPECT_EQ(a.stepOfDpi(5500), 50); // rounded down to a step
    EXPECT_EQ(a.stepOfDpi(5600), 51);
    EXPECT_EQ(a.stepOfDpi(100), 0);
    EXPECT_EQ(a.stepOfDpi(99999), 83);
    EXPECT_EQ(a.highestDpi(), 12000);

    const DpiScale b{3395, 50, 200, 100};
    EXPECT_EQ(b.dpiOfStep(10), 600);
    // On this scale, 50 DPI is step 0, 600 is step 10, and 649 still rounds down to 10.
    EXPECT_EQ(b.stepOfDpi(50), 0);
    EXPECT_EQ(b.stepOfDpi(649), 10);
}

TEST(DpiScale, InverseIsExactForEveryStep) {
    const DpiScale scales[] = {
        twoSlope(), {kTwoSlopeSensor, 50, 400, 100}, {3395, 50, 519, 100}, {1, 1, 255, 0}};
    for (const DpiScale& scale : scales) {
        for (int b = 0; b <= scale.maxStep; ++b) {
            // Every step maps to a DPI that maps back to the same step, and one DPI less maps to
            // the step before, so the inverse has no gaps or overlaps.
            ASSERT_EQ(scale.stepOfDpi(scale.dpiOfStep(b)), b) << scale.sensor << " step " << b;
            // One DPI below a step's value belongs to the step before.
            if (b > 0) {
                ASSERT_EQ(scale.stepOfDpi(scale.dpiOfStep(b) - 1), b - 1) << scale.sensor << " step " << b;
            }
        }
    }
}

TEST(DpiScale, ABlockWithoutStepHasNoRange) {
    // An all-zero block gives no valid scale: stepOfDpi returns -1 and dpiOfStep 0; a block only
    // 10 bytes long is invalid too.
    const uint8_t zero[34] = {};
    const DpiScale scale = DpiScale::fromInfoBlock(zero, sizeof zero);
    EXPECT_FALSE(scale.valid());
    EXPECT_EQ(scale.stepOfDpi(800), -1);
    EXPECT_EQ(scale.dpiOfStep(3), 0);
    EXPECT_FALSE(DpiScale::fromInfoBlock(zero, 10).valid());

    uint8_t block[34] = {};
    // These fields give 5200 at step 49, the same value twoSlope() gives.
    block[9] = 0x25, block[10] = 0x33, block[11] = 100, block[12] = 83, block[14] = 200;
    EXPECT_EQ(DpiScale::fromInfoBlock(block, sizeof block).dpiOfStep(49), 5200);
}

} // namespace
} // namespace v38
