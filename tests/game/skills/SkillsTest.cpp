/*
 * Runs the skills and status effects in a real battle and checks damage, healing, stuns, and what
 * is left once a spell is over. A test places units at chosen distances, casts through castSpell,
 * steps the world at 60 frames a second and compares HP, position and layer children with the
 * skill's own numbers. Two pieces of unit state recur: bNormal, which a charge, a channel or a
 * stun turns off, and curSkill, which holds the running spell. The later tests cover
 * interruptions: death, revival, overlapping casts and leaving the battle in the middle of a
 * spell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/TimeScale.h"
#include "game/SaveData.h"
#include "game/battle/buf/ComaBuf.h"
#include "game/battle/buf/PoisonBuf.h"
#include "game/battle/buf/WindBuf.h"
#include "game/battle/spell/Spell.h"
#include "game/movie/SheetSprite.h"
#include "game/vo/SkillVo.h"
#include "tests/support/BattleWorld.h"
#include "tests/support/ParamName.h"

namespace {

class Skills : public gametest::BattleWorld {
protected:
    void SetUp() override {
        BattleWorld::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(enterWith(3));
    }
    // Gate 3's general brings the poison; the carried heal and spears bring
    // the water dragon and the stun's stars. Gate 1's general brings the ice.
    ::testing::AssertionResult enterWith(int gate, const char* skill1 = "e005", const char* skill2 = "e007") {
        auto r = enter(gate, {{"skill1ID", skill1}, {"skill2ID", skill2}});
        if (r) stopSpawning();
        return r;
    }
    std::shared_ptr<SkillVo> skill(const std::string& id) {
        auto vo = ctx->getSkillData(id, 1);
        EXPECT_TRUE(vo) << id;
        return vo;
    }
    // The same skill with its own charge and channel.
    std::shared_ptr<SkillVo> timed(const std::string& id, double store, double chant) {
        // Works on a copy, so the changed times stay out of the object that ctx handed out.
        auto vo = std::make_shared<SkillVo>(*skill(id));
        vo->storeTime = store;
        vo->chantTime = chant;
        return vo;
    }
    // An enemy soldier that holds still: its logic is off.
    Soldier& dummy(double x, const std::string& type = "soldier", const std::string& id = "s004") {
        Soldier& s = place(type, id, 1, -1, x);
        return s;
    }
    // Judges by what is drawn over the unit, a child of aboveLayer named vertigo or poison, and
    // not by bNormal. A stunned unit can therefore be back in normal play while this still returns
    // true.
    bool hasBuf(GameObject& u) const {
        for (engine::Entity* e : u.aboveLayer->children())
            for (const char* name : {"vertigo", "poison"})
                if (e->name == name) return true;
        return false;
    }
};

// --- the spell's bookkeeping ---

TEST_F(Skills, CureAllHealsOnlyTheCasterUpToItsMaximum) {
    Hero& h = *hero();
    auto vo = skill("e005");
    Soldier& ally = place("soldier", "s001", 1, 1, h.x.get() + 50);
    ally.HP.set(1);
    // The three starts cover the cap. Full health stays full, the second start ends 5 below the
    // maximum, and the last one is 1 short and gains only that 1.
    for (double start : {h.maxHP, h.maxHP - vo->atk1 - 5, h.maxHP - 1}) {
        h.HP.set(start);
        h.castSpell(vo);
        step(2);
        EXPECT_DOUBLE_EQ(h.HP.get(), std::min(h.maxHP, start + vo->atk1)) << start;
    }
    EXPECT_DOUBLE_EQ(ally.HP.get(), 1);
    // The "+" text stays for 1 s; the dragon's end ends the spell.
    EXPECT_NE(scene->coverLayer->find("cureText"), nullptr);
    // 400 frames are more than 6 s, enough for both the text and the dragon to end.
    step(400);
    EXPECT_EQ(scene->coverLayer->find("cureText"), nullptr);
    EXPECT_EQ(scene->coverLayer->find("waterDragon"), nullptr);
    EXPECT_FALSE(h.curSkill.get());
    EXPECT_TRUE(h.bNormal);
}

struct BookCase {
    const char* name;
    double store, chant;
    bool stunFirst;         // the caster is stunned before the cast
    int moveAtFrame;        // -1: no move order
    int killAtFrame;        // -1: the caster lives
    int checkAtFrame;
    bool normal;            // bNormal at the check
    bool skillHeld;         // curSkill still set at the check
};

class Bookkeeping : public Skills, public ::testing::WithParamInterface<BookCase> {};

TEST_P(Bookkeeping, NormalPlayAndTheCurrentSkillOnEveryPath) {
    const BookCase& c = GetParam();
    // A soldier far from the fighting, at its post: only the test moves it.
    Soldier& caster = place("soldier", "s001", 1, 1, 400);
    caster.bArrive = true;
    if (c.stunFirst) {
        // A stun of 100 s outlasts the check at frame 30, so a false bNormal at that point can
        // come from the stun even after the skill has gone.
        caster.addBuf(std::make_unique<ComaBuf>(100));
        step(2);
        ASSERT_FALSE(caster.bNormal);
    }
    caster.castSpell(timed("e005", c.store, c.chant));
    for (int f = 0; f < c.checkAtFrame; ++f) {
        // Orders are given before the step of the same number, so moveAtFrame 20 acts after 20
        // full frames.
        if (f == c.moveAtFrame) caster.move(0);
        if (f == c.killAtFrame) caster.spellHurt(1e9);
        step(1);
    }
    EXPECT_EQ(caster.bNormal, c.normal);
    EXPECT_EQ(static_cast<bool>(caster.curSkill.get()), c.skillHeld);
    if (c.killAtFrame >= 0) {
        // Ending the spell gives bNormal back, but that must not swap the death animation for a
        // living one.
        EXPECT_NE(caster.mcPlayer->get_curAnimName().find("die"), std::string::npos);
    }
}

// Each row cuts the cast at a different stage. With a 1 s charge, frame 30 is half-way, so the
// caster is still held; with a 0.5 s channel, frame 60 is well past the end. The last row cancels
// the charge at frame 20: the skill goes, but bNormal stays false because the stun still owns it.
INSTANTIATE_TEST_SUITE_P(
    Paths, Bookkeeping,
    ::testing::Values(
        BookCase{"ChargeHoldsTheCaster", 1, 0, false, -1, -1, 30, false, true},
        BookCase{"MoveDuringTheChargeCancelsAndFrees", 1, 0, false, 30, -1, 40, true, false},
        BookCase{"ChannelEndsAndFrees", 0, 0.5, false, -1, -1, 60, true, false},
        BookCase{"MoveDuringTheChannelEndsItEarly", 0, 2, false, 20, -1, 30, true, false},
        BookCase{"DeathDuringTheChannelGivesNormalPlayBack", 0, 2, false, -1, 20, 200, true, false},
        BookCase{"CastWhileStunnedKeepsTheStun", 0, 0, true, -1, -1, 30, false, true},
        BookCase{"ChargeWhileStunnedKeepsTheStunAfterACancel", 1, 0, true, 20, -1, 30, false, false}),
    [](const auto& i) { return std::string(i.param.name); });

// The hero killed while a skill holds him, then revived from the result dialog:
// (skill, held by a charge rather than a channel, killed half-way rather than
// on its first frame).
using HeldDeathCase = std::tuple<const char*, bool, bool>;

class HeldDeath : public Skills, public ::testing::WithParamInterface<HeldDeathCase> {};

TEST_P(HeldDeath, TheRevivedHeroWalks) {
    const auto& [id, charge, middle] = GetParam();
    // The two carried skills have to differ, so e005 is paired with e007 and every other id with
    // e005.
    const std::string other = std::string(id) == "e005" ? "e007" : "e005";
    // Gate 1 asks for kills, so a loss offers the revive.
    ASSERT_TRUE(enterWith(1, id, other.c_str()));
    Hero& h = *hero();
    h.setDirection(1);
    dummy(h.x.get() + 400);
    const double held = 0.8;
    h.castSpell(timed(id, charge ? held : 0, charge ? 0 : held));
    step(1);
    ASSERT_FALSE(h.bNormal) << "the skill holds the hero";
    // 0.8 s is 48 frames, so the half-way kill comes after 1 + 24 = 25 frames, while the skill
    // still holds the hero.
    if (middle) step(static_cast<int>(held * 60 / 2));
    ASSERT_FALSE(h.bNormal);
    h.hurt(1e9);
    ASSERT_FALSE(h.alive());
    // The held skill ended with him and gave normal play back.
    EXPECT_TRUE(h.bNormal);

    ctx->saveData->coin.set(1000);
    // The dialog does not open at once, so the test waits up to 6 s for it.
    ASSERT_TRUE(runUntil([&] { return scene->shellEntity->find("battleResult") != nullptr; }, 6 * 60,
                               "the result dialog"));
    step(2);
    hold("Enter", 2);
    ASSERT_TRUE(h.alive()) << "revived";
    ASSERT_FALSE(scene->paused);
    const double from = h.x.get();
    hold("Right", 60);
    // Being alive is not enough: a hero whose normal play had stayed off would not answer the key.
    // More than half of h.speed within 60 frames proves that he walks.
    EXPECT_GT(h.x.get(), from + 0.5 * h.speed) << "Right held 1 s walks the revived hero";
}

// Five skills, charge or channel, and two moments of death make 20 cases.
INSTANTIATE_TEST_SUITE_P(CarriedSkills, HeldDeath,
                         ::testing::Combine(::testing::Values("e004", "e005", "e006", "e007", "e008"),
                                            ::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<HeldDeathCase>& i) {
                             return std::string(std::get<0>(i.param)) +
                                    (std::get<1>(i.param) ? "_Charge" : "_Channel") +
                                    (std::get<2>(i.param) ? "_KilledHalfWay" : "_KilledOnItsFirstFrame");
                         });

TEST_F(Skills, AClassNameThatNamesNoSkillCastsNothingAndChargesNoMp) {
    Hero& h = *hero();
    auto vo = std::make_shared<SkillVo>(*skill("e005"));
    // Only the class name changes while the id stays e005, so the refusal must come from looking
    // up className. It has to happen before any MP is taken.
    vo->className = "NoSuchSpell";
    h.MP.set(100);
    h.castSpell(vo);
    step(2);
    EXPECT_DOUBLE_EQ(h.MP.get(), 100);
    EXPECT_FALSE(h.curSkill.get());
}

// --- the skills on their victims ---

TEST_F(Skills, PoisonSprayHitsEnemiesOnBothSidesButNoBuilding) {
    Hero& h = *hero();
    auto vo = skill("e003");
    const double hx = h.x.get();
    Soldier& ahead = dummy(hx + 300);
    Soldier& behind = dummy(hx - 300);
    // With hits at 300 px on both sides and none at 380, the spray's reach is pinned between these
    // two distances.
    Soldier& far = dummy(hx + 380);
    const double full = ahead.HP.get();
    h.castSpell(vo);
    step(2);
    EXPECT_DOUBLE_EQ(ahead.HP.get(), full - vo->atk1);
    EXPECT_DOUBLE_EQ(behind.HP.get(), full - vo->atk1);
    EXPECT_DOUBLE_EQ(far.HP.get(), full);
    EXPECT_TRUE(hasBuf(ahead));
    EXPECT_FALSE(hasBuf(far));
}

TEST_F(Skills, IceFreezesDealsNothingAndThawsAtThreeSeconds) {
    ASSERT_TRUE(enterWith(1));
    Hero& h = *hero();
    // Multiplying by dir puts the soldier in front of the hero whichever way he faces.
    Soldier& near = dummy(h.x.get() + h.dir * 300);
    const double full = near.HP.get();
    h.castSpell(skill("e008"));
    step(2);
    EXPECT_FALSE(near.bNormal);
    EXPECT_TRUE(near.mcPlayer->paused);
    // 2 + 170 = 172 frames is just short of 3 s, or 180 frames, so the soldier is still frozen; 20
    // more make 192 and it has thawed.
    step(170);
    EXPECT_FALSE(near.bNormal);
    step(20);
    EXPECT_TRUE(near.bNormal);
    EXPECT_FALSE(near.mcPlayer->paused);
    EXPECT_DOUBLE_EQ(near.HP.get(), full);
}

TEST_F(Skills, TheArrowHitsEveryEnemyOnItsPathOnceAndNoBuilding) {
    ASSERT_TRUE(enterWith(1, "e006", "e007"));
    Hero& h = *hero();
    h.setDirection(1);
    const double hx = h.x.get();
    std::vector<Soldier*> onPath{&dummy(hx + 400), &dummy(hx + 900)};
    Soldier& beyond = dummy(hx + 1100);
    Soldier& behind = dummy(hx - 500);
    // With their own play off, the soldiers stay at their distances and none walks onto or off the
    // path while the arrow flies.
    for (Soldier* s : {onPath[0], onPath[1], &beyond, &behind}) s->bNormal = false;
    // The tower stands between the two victims, so the arrow must pass it without harming it and
    // still hit the soldier at 900.
    Building& tower = place<Building>("building", "b005", 1, -1, hx + 500);
    const double full = beyond.HP.get(), towerFull = tower.HP.get();
    auto vo = skill("e006");
    h.castSpell(vo);
    step(150);
    for (Soldier* s : onPath) EXPECT_DOUBLE_EQ(s->HP.get(), full - vo->atk1);
    EXPECT_DOUBLE_EQ(beyond.HP.get(), full);
    EXPECT_DOUBLE_EQ(behind.HP.get(), full);
    EXPECT_DOUBLE_EQ(tower.HP.get(), towerFull);
    EXPECT_FALSE(h.curSkill.get());
    EXPECT_TRUE(h.bNormal);
}

class Toss : public Skills, public ::testing::WithParamInterface<int> {};

TEST_P(Toss, EveryVictimLandsBackOnItsLane) {
    const int pauseAt = GetParam();  // -1: no pause
    Hero& h = *hero();
    h.setDirection(1);
    Soldier& a = dummy(h.x.get() + 150);
    Soldier& b = dummy(h.x.get() + 250);
    // Moves the second victim 30 px to another lane, so a landing at one height shared by all
    // victims would fail.
    b.setXY(b.x.get(), b.y.get() + 30);
    const double ya = a.y.get(), yb = b.y.get();
    const double full = a.HP.get();
    auto vo = skill("e007");
    h.castSpell(vo);
    // The pause covers 30 of the 70 frames. For the row without one, pauseAt is -1: the first
    // condition never holds, and the call at frame 29 only unpauses a game that is already
    // running.
    for (int f = 0; f < 70; ++f) {
        if (f == pauseAt) scene->pauseGame(true);
        if (f == pauseAt + 30) scene->pauseGame(false);
        // Up is toward smaller y. A pause at 5 would leave the victim only five live frames by
        // now, so that row skips the mid-air check.
        if (f == 10 && (pauseAt < 0 || pauseAt > 10)) {
            EXPECT_LT(a.y.get(), ya - 100);
            EXPECT_TRUE(hasBuf(a));
        }
        step(1);
    }
    // Makes up for the paused frames: 70 - 30 + 30 gives every row 70 live frames, and the 0.8 s
    // stun needs only 48.
    if (pauseAt >= 0) step(30);
    EXPECT_DOUBLE_EQ(a.y.get(), ya);
    EXPECT_DOUBLE_EQ(b.y.get(), yb);
    EXPECT_DOUBLE_EQ(a.HP.get(), full - vo->atk1);
    // The 0.8 s stun is over by now.
    EXPECT_FALSE(hasBuf(a));
    EXPECT_TRUE(a.bNormal);
}

INSTANTIATE_TEST_SUITE_P(Pauses, Toss, ::testing::Values(-1, 5, 20));

// A second toss while the first is in the air (keys act in the ending's slow
// motion, where the HUD's cool-down is shorter than a toss): the unit still
// lands on its own lane. The second cast comes so many frames after the first.
class TwoTosses : public Skills, public ::testing::WithParamInterface<int> {};

TEST_P(TwoTosses, LandTheUnitOnItsOwnLane) {
    Hero& h = *hero();
    h.setDirection(1);
    // Only the spears strike: the hero's own knock-down would move it out of their reach.
    h.atkRange = 0;
    Soldier& a = dummy(h.x.get() + 200);
    a.HP.set(1e6);
    a.maxHP = 1e6;
    // The lane is read before the first cast. A second toss that took the height in the air for
    // the lane would leave the unit hanging above this value.
    const double lane = a.y.get();
    auto vo = skill("e007");
    h.castSpell(vo);
    step(GetParam());
    h.castSpell(vo);
    double highest = lane;
    for (int f = 0; f < 120; ++f) {
        step(1);
        // The smallest y is the highest point. It bounds the climb, so two overlapping tosses may
        // not add up to more than 200 px.
        highest = std::min(highest, a.y.get());
    }
    EXPECT_DOUBLE_EQ(a.y.get(), lane);
    EXPECT_GE(highest, lane - 200);
    EXPECT_DOUBLE_EQ(a.HP.get(), 1e6 - 2 * vo->atk1);
}

INSTANTIATE_TEST_SUITE_P(SecondCastAfterFrames, TwoTosses, ::testing::Values(3, 10, 20, 30, 40));

// --- status effects ---

struct PoisonCase {
    const char* name;
    double t, d;
    std::vector<double> hpAfter;  // HP lost by 1.9 s, 2.1 s, 4.1 s, 6.1 s, 8.1 s
};

class Poison : public Skills, public ::testing::WithParamInterface<PoisonCase> {};

TEST_P(Poison, TicksEveryTwoSecondsAfterItIsPutOn) {
    const PoisonCase& c = GetParam();
    Soldier& victim = dummy(hero()->x.get() + 1200);
    victim.bNormal = false;
    victim.HP.set(1000);
    victim.maxHP = 1000;
    victim.addBuf(std::make_unique<PoisonBuf>(c.t, c.d));
    // Frame counts for the times in hpAfter: 1.9 s is 114 frames and 2.1 s is 126, one on each
    // side of the first tick.
    const int marks[] = {114, 126, 246, 366, 486};
    int at = 0;
    for (std::size_t i = 0; i < c.hpAfter.size(); ++i) {
        // The marks count from the start of the poison, so only the difference from the previous
        // mark is stepped.
        step(marks[i] - at);
        at = marks[i];
        EXPECT_NEAR(1000 - victim.HP.get(), c.hpAfter[i], 1e-6) << "mark " << i;
    }
}

// A tick takes d / t: 90 over 6 s gives 15 at 2, 4 and 6 s, 45 in all, and 90 over 1.5 s gives a
// single tick of 60. Durations of zero, below zero or NaN act like 1 s, one tick of 90, so no
// division yields an infinite or NaN loss.
INSTANTIATE_TEST_SUITE_P(
    Durations, Poison,
    ::testing::Values(PoisonCase{"Zero", 0, 90, {0, 90, 90, 90, 90}},
                      PoisonCase{"Negative", -3, 90, {0, 90, 90, 90, 90}},
                      PoisonCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 90, {0, 90, 90, 90, 90}},
                      PoisonCase{"ShorterThanATick", 1.5, 90, {0, 60, 60, 60, 60}},
                      PoisonCase{"SixSeconds", 6, 90, {0, 15, 30, 45, 45}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Skills, AStunOnACorpseNeverStartsAndTwoStunsEndAtTheFirst) {
    Soldier& dead = dummy(hero()->x.get() + 1200);
    // The soldier has to be dead before the stun is added; otherwise the stun would start normally
    // and the death would come on top of it.
    dead.spellHurt(1e9);
    dead.addBuf(std::make_unique<ComaBuf>(1));
    step(2);
    EXPECT_NE(dead.mcPlayer->get_curAnimName(), "beat");
    EXPECT_FALSE(hasBuf(dead));

    Soldier& s = dummy(hero()->x.get() + 1300);
    s.addBuf(std::make_unique<ComaBuf>(0.5));
    s.addBuf(std::make_unique<ComaBuf>(2));
    step(2);
    EXPECT_FALSE(s.bNormal);
    EXPECT_EQ(s.mcPlayer->get_curAnimName(), "beat");
    // 42 frames are 0.7 s, past the 0.5 s stun but inside the 2 s one. The first to end gives
    // normal play back, while the stars of the second remain, so bNormal and hasBuf disagree here.
    step(40);
    EXPECT_TRUE(s.bNormal);
    EXPECT_TRUE(hasBuf(s));
}

}  // namespace

namespace {

TEST_F(Skills, PhoenixBurnsABuildingTooAndItsCasterKilledMidChannelStaysDead) {
    ASSERT_TRUE(enterWith(1));
    Boss& lvbu = place<Boss>("hero", "h005", 1, -1, hero()->x.get() + 1500);
    lvbu.bNormal = false;
    lvbu.setDirection(-1);
    // The caster faces left, so this point lies 300 px ahead of it. The castle and the spearman
    // stand 50 px to either side, both on the other team.
    const double cx = lvbu.x.get() - 300;
    Building& castle = place<Building>("building", "b001", 1, 1, cx + 50);
    Soldier& spearman = place("soldier", "s001", 1, 1, cx - 50);
    spearman.bNormal = false;
    const double castleFull = castle.HP.get(), spearFull = spearman.HP.get();
    auto vo = skill("e111");
    lvbu.castSpell(vo);
    step(120);
    EXPECT_LT(castle.HP.get(), castleFull);
    EXPECT_LT(spearman.HP.get(), spearFull);
    // After 2 s the spell is still running, so the kill that follows lands in the middle of the
    // channel.
    EXPECT_TRUE(lvbu.curSkill.get());
    lvbu.spellHurt(1e9);
    // The body lies for 2 s and fades for 1 s before it goes.
    step(170);
    EXPECT_FALSE(lvbu.alive());
    EXPECT_EQ(scene->coverLayer->find("fireball"), nullptr);
    EXPECT_NE(lvbu.mcPlayer->get_curAnimName().find("die"), std::string::npos);
}

}  // namespace

namespace {

// A layer without a TimeScale runs at normal speed, so the missing component counts as 1; 0 means
// frozen.
double objectScale(GameScene& scene) {
    auto* ts = scene.objLayer->get<engine::TimeScale>();
    return ts ? ts->scale.get() : 1;
}

TEST_F(Skills, TheUltimateFreezesEveryUnitThenItsWaveHitsEachEnemyAheadOnce) {
    Hero& h = *hero();
    h.setDirection(1);
    const double hx = h.x.get();
    // Out of the hero's own reach.
    std::vector<Soldier*> ahead{&dummy(hx + 400), &dummy(hx + 900)};
    Soldier& behind = dummy(hx - 300);
    Building& tower = place<Building>("building", "b005", 1, -1, hx + 500);
    // Enough HP to count the hits.
    const double full = 1e6, towerFull = tower.HP.get();
    for (Soldier* s : {ahead[0], ahead[1], &behind}) {
        s->maxHP = full;
        s->HP.set(full);
        s->bNormal = false;
    }
    auto vo = skill("e009");
    ASSERT_EQ(vo->className, "UltimateSkill");
    h.castSpell(vo);
    step(2);
    EXPECT_EQ(objectScale(*scene), 0);
    EXPECT_NE(scene->screenLayer->find("ultimateOverlay"), nullptr);
    // In these 5 s the freeze ends, the wave crosses the field and the spell cleans up. A loss of
    // exactly one atk1 then proves a single hit.
    step(300);
    EXPECT_EQ(objectScale(*scene), 1);
    for (Soldier* s : ahead) EXPECT_DOUBLE_EQ(s->HP.get(), full - vo->atk1);
    EXPECT_DOUBLE_EQ(behind.HP.get(), full);
    EXPECT_DOUBLE_EQ(tower.HP.get(), towerFull);
    EXPECT_EQ(scene->coverLayer->find("ultimateSkill"), nullptr);
    EXPECT_EQ(scene->screenLayer->find("ultimateOverlay"), nullptr);
    EXPECT_FALSE(h.curSkill.get());
    EXPECT_TRUE(h.bNormal);
}

TEST_F(Skills, OverlappingUltimatesKeepTheUnitsFrozenUntilTheLastIsRemoved) {
    Hero& h = *hero();
    auto vo = skill("e009");
    h.castSpell(vo);
    step(2);
    // curSkill moves on to the next cast, so a handle to the first spell has to be kept before
    // casting again.
    engine::Handle<Spell> first = h.curSkill;
    h.castSpell(vo);
    step(2);
    engine::Handle<Spell> second = h.curSkill;
    ASSERT_TRUE(first.get() && second.get() && first.get() != second.get());
    first->release();
    step(2);
    // One spell has gone while the other still runs. Putting the scale back to 1 on the first
    // removal would set the units moving under the second.
    EXPECT_EQ(objectScale(*scene), 0);
    second->release();
    step(2);
    EXPECT_EQ(objectScale(*scene), 1);
}

TEST_F(Skills, TheCycloneWhirlsEachEnemyOnceAndLeavesItWhereTheWhirlEnds) {
    ASSERT_TRUE(enterWith(1, "e004", "e007"));
    Hero& h = *hero();
    h.setDirection(1);
    auto vo = skill("e004");
    // The distances below count from here, the hero's x plus the skill's atkPos, and not from the
    // hero himself.
    const double start = h.x.get() + vo->atkPos;
    Soldier& caught = dummy(start + 100);
    Soldier& beyond = dummy(start + 900);
    Building& tower = place<Building>("building", "b005", 1, -1, start + 400);
    const double full = caught.HP.get(), towerFull = tower.HP.get();
    h.castSpell(vo);
    step(30);
    EXPECT_DOUBLE_EQ(caught.HP.get(), full - vo->atk1);
    EXPECT_FALSE(caught.bNormal);
    const auto* cyclone = scene->coverLayer->find("cyclone");
    ASSERT_NE(cyclone, nullptr);
    // The cyclone moves 5 px a frame after the whirl has placed the unit.
    EXPECT_LE(std::abs(caught.x.get() - cyclone->sprite()->x.get()), 106);
    step(120);
    // Carried the whole way, hit only once; the end of the cast ends the whirl.
    EXPECT_DOUBLE_EQ(caught.HP.get(), full - vo->atk1);
    EXPECT_DOUBLE_EQ(beyond.HP.get(), full);
    EXPECT_DOUBLE_EQ(tower.HP.get(), towerFull);
    EXPECT_EQ(scene->coverLayer->find("cyclone"), nullptr);
    const double left = caught.x.get();
    // The whirl keeps the unit within about 100 px of the cyclone. It began at start + 100 and
    // must end past start + 499.5, so it was carried almost 400 px.
    EXPECT_GT(left, start + 600 - 100.5);
    step(10);
    EXPECT_TRUE(caught.bNormal);
    // The whirl must leave no vertical offset on the animation, or the soldier would float above
    // its lane.
    EXPECT_DOUBLE_EQ(caught.mcPlayer->y.get(), 0);
    EXPECT_FALSE(h.curSkill.get());
}

TEST_F(Skills, AWhirlOutlivingItsCycloneCirclesTheLastPlace) {
    Soldier& s = dummy(hero()->x.get() + 400);
    auto& e = scene->coverLayer->addChild("cyclone");
    auto& c = e.add<engine::Sprite>();
    c.setXY(s.x.get() + 50, 0);
    // The effect follows a handle, so a bare sprite is enough, and the handle can outlive the
    // sprite it names.
    s.addBuf(std::make_unique<WindBuf>(c.handle<engine::Sprite>(), 1));
    step(10);
    // Read before dispose(), which takes the sprite away with its entity.
    const double lastX = c.x.get();
    e.dispose();
    // 30 of the whirl's 60 frames have passed, so it goes on without a cyclone; the 40 frames
    // further down take it past its end.
    step(20);
    EXPECT_LE(std::abs(s.x.get() - lastX), 100.5);
    EXPECT_FALSE(s.bNormal);
    step(40);
    EXPECT_TRUE(s.bNormal);
}

// --- leaving a battle while a spell runs ---

struct LeaveCase {
    const char* what;
    const char* skill;
    int leaveAfter;  // frames after the cast
};

class LeavingMidSpell : public Skills, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingMidSpell, LeavesNothingFiringAndNoErrorInTheLog) {
    const LeaveCase& c = GetParam();
    Hero& h = *hero();
    h.setDirection(1);
    dummy(h.x.get() + 150);
    // At half health the heal has something to restore, so its text and effects do run.
    h.HP.set(h.maxHP / 2);
    h.castSpell(skill(c.skill));
    step(c.leaveAfter);
    ASSERT_TRUE(ctx->backToHomeScene());
    ASSERT_TRUE(stepUntilTop("HomeScene", 40 * 60));
    // Whatever the spell set on the world or the wall clock must be gone with it.
    step(120);
    // Moves the wall clock on by 6 s as well, since frames alone might not reach a callback that
    // was set on it.
    driver.advanceMs(6000);
    step(120);
    // rfind with position 0 matches only at the start of a line, so an error tag further inside a
    // message does not count.
    for (const std::string& line : logs()) EXPECT_NE(line.rfind("[error] ", 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeavingMidSpell,
    ::testing::Values(LeaveCase{"within a second of the heal", "e005", 50},
                      LeaveCase{"at once after the heal", "e005", 1},
                      LeaveCase{"within a third of a second of the toss", "e007", 15}),
    [](const auto& info) { return gametest::paramName(info.param.what); });

}  // namespace
