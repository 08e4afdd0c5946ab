/*
 * Checks the mouse's default light-effect names against the effect engine, the two language files
 * and the value list that maps effect numbers to device codes, then checks how the mouse mode
 * record is built and split into groups. The name table and the value list are both indexed by
 * effect number, and the record groups together account for the written record bytes.
 */
#include "core/devices/mouse/mouse_mode_record.h"
#include "core/lighting/family_effects.h"
#include "core/lighting/mouse_light_names.h"
#include "core/lighting/random_source.h"
#include "core/platform/clock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace v38 {
namespace {

// Each of the ten names must sit at the index of an effect MouseEffects can draw, and must carry a
// code and a text id that no other name has; the mouse has no per-area names.
TEST(MouseLightNames, OneDistinctCodeAndTextPerEffectOfTheMouse) {
    const auto& names = mouseDefaultLightNames();
    SeededRandom random(1);
    LightingEngine engine(15, systemClock(), random);
    MouseEffects effects(engine);
    ASSERT_EQ(names.size(), 10u);
    std::set<int> codes;
    std::set<std::string> texts;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(effects.hasFrame(static_cast<int>(i))) << i;
        EXPECT_NE(names[i].code, 0xFE) << i; // 0xFE means "leave the effect" on the devices
        codes.insert(names[i].code);
        texts.insert(names[i].textId);
        EXPECT_TRUE(names[i].visible);
    }
    EXPECT_EQ(codes.size(), names.size());
    EXPECT_EQ(texts.size(), names.size());
    EXPECT_TRUE(mouseAreaLightNames().empty());
}

TEST(MouseLightNames, EveryNameHasItsTextInBothLanguages) {
    // A file that fails to open reads as empty text, so every name is then reported missing for
    // that file.
    for (const char* file : {"/skin/lan_en.xml", "/skin/lan_cn.xml"}) {
        std::ifstream in(std::string(V38_SOURCE_DIR) + file);
        std::stringstream text;
        text << in.rdbuf();
        for (const DefaultLightName& name : mouseDefaultLightNames()) {
            EXPECT_NE(text.str().find(std::string("<Text id=\"") + name.textId + "\">"), std::string::npos)
                << file << ' ' << name.textId;
        }
    }
}

TEST(MouseLightNames, ValueListTranslatesBothWays) {
    const std::vector<int> values = mouseLightValueList();
    for (int effect = 0; effect < 10; ++effect)
        EXPECT_EQ(effectOfCode(values, codeOfEffect(values, effect)), effect);
    // User programmes and numbers beyond the list take entry 0.
    EXPECT_EQ(codeOfEffect(values, 12), values[0]);
    // Negative effects fall back like those past the end; an empty list has no entry 0 and gives
    // 0, and a code not in the list gives -1.
    EXPECT_EQ(codeOfEffect(values, -1), values[0]);
    EXPECT_EQ(codeOfEffect({}, 3), 0);
    EXPECT_EQ(effectOfCode(values, 0xFE), -1);
}

TEST(MouseModeRecord, OwnedGroupsCoverTheWrittenBytesButTheSlot) {
    MouseRecordSource source;
    source.activeStage = 7; // no such stage
    source.pollingRate = 9; // no such rate
    source.stages.assign(6, DpiStage{1, 1, 0x1234, 0x0102, 9, 8, 7});
    source.corrections = {{5, 6, 0, "off"}, {7, 8, 1, "on"}};
    const MouseRecordBytes record = buildMouseRecord(source);
    // An active stage and a polling rate out of range are both written as 0.
    EXPECT_EQ(record[mouse_record::kActiveStage], 0);
    EXPECT_EQ(record[mouse_record::kPolling], 0);
    // Both correction bytes come from the second correction, its second value as the minimum and
    // its first as the threshold.
    EXPECT_EQ(record[mouse_record::kCorrectionMinSq], 8);
    EXPECT_EQ(record[mouse_record::kCorrectionThreshold], 7);
    EXPECT_EQ(record[58], 7); // stage 4's blue; a sixth stage is not written
    EXPECT_EQ(record[59], 1);
    size_t covered = 0;
    for (const RecordGroup& group : mouseRecordGroups())
        covered += group.length;
    // The group lengths add up to one less than the written size, leaving the slot byte outside
    // every group.
    EXPECT_EQ(covered, kMouseRecordWriteSize - 1);
    MouseRecordBytes changed = record;
    changed[mouse_record::kStages + 9 * 4 + 2] ^= 1;
    // Flipping byte 0, the slot, adds no group; the other flip lands in stage 4 (nine bytes per
    // stage), so only the stage group differs.
    changed[0] ^= 1;
    EXPECT_EQ(differingGroups(record.data(), changed.data()), std::vector<std::string>{"dpi-stages"});
}

} // namespace
} // namespace v38
