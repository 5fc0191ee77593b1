/*
 * Checks the value objects for soldiers, heroes, buildings and weapons, each built from a base row
 * and an optional level row. The small builders below fetch both rows from the fixture tables, and
 * inline rows isolate single columns. In units, -1 in a level row usually leaves the earlier value
 * in place, while in weapons it clears the bonus. Defence, the level column and the per-frame
 * attack lists follow rules of their own, each with its own test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/WeaponVo.h"
#include "tests/game/vo/CfgFixture.h"

namespace {

// levelRow gives an empty optional for level 0 without any lookup, and for higher levels when the
// table has no such row. An unknown id throws in baseRow.
ObjectVo soldier(const std::string& id, int level) {
    return ObjectVo(baseRow("soldier", id), levelRow("soldier", id, level));
}
BossVo hero(const std::string& id, int level) { return BossVo(baseRow("hero", id), levelRow("hero", id, level)); }
BuildingVo building(const std::string& id, int level) {
    return BuildingVo(baseRow("building", id), levelRow("building", id, level));
}
WeaponVo weapon(const std::string& id, int level) {
    return WeaponVo(baseRow("weapon", id), levelRow("weapon", id, level));
}

using Sides = std::vector<std::optional<int>>;
using Bonuses = std::vector<std::optional<double>>;

} // namespace

TEST(UnitVo, SpearmanAtLevelOneTakesTheLevelRow) {
    ObjectVo s = soldier("s001", 1);
    EXPECT_EQ("s001", s.id);
    EXPECT_EQ("我方枪兵", s.playerName);
    EXPECT_EQ("qiangbing2", s.src);
    EXPECT_EQ("hero1", s.icon);
    EXPECT_EQ(1, s.level);
    EXPECT_EQ(225, s.HP);
    // The maximum follows the HP taken from the level row, so the unit starts at full health.
    EXPECT_EQ(225, s.maxHP);
    EXPECT_DOUBLE_EQ(11.25, s.disrupting);
    EXPECT_EQ(25, s.damage);
    EXPECT_EQ(0, s.defense);
    EXPECT_EQ(60, s.speed);
    EXPECT_EQ(3, s.atkRate);
    EXPECT_EQ(150, s.atkRange);
    EXPECT_EQ(225, s.viewRange);
    EXPECT_EQ(0, s.critical);
    EXPECT_EQ(100, s.MP);
    EXPECT_EQ(100, s.maxMP);
    EXPECT_EQ(100, s.costCoin);
    EXPECT_EQ(-1, s.costGold);
    EXPECT_EQ(-1, s.needGate);
    EXPECT_EQ(-1, s.needLvl);
    EXPECT_FALSE(s.bShoot);
    EXPECT_EQ(std::vector<int>{1}, s.atkTriggerArr);
    EXPECT_EQ(Sides{1}, s.atkSideArr);
    EXPECT_EQ(Bonuses{1.0}, s.atkBonusArr);
}

TEST(UnitVo, WithoutALevelRowTheBaseRowStandsAtLevelZero) {
    // Level 0 is never looked up, and level 3 has no row for this soldier. Both must end with the
    // base numbers at level 0.
    for (int level : {0, 3}) {
        ObjectVo s = soldier("s001", level);
        EXPECT_EQ(0, s.level) << level;
        EXPECT_EQ(2558, s.HP);
        EXPECT_EQ(439, s.damage);
        // Defence acts as a flag: the size of the number in the row does not reach the object.
        EXPECT_EQ(1, s.defense) << "def 86 is a present value";
        EXPECT_EQ(100, s.MP) << "mp -1 leaves the default";
    }
    ObjectVo archer = soldier("s002", 1);
    EXPECT_TRUE(archer.bShoot);
    EXPECT_EQ("arrow", archer.missile);
    EXPECT_EQ(5, archer.needGate);
}

TEST(UnitVo, LevelRowPricesOverrideExceptMinusOne) {
    ObjectVo s15 = soldier("s001", 15);
    // A price of -1 means none in that currency: level 15 costs 2 gold and no coins, and level 20
    // has no price at all.
    EXPECT_EQ(-1, s15.costCoin);
    EXPECT_EQ(2, s15.costGold);
    ObjectVo s20 = soldier("s001", 20);
    EXPECT_EQ(-1, s20.costCoin);
    EXPECT_EQ(-1, s20.costGold);
    EXPECT_EQ(120, s20.damage);
}

TEST(UnitVo, HeroAtLevelOne) {
    BossVo h = hero("h001", 1);
    EXPECT_EQ(1, h.level);
    EXPECT_EQ(2200, h.HP);
    EXPECT_EQ(50, h.damage);
    EXPECT_EQ(0, h.defense);
    EXPECT_DOUBLE_EQ(0.05, h.critical);
    EXPECT_EQ(36, h.hpRec);
    EXPECT_EQ(16, h.mpRec);
    EXPECT_EQ(200, h.MP);
    EXPECT_EQ(1, h.atkRate);
    EXPECT_EQ(250, h.atkRange);
    EXPECT_EQ(400, h.viewRange);
    EXPECT_EQ(120, h.needExp);
    EXPECT_EQ("", h.strDazhao);
    // The three lists run in parallel: the hit at frame 20 has side 2 and bonus 1.25.
    EXPECT_EQ((std::vector<int>{7, 20, 30}), h.atkTriggerArr);
    EXPECT_EQ((Sides{1, 2, 1}), h.atkSideArr);
    EXPECT_EQ((Bonuses{0.75, 1.25, 2.0}), h.atkBonusArr);
    EXPECT_EQ(0, hero("h001", 3).defense);
}

TEST(UnitVo, GeneralWithoutLevelRowFightsAtLevelZero) {
    BossVo g = hero("h005", 0);
    EXPECT_EQ(0, g.level);
    EXPECT_EQ(4780, g.HP);
    EXPECT_EQ(2695, g.damage);
    EXPECT_EQ(1, g.defense);
    EXPECT_DOUBLE_EQ(0.2, g.critical);
    EXPECT_EQ(0, g.hpRec);
    EXPECT_EQ("e111,e112", g.strDazhao);
    EXPECT_EQ((std::vector<int>{6, 15, 35, 43}), g.atkTriggerArr);
    // No atkSide: three default sides of 1, the fourth hit frame without a value.
    EXPECT_EQ((Sides{1, 1, 1, std::nullopt}), g.atkSideArr);
    // Only three bonuses exist by default, so a fourth value here has to come from the row itself.
    EXPECT_EQ((Bonuses{1.0, 1.0, 1.0, 1.0}), g.atkBonusArr);
}

TEST(UnitVo, CastleTakesItsLevelRowAndKeepsDefaultsForMinusOne) {
    BuildingVo b = building("b001", 1);
    EXPECT_EQ(22000, b.HP);
    EXPECT_EQ(32, b.damage);
    EXPECT_EQ(0, b.defense);
    EXPECT_EQ(200, b.atkRange);
    EXPECT_EQ(2, b.atkRate);
    EXPECT_EQ(400, b.viewRange);
    EXPECT_EQ("castle", b.subType);
    EXPECT_TRUE(b.bShoot);
    EXPECT_TRUE(b.bObstruct);
    EXPECT_EQ(std::vector<int>{0}, b.atkTriggerArr);
    EXPECT_EQ(Sides{1}, b.atkSideArr);
    EXPECT_EQ(Bonuses{1.0}, b.atkBonusArr);

    BuildingVo tower = building("b004", 1);
    EXPECT_EQ(25, tower.damage);
    EXPECT_EQ(500, tower.atkRange);
    // A building can name a missile without being a shooter, so the two fields must not be derived
    // from each other.
    EXPECT_FALSE(tower.bShoot);
    EXPECT_EQ("arrow", tower.missile);

    EXPECT_FALSE(BuildingVo(inlineRow(R"(<node id="b9" bObstruct="false"/>)")).bObstruct);
    // Only the text "false" is shown to clear the flag; another word such as "no" leaves it set.
    EXPECT_TRUE(BuildingVo(inlineRow(R"(<node id="b9" bObstruct="no"/>)")).bObstruct);
    EXPECT_EQ("", BuildingVo(inlineRow(R"(<node id="b9"/>)")).subType);
}

TEST(UnitVo, DefenceIsOneOnlyWhileEveryRowGivesDef) {
    struct Case {
        const char* base;
        const char* level;
        double defense;
    };
    // A row gives def when the value is readable and not -1, so 0 counts as given. Once either row
    // fails this, the result is 0: a level row with 40 cannot make up for a base row with -1. A
    // null level stands for no level row, which leaves the base result alone.
    for (const Case& c : std::vector<Case>{
             {R"(<n def="86"/>)", nullptr, 1},
             {R"(<n def="0"/>)", nullptr, 1},
             {R"(<n def="-1"/>)", nullptr, 0},
             {R"(<n/>)", nullptr, 0},
             {R"(<n def="abc"/>)", nullptr, 0},
             {R"(<n def="86"/>)", R"(<l lv="2" def="-1"/>)", 0},
             {R"(<n def="86"/>)", R"(<l lv="2" def="40"/>)", 1},
             {R"(<n def="-1"/>)", R"(<l lv="2" def="40"/>)", 0},
         }) {
        std::optional<CfgXML> lv;
        // With a null text the optional stays empty, which is how the constructor is told there is
        // no level row.
        if (c.level) lv = inlineRow(c.level);
        EXPECT_EQ(c.defense, ObjectVo(inlineRow(c.base), lv).defense) << c.base << " " << (c.level ? c.level : "");
    }
}

TEST(UnitVo, LevelColumnRules) {
    struct Case {
        const char* level;
        int expected;
    };
    // Absent or unreadable lv gives level 0; -1 leaves the level as it was.
    for (const Case& c : std::vector<Case>{{R"(<l lv="7"/>)", 7},
                                           {R"(<l/>)", 0},
                                           {R"(<l lv="abc"/>)", 0},
                                           {R"(<l lv="-1"/>)", 4},
                                           {R"(<l lv="12x"/>)", 12}}) {
        // The base row sets level 4 first, so a result of 4 shows that the level row left it
        // untouched, and 0 shows that it was reset.
        ObjectVo vo(inlineRow(R"(<n id="x" lv="4"/>)"), inlineRow(c.level));
        EXPECT_EQ(c.expected, vo.level) << c.level;
    }
    ObjectVo vo(inlineRow(R"(<n id="x" hp="10"/>)"));
    // An empty level row changes nothing, so the base HP of 10 and level 0 stay.
    vo.setLevelInfo(std::nullopt);
    EXPECT_EQ(10, vo.HP);
    EXPECT_EQ(0, vo.level);
}

TEST(UnitVo, RequirementsAreTruncated) {
    ObjectVo vo(inlineRow(R"(<n id="x"/>)"), inlineRow(R"(<l lv="3" needGate="5.9" needLvl="-2.5"/>)"));
    EXPECT_EQ(5, vo.needGate);
    // Truncation goes towards zero, so -2.5 gives -2 where rounding down would give -3.
    EXPECT_EQ(-2, vo.needLvl);
}

TEST(UnitVo, ShortSideAndBonusListsNeverReadPastTheirEnd) {
    ObjectVo vo(inlineRow(R"(<n id="x" atkTrigger="1,2,3,4" atkSide="2" atkBonus="1.5,x"/>)"));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), vo.atkTriggerArr);
    // The trigger list sets the length of the other two. Frames beyond a short list get an empty
    // optional, and so does an unreadable entry such as the "x" in the bonus list.
    EXPECT_EQ((Sides{2, std::nullopt, std::nullopt, std::nullopt}), vo.atkSideArr);
    EXPECT_EQ((Bonuses{1.5, std::nullopt, std::nullopt, std::nullopt}), vo.atkBonusArr);

    // Five trigger frames against the three default sides and bonuses.
    ObjectVo five(inlineRow(R"(<n id="x" atkTrigger="1,2,3,4,5"/>)"));
    // The defaults hold three entries, so frames four and five have no value instead of repeating
    // the last one.
    EXPECT_EQ((Sides{1, 1, 1, std::nullopt, std::nullopt}), five.atkSideArr);
    EXPECT_EQ((Bonuses{1.0, 1.0, 1.0, std::nullopt, std::nullopt}), five.atkBonusArr);
}

TEST(UnitVo, LookupsGiveIndependentObjects) {
    CfgXML row = baseRow("soldier", "s001");
    std::optional<CfgXML> lv = levelRow("soldier", "s001", 1);
    ObjectVo a(row, lv);
    ObjectVo b(row, lv);
    // Both objects come from the same rows, so a change that showed up in b would mean that they
    // share state.
    a.HP = 1;
    a.atkTriggerArr.push_back(9);
    EXPECT_EQ(225, b.HP);
    EXPECT_EQ(std::vector<int>{1}, b.atkTriggerArr);
}

TEST(WeaponVo, FirstWeaponAtLevelOne) {
    WeaponVo w = weapon("w001", 1);
    EXPECT_EQ(1, w.level);
    EXPECT_EQ("涯角枪", w.playerName);
    EXPECT_EQ("weapon1", w.src);
    EXPECT_EQ("weapon_icon1", w.icon);
    EXPECT_EQ(60, w.damage);
    // A weapon's numbers are bonuses for its bearer, so absent ones are 0 and not a unit's usual
    // defaults. The maximums and disrupting further down still hold 100 and do not follow HP or
    // MP.
    EXPECT_EQ(0, w.HP);
    EXPECT_EQ(0, w.MP);
    EXPECT_EQ(0, w.critical);
    EXPECT_EQ(0, w.splash);
    EXPECT_EQ(0, w.defense);
    EXPECT_EQ(0, w.speed);
    EXPECT_EQ(0, w.viewRange);
    EXPECT_EQ(0, w.atkRate);
    EXPECT_EQ(0, w.atkRange);
    EXPECT_EQ(0, w.hpRec);
    EXPECT_EQ(0, w.mpRec);
    EXPECT_EQ(50, w.costCoin);
    EXPECT_EQ(-1, w.costGold);
    // The unlock price is held apart from costCoin, so the level row's forge price of 50 does not
    // overwrite it.
    EXPECT_EQ(30, w.unlockCostCoin);
    EXPECT_EQ(-1, w.unlockCostGold);
    EXPECT_EQ(100, w.maxHP);
    EXPECT_EQ(100, w.maxMP);
    EXPECT_EQ(100, w.disrupting);
}

TEST(WeaponVo, TopLevelKeepsTheBaseForgePrice) {
    WeaponVo w = weapon("w001", 20);
    EXPECT_EQ(20, w.level);
    EXPECT_EQ(155, w.damage);
    // The level 20 row supplies no coin price of its own, so the base row's 30 stands.
    EXPECT_EQ(30, w.costCoin);
    EXPECT_EQ(-1, w.costGold);
}

TEST(WeaponVo, LevelRowReplacesTheBonusesWhole) {
    WeaponVo base = weapon("w003", 0);
    EXPECT_EQ(0, base.level);
    EXPECT_EQ(562, base.damage);
    EXPECT_DOUBLE_EQ(0.14, base.critical);
    EXPECT_DOUBLE_EQ(0.35, base.splash);

    WeaponVo w = weapon("w003", 1);
    EXPECT_EQ(150, w.damage);
    EXPECT_DOUBLE_EQ(0.15, w.critical);
    // The base and level rows agree on 0.35 here, so this value alone does not show which row it
    // came from; the inline rows below do.
    EXPECT_DOUBLE_EQ(0.35, w.splash);
    EXPECT_EQ(2, w.hpRec) << "regeneration bonus read from hprec";
    EXPECT_EQ(0, w.mpRec);
    EXPECT_EQ(10, w.needLvl);
    EXPECT_EQ(300, w.costCoin);
    EXPECT_EQ(200, w.unlockCostCoin);

    // -1 in a level row sets the bonus to 0 whatever the base row held.
    WeaponVo cleared(inlineRow(R"(<node id="w9" atk="300" crit="0.2" splash="0.5" def="4"/>)"),
                     inlineRow(R"(<level id="w9" lv="2" atk="10" crit="-1"/>)"));
    EXPECT_EQ(10, cleared.damage);
    EXPECT_EQ(0, cleared.critical);
    // The level row has no splash or def column, and the base values 0.5 and 4 are still dropped.
    // Absent and -1 are treated alike for bonuses.
    EXPECT_EQ(0, cleared.splash);
    EXPECT_EQ(0, cleared.defense);

    // The weapon's own rule applies through the base class too.
    ObjectVo& asBase = cleared;
    // The call goes through an ObjectVo reference, so setLevelInfo has to be virtual for the
    // weapon's version to run. The new row has no atk, so the damage of 10 from the previous row
    // falls to 0 instead of being kept.
    asBase.setLevelInfo(inlineRow(R"(<level lv="3" crit="0.3"/>)"));
    EXPECT_EQ(0, cleared.damage);
    EXPECT_DOUBLE_EQ(0.3, cleared.critical);
}
