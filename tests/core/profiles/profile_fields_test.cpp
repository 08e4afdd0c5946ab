#include "core/profiles/profile_fields.h"

#include "core/profiles/profile_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace v38 {
namespace {

// Every row has its own key and its own member, and a record whose stored fields all differ comes
// back whole: a missing, duplicated or misdirected row loses a value. Members the group does not
// store stay 0 in `distinct`. Writing keeps the object's other members.
template <class Record, size_t N>
void expectTableHolds(const std::array<JsonField<Record>, N>& fields, const Record& distinct) {
    for (size_t a = 0; a < N; ++a) {
        EXPECT_GT(std::strlen(fields[a].key), 0u) << a;
        for (size_t b = a + 1; b < N; ++b) {
            EXPECT_STRNE(fields[a].key, fields[b].key);
            EXPECT_FALSE(fields[a].member == fields[b].member) << fields[a].key << " " << fields[b].key;
        }
    }
    Json::Value object = test::json(R"({"Other": "kept"})");
    writeFields(fields, distinct, object);
    EXPECT_EQ(object.size(), N + 1);
    EXPECT_EQ(object["Other"], "kept");
    EXPECT_EQ(readFields(fields, object), distinct);
    EXPECT_EQ(fieldsValue(fields, distinct).size(), N);
}

TEST(ProfileFields, LightInfo) {
    expectTableHolds(kLightInfoFields, LightSetting{1, 2, 3, 4, 1, 6, 7, 8, 0, 0, 0, 9, 10, 11});
}

TEST(ProfileFields, LightList) {
    // "present" says whether the element was there; it is not a stored field.
    expectTableHolds(kLightListFields, LightSetting{1, 2, 3, 1, 1, 6, 7, 8});
}

TEST(ProfileFields, AudioLight) {
    expectTableHolds(kAudioLightFields, AudioLightSetting{1, 2, 3, 4, 5, 6, 7, 1, 1});
}

TEST(ProfileFields, EffectStep) {
    expectTableHolds(kEffectStepFields, LightEffectStep{1, 2, 3, 4, 5, 6, 7, 8, {}, 100000, -2});
}

TEST(ProfileFields, KeyboardSystem) {
    expectTableHolds(kKeyboardSystemFields, KeyboardSystemSettings{300, 301, 302, 303, 304, 305});
}

TEST(ProfileFields, CustomColor) {
    expectTableHolds(kCustomColorFields, CustomColor{1, 2, 3, 4});
}

TEST(ProfileFields, DpiStage) {
    expectTableHolds(kDpiStageFields, DpiStage{1, 2, 300, 400, 5, 6, 7});
}

TEST(ProfileFields, MouseSystemAndReport) {
    // One record over two groups: each table carries its own part.
    expectTableHolds(kMouseSystemFields, MouseSystemSettings{300, 301, 302, 303, 304, 0});
    expectTableHolds(kMouseReportFields, MouseSystemSettings{.reportStage = 305});
}

TEST(ProfileFields, Correction) {
    expectTableHolds(kCorrectionFields, CorrectionEntry{1, 2, 3, "pubg"});
}

TEST(ProfileFields, HeadsetSystem) {
    // The range-checked fields at the top of their ranges.
    expectTableHolds(kHeadsetSystemFields,
                     HeadsetSystemSettings{100000, 2, kCustomEqType, kMaxCustomEqCurves - 1, 5, 6, 7, 8});
    // Just outside the ranges reads as 0; the range applies to the value narrowed to 32 bits.
    HeadsetSystemSettings outside =
        readFields(kHeadsetSystemFields, test::json(R"({"EqType": -1, "CustomEqSeletIndex": 20})"));
    EXPECT_EQ(outside.eqType, 0);
    EXPECT_EQ(outside.customEqSelectIndex, 0);
    EXPECT_EQ(readFields(kHeadsetSystemFields, test::json(R"({"EqType": 14})")).eqType, 0);
    EXPECT_EQ(readFields(kHeadsetSystemFields, test::json(R"({"EqType": 4294967297})")).eqType, 1);
}

} // namespace
} // namespace v38
