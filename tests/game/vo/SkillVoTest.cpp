/*
 * Checks how a SkillVo merges a base skill row with an optional level row, and how its description
 * is filled in. The base row is read first, and the level row then replaces only those columns
 * where it holds a real value. getDesc afterwards puts the merged numbers into the placeholders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/vo/SkillVo.h"
#include "tests/game/vo/CfgFixture.h"

namespace {

// An unknown skill id throws in baseRow, but a missing level row is passed on as an empty
// optional.
SkillVo skill(const std::string& id, int level) {
    // Skills look their level row up at every level, 0 included.
    std::optional<CfgXML> lv =
        fixtureTable("skillUpgrade").attributeEqual("id", id).attributeEqual("lv", std::to_string(level)).at(0);
    return SkillVo(baseRow("skill", id), lv);
}

} // namespace

TEST(SkillVo, SkillRowAloneGivesLevelZero) {
    SkillVo s = skill("e001", 0);
    EXPECT_EQ("e001", s.id);
    EXPECT_EQ("电闪雷鸣", s.skillName);
    EXPECT_EQ("RockFall", s.className);
    EXPECT_EQ("thunder,vertigo", s.src);
    EXPECT_EQ((std::vector<std::string>{"thunder", "vertigo"}), s.srcArr);
    EXPECT_EQ(0, s.level);
    EXPECT_EQ(1, s.storeTime);
    EXPECT_EQ(0, s.chantTime);
    EXPECT_EQ(3, s.atk1);
    EXPECT_EQ(80, s.atk2);
    EXPECT_EQ(0, s.atk3);
    EXPECT_EQ(57, s.mp);
    EXPECT_EQ(300, s.atkRange);
    EXPECT_EQ(300, s.atkPos);
    EXPECT_EQ(-1, s.costCoin);
    EXPECT_EQ(-1, s.needGate);
    EXPECT_EQ(-1, s.needlv);
}

TEST(SkillVo, DescriptionGetsTheLevelNumbers) {
    EXPECT_EQ("召唤雷电落在前方300处，300范围内的敌人眩晕3秒并受到80点伤害", skill("e001", 0).getDesc());
    // A placeholder that occurs twice is replaced twice.
    EXPECT_EQ("龙卷风造成75点伤害，被卷起的敌人落地时再受75点伤害", skill("e004", 0).getDesc());
    // The level row's 0.8 replaces the base 75 and is printed without trailing zeros.
    EXPECT_EQ("龙卷风造成0.8点伤害，被卷起的敌人落地时再受0.8点伤害", skill("e004", 2).getDesc());
    EXPECT_EQ("主角大绝招", skill("e009", 1).getDesc());

    SkillVo bare(inlineRow(R"(<skill id="x" desc="{atk3}/{atkrange}/{atkpos}/{atk9}"/>)"));
    // The placeholder names are lower case, unlike the fields. Fields with no column show their
    // defaults, -1 for atk3 and atkRange and 0 for atkPos, and an unknown placeholder stays as it
    // is.
    EXPECT_EQ("-1/-1/0/{atk9}", bare.getDesc());
}

TEST(SkillVo, LevelRowOverridesWhereItHoldsAValue) {
    SkillVo e111 = skill("e111", 1);
    EXPECT_EQ(1, e111.level);
    EXPECT_EQ(15, e111.atk1);
    EXPECT_EQ(50, e111.mp);
    EXPECT_EQ(-1, e111.needlv);
    EXPECT_EQ("在前方300处降下烈焰，300范围内的敌人受到15点伤害", e111.getDesc());

    SkillVo e004 = skill("e004", 2);
    EXPECT_EQ(2, e004.level);
    EXPECT_DOUBLE_EQ(0.8, e004.atk1);
    EXPECT_EQ(0, e004.atk2) << "-1 keeps the skill row's value";
    EXPECT_EQ(200, e004.atkRange);
    EXPECT_EQ(600, e004.atkPos);
    EXPECT_EQ(60, e004.mp);
    EXPECT_EQ(500, e004.costCoin);
    EXPECT_EQ(-1, e004.costGold);
    EXPECT_EQ(3, e004.needGate);
    EXPECT_EQ(6, e004.needlv) << "hero level needed, from needLvl";

    // A level without a row gives the skill row's numbers at level 0.
    SkillVo e004high = skill("e004", 25);
    // The level reported is the one applied, not the 25 asked for.
    EXPECT_EQ(0, e004high.level);
    EXPECT_EQ(75, e004high.atk1);
}

TEST(SkillVo, AbsentChargeTimeIsNaN) {
    SkillVo s = skill("e009", 0);
    EXPECT_TRUE(std::isnan(s.storeTime));
    // Any ordering comparison with NaN is false, so a test for a positive charge time also
    // excludes an absent one.
    EXPECT_FALSE(s.storeTime > 0);
    EXPECT_EQ(0, s.chantTime);
    // An absent src gives no entries at all, although Utils::split on empty text gives one empty
    // entry.
    EXPECT_TRUE(SkillVo(inlineRow(R"(<skill id="x"/>)")).srcArr.empty());
}
