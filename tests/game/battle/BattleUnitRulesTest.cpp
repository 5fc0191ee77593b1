/*
 * Checks how units choose targets, walk, deal and take damage, stagger and get pushed, inside the
 * scene of an entered gate. A test enters the gate first, because the scene and its units are
 * reached through it, then usually stops the spawning so that later arrivals cannot disturb the
 * numbers, and places its own units at fixed x positions. It then calls a combat method directly,
 * where the effect is immediate, or steps frames, where walking, sliding or an arrow's flight
 * needs world time. Results are read back from the units' fields and from the battle's event log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sprite.h"
#include "game/battle/buf/WindBuf.h"
#include "tests/support/BattleWorld.h"

// The rules of units in a gate's battle, built without the title.
namespace {

class BattleUnitRules : public gametest::BattleWorld {};

// --- targeting ---

struct TargetCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    std::vector<double> enemies;  // x, in the order added
    std::vector<double> allies;
    bool onlyInRange;
    bool firstDead;
    int expected;  // index into enemies, -1 none
};

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class Targeting : public BattleUnitRules, public ::testing::WithParamInterface<TargetCase> {};

// Two passes decide the target. Within reach the first unit added wins, so 1640, 140 px away,
// beats 1560 at 60 px. With none in reach the nearest in view wins: of 1720 and 1700, at 220 and
// 200 px, the second. 1730 is 230 px away, past the view of 225.
TEST_P(Targeting, NearestInReachByCampInTheOrderAdded) {
    const TargetCase& c = GetParam();
    ASSERT_TRUE(enter(1));
    stopSpawning();
    // A player spearman at 1500: reach 150, view 225.
    Soldier& seeker = place("soldier", "s001", 1, 1, 1500);
    std::vector<Soldier*> enemies;
    for (double x : c.enemies) enemies.push_back(&place("soldier", "s004", 1, -1, x));
    for (double x : c.allies) place("soldier", "s001", 1, 1, x);
    if (c.firstDead) enemies.front()->spellHurt(1e9);
    // Between searches the stored target stands; the 20th call searches.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(seeker.GetNearEmeny(c.onlyInRange), nullptr);
    // No frame has been stepped since the units were placed, so nobody has moved and the distances
    // are still those of the row.
    GameObject* found = seeker.GetNearEmeny(c.onlyInRange);
    EXPECT_EQ(found, c.expected < 0 ? nullptr : enemies[static_cast<std::size_t>(c.expected)]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Targeting,
    ::testing::Values(TargetCase{"FirstInReachBeatsANearerOneAddedLater", {1640, 1560}, {}, false, false, 0},
                      TargetCase{"ExactlyAtReachIsTaken", {1650}, {}, false, false, 0},
                      TargetCase{"BehindCounts", {1400}, {}, false, false, 0},
                      TargetCase{"NearestInViewWhenNoneInReach", {1720, 1700}, {}, false, false, 1},
                      TargetCase{"OnlyInReachIgnoresTheView", {1700}, {}, true, false, -1},
                      TargetCase{"BeyondTheViewIsNone", {1730}, {}, false, false, -1},
                      TargetCase{"OwnCampIsSkipped", {}, {1550}, false, false, -1},
                      TargetCase{"TheDeadAreSkipped", {1560, 1700}, {}, false, true, 1}),
    [](const ::testing::TestParamInfo<TargetCase>& i) { return std::string(i.param.name); });

TEST_F(BattleUnitRules, ASoldierWalksToItsTargetAndStopsInReach) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    Soldier& s = place("soldier", "s001", 1, 1, 1500);
    // The goal lies far beyond the enemy, so a stop near 1700 can only come from having a target
    // in reach.
    s.targetPosX = 2400;
    Soldier& e = place("soldier", "s004", 1, -1, 1700);
    // Its goal is its own position, which gives it no reason to walk off. At 200 px it starts
    // inside the soldier's view but outside its reach.
    e.targetPosX = 1700;
    step(120);
    EXPECT_TRUE(s.bArrive);
    EXPECT_LE(std::abs(e.x.get() - s.x.get()), s.atkRange);
    EXPECT_GT(s.x.get(), 1500);
}

// --- hits and damage ---

TEST_F(BattleUnitRules, CounterRatesComeFromTheRestrictionTable) {
    ASSERT_TRUE(enter(1));
    struct Rate {
        const char *attacker, *target;
        double rate;
    };
    // The rate depends on who attacks: s001 against s005 gets 0.75, while the test below expects
    // 1.25 for s005 against s001. Pairs with no advantage either way, such as hero against
    // soldier, give 1.
    for (const Rate& r : {Rate{"s001", "s006", 1.25}, Rate{"s001", "s005", 0.75}, Rate{"s004", "s002", 0.75},
                          Rate{"s006", "s002", 1.25}, Rate{"s001", "s002", 1}, Rate{"h001", "s004", 1},
                          Rate{"s001", "b005", 1}})
        EXPECT_DOUBLE_EQ(scene->restrictionRate(r.attacker, r.target), r.rate) << r.attacker << " " << r.target;
}

TEST_F(BattleUnitRules, MeleeAndArrowHitsTakeTheRateTheJitterAndTheCrit) {
    // Gate 2 brings enemy spearmen and archers; the player carries spearmen.
    ASSERT_TRUE(enter(2));
    stopSpawning();
    struct Case {
        const char* attacker;
        int camp;
        const char* target;
        double critical;
        double rate;
        bool crit;
    };
    // Each pair gets its own stretch of lane, 300 px further on, with the target 100 px from its
    // attacker.
    double x = 900;
    for (const Case& c : {Case{"s001", 1, "s005", 0, 0.75, false}, Case{"s001", 1, "s005", 1, 0.75, true},
                          Case{"s005", -1, "s001", 1, 1.25, false}}) {
        SCOPED_TRACE(c.attacker + std::string(" crit ") + std::to_string(c.critical));
        Soldier& a = place("soldier", c.attacker, 1, c.camp, x);
        Soldier& t = place("soldier", c.target, 1, -c.camp, x + 100);
        x += 300;
        // A chance of exactly 0 or 1 takes the luck out of the crit.
        a.critical = c.critical;
        // Setting the target by hand skips the search, which would need repeated calls before it
        // looks.
        a.curTarget = t.unitHandle();
        const double hp = t.HP.get();
        // The crit and the counter rate multiply the damage before defence is taken off, so a crit
        // gains more than double once defence counts: 100 against 20 deals 80, but 200 against 20
        // deals 180.
        const double amount = a.damage * (c.critical >= 1 ? 2 : 1) * c.rate;
        a.OnAttackPlace(0, 1, 1);
        // An arrow strikes after its flight time in world time.
        if (a.bShoot) step(30);
        const double taken = hp - t.HP.get();
        // The jitter is random here, so the loss is checked against a band of 10 % either way: a
        // net 200 may cost 180 to 220. The floor of 1 applies to both ends.
        EXPECT_GE(taken, std::max(1.0, (amount - t.defense) * 0.9) - 1e-9);
        EXPECT_LE(taken, std::max(1.0, (amount - t.defense) * 1.1) + 1e-9);
        const nlohmann::json hit = events("hit").back();
        EXPECT_EQ(hit["target"], t.serial);
        // The crit doubles an arrow's damage but does not travel with it.
        EXPECT_EQ(hit["crit"], c.crit);
        EXPECT_EQ(hit["kind"], a.bShoot ? "arrow" : "melee");
    }
}

TEST_F(BattleUnitRules, SplashReachesTheOtherEnemiesInFrontOnly) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    Hero& h = *hero();
    h.setXY(1500, h.y.get());
    h.setDirection(1);
    // Units beside the target should take half of the hero's damage.
    h.splash = 0.5;
    h.critical = 0;
    Soldier& target = place("soldier", "s004", 1, -1, 1600);
    Soldier& beside = place("soldier", "s004", 1, -1, 1650);
    Soldier& behind = place("soldier", "s004", 1, -1, 1450);
    for (Soldier* s : {&target, &beside, &behind}) {
        // The large HP keeps all three alive, so the HP lost equals the damage dealt, and zero
        // defence leaves only the jitter between that and the hero's own damage.
        s->maxHP = 1e6;
        s->HP.set(1e6);
        s->defense = 0;
    }
    h.curTarget = target.unitHandle();
    h.OnAttackPlace(0, 1, 1);
    const double main = 1e6 - target.HP.get(), side = 1e6 - beside.HP.get();
    // The hero's rate against s004 is 1, so only the jitter remains. With a damage of 200 the
    // target loses 180 to 220 and its neighbour 90 to 110.
    EXPECT_NEAR(main, h.damage, h.damage * 0.1 + 1e-9);
    EXPECT_NEAR(side, h.damage * 0.5, h.damage * 0.05 + 1e-9);
    // An exact compare, because a unit at the hero's back must not be touched at all.
    EXPECT_EQ(behind.HP.get(), 1e6);
    EXPECT_EQ(events("hit").back()["kind"], "splash");
}

TEST_F(BattleUnitRules, StaggerAboveTheThresholdAndNeverOnAKill) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    Soldier& u = place("soldier", "s001", 1, -1, 1500);
    // The largest single loss the unit takes without staggering.
    u.disrupting = 100;
    u.HP.set(1000);
    u.maxHP = 1000;
    // spellHurt brings no jitter, which lets the test sit right on the edge: 100 does not stagger,
    // 101 does. The two together leave 799 of the 1000 HP, so neither is a kill.
    u.spellHurt(100);
    EXPECT_EQ(u.get_limitTime(), 0);
    u.spellHurt(101);
    EXPECT_DOUBLE_EQ(u.get_limitTime(), 0.4);
    Soldier& v = place("soldier", "s001", 1, -1, 1700);
    // Far more than its HP: HP stops at 0 instead of going negative, and the stagger is skipped
    // although the hit is over any threshold.
    v.spellHurt(1e6);
    EXPECT_EQ(v.get_limitTime(), 0);
    EXPECT_EQ(v.HP.get(), 0);
    // A hit on the dead does nothing at all.
    const std::size_t lines = scene->log().lines().size();
    v.spellHurt(5);
    EXPECT_EQ(scene->log().lines().size(), lines);
}

// --- knock-down and pushes ---

struct PushCase {
    const char* name;
    double from;
    int dir;
    // Where the unit must rest, after the push has been limited to the lane.
    double to;
};

class KnockDown : public BattleUnitRules, public ::testing::WithParamInterface<PushCase> {};

// The end point is start plus or minus 300, then limited to 200 and the map end at 2560. So 150
// pushed left aims at -150 and ends at 200, right of where it began, and 2630 pushed right is
// drawn back to 2560. Pushed left, 2630 lands on 2330, because only the end point is limited, not
// the start.
TEST_P(KnockDown, Slides300PxInsideTheLane) {
    const PushCase& c = GetParam();
    ASSERT_TRUE(enter(1));
    stopSpawning();
    Soldier& u = place("soldier", "s004", 1, -1, c.from);
    u.hitAway(c.dir);
    EXPECT_FALSE(u.bNormal);
    // The slide must be over within these 30 frames, and the unit still where it landed.
    step(30);
    EXPECT_DOUBLE_EQ(u.x.get(), c.to);
    step(30);
    // Up again 0.8 s later, with 0.4 s of stagger.
    EXPECT_TRUE(u.bNormal);
    EXPECT_TRUE(u.getupAfterFall);
}

INSTANTIATE_TEST_SUITE_P(Rows, KnockDown,
                         ::testing::Values(PushCase{"PastTheLeftEdgeTo200", 150, -1, 200},
                                           PushCase{"Right", 1000, 1, 1300}, PushCase{"Left", 1000, -1, 700},
                                           PushCase{"ToTheRightEdgeExactly", 2260, 1, 2560},
                                           PushCase{"PastTheRightEdgeToTheEnd", 2400, 1, 2560},
                                           PushCase{"FromBeyondTheEndBackOntoIt", 2630, 1, 2560},
                                           PushCase{"FromBeyondTheEndLeft", 2630, -1, 2330}),
                         [](const ::testing::TestParamInfo<PushCase>& i) {
                             return std::string(i.param.name);
                         });

class Whirl : public BattleUnitRules, public ::testing::WithParamInterface<PushCase> {};

// The whirl lets a unit go all the way to 0, while a knock-down stops it at 200.
TEST_P(Whirl, CarriesAUnitAlongTheLaneNeverOffIt) {
    const PushCase& c = GetParam();
    ASSERT_TRUE(enter(1));
    stopSpawning();
    // One of the player's, standing still: out of the hero's reach and not walking back.
    Soldier& u = place("soldier", "s001", 1, 1, c.from);
    u.speed = 0;
    auto& e = scene->coverLayer->addChild("cyclone");
    auto& cyclone = e.add<engine::Sprite>();
    cyclone.setXY(c.from, 0);
    // The cyclone itself runs 600 px in one second and leaves the lane: from 2300 it goes to 2900,
    // and from 300 to -300. The unit tied to it must stop at 2560 or 0.
    cyclone.x.animateBy(c.dir * 600, 1);
    // The unit takes ownership of the buf, which refers to the cyclone only through a handle; the
    // sprite belongs to its entity on the cover layer.
    u.addBuf(std::make_unique<WindBuf>(cyclone.handle<engine::Sprite>(), 1));
    double least = c.from, most = c.from;
    // Seventy frames outlast the one-second move. The extremes are gathered after every step, so a
    // unit that left the lane and was put back later would still fail.
    for (int i = 0; i < 70; ++i) {
        step(1);
        least = std::min(least, u.x.get());
        most = std::max(most, u.x.get());
    }
    EXPECT_GE(least, 0);
    EXPECT_LE(most, scene->mapWidth);
    EXPECT_DOUBLE_EQ(u.x.get(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Rows, Whirl,
                         ::testing::Values(PushCase{"TowardTheRightEnd", 2300, 1, 2560},
                                           PushCase{"TowardTheLeftEnd", 300, -1, 0}),
                         [](const ::testing::TestParamInfo<PushCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
