/*
 * Enters numbered gates on a battle world that skips the title, then checks the rules of the fight
 * through the live scene, its event log, its analytics and its log lines. A test calls enter
 * before it touches scene or hero(), and many then stop the spawning so that units placed by hand
 * decide what happens. Damage of 1e9 serves as a sure kill, and several results are read straight
 * after it with no step between, which holds the scene to reacting within the same call. Time
 * moves by step in frames, 60 to the second, or by the driver in milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TimeScale.h"
#include "game/battle/SpawnSchedule.h"
#include "game/battle/ui/BattleUI.h"
#include "game/movie/SheetSprite.h"
#include "game/tables/CfgXML.h"
#include "game/vo/WeaponVo.h"
#include "tests/support/BattleWorld.h"
#include "tests/support/GameTestKit.h"

// The rules of a gate's battle as a whole (its spawning, buildings, outcome,
// hero and camera), built without the title.
namespace {

class GateRules : public gametest::BattleWorld {
protected:
    // Counts the lines that begin with the error tag. Searching backwards from position 0 can
    // match only at the very start, so a message that quotes the tag further in does not count.
    std::size_t errors() const {
        std::size_t n = 0;
        for (const std::string& l : logs()) n += l.rfind("[error] ", 0) == 0;
        return n;
    }
    bool analyticsSaw(const std::string& name) const { return analyticsCount(name) > 0; }
};

TEST_F(GateRules, SpawnRowsWithoutAPeriodOrOfAnUnknownTypeAreSkippedWithALogLine) {
    ASSERT_TRUE(enter(1));
    GameContext& context = *ctx;
    // The rows are changed on a copy, and the context is then pointed at it, so the gate's own
    // table keeps its rows.
    auto gate = std::make_shared<TollgateVo>(*context.curMapVo);
    gate->itemArr.clear();
    // Three rows, one of them good: a period of 0 is refused, an unknown type is skipped, and a
    // row that leaves its interval out is accepted. The log numbers rows from 1.
    gate->itemArr.emplace_back(CfgXML(R"(<object type="soldier" id="s004" level="1" camp="-1" appear="0" interval="0"/>)"));
    gate->itemArr.emplace_back(CfgXML(R"(<object type="wizard" id="s004" level="1" camp="-1"/>)"));
    gate->itemArr.emplace_back(CfgXML(R"(<object type="soldier" id="s004" level="1" camp="-1" appear="1"/>)"));
    context.curMapVo = gate;
    {
        // Building the scene is enough to queue the waves, so nothing is stepped here. One script
        // in the queue means that the two bad rows left nothing behind.
        GameScene built(context);
        EXPECT_EQ(built.logicScript->count(), 1u);
    }
    EXPECT_TRUE(logged("gate 1 row 1 (s004): refused, its period"));
    EXPECT_TRUE(logged("gate 1 row 2 (s004): unknown type \"wizard\", skipped"));
}

TEST_F(GateRules, AWaveWhoseSpawnThrowsEndsAloneLoggedOnce) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    // The broken row's general joins the field before its spawn throws.
    const TollgateObjVo broken(
        CfgXML(R"(<object type="hero" id="h005" level="1" camp="-1" appear="1" repeat="-1"/>)"));
    const TollgateObjVo good(CfgXML(R"(<object type="soldier" id="s004" level="1" camp="-1" appear="1"/>)"));
    int waves = 0;
    std::vector<engine::ActionPtr> group;
    // The spawn places its general and then throws, so the number of generals tells how often the
    // wave ran. A wave tried again after its failure would leave more than one.
    group.push_back(SpawnSchedule::wave(broken, [this] {
        place<Boss>("hero", "h005", 1, -1, 2000);
        throw std::runtime_error("no picture \"h105\" in the sheet");
    }));
    group.push_back(SpawnSchedule::wave(good, [&waves] { ++waves; }));
    // Both waves run in one Parallel, so a failure that ended the whole group would show in the
    // count of the good wave.
    scene->logicScript->run(std::make_unique<engine::Parallel>(std::move(group)));
    // Taken after the set-up, so that errors logged while entering the gate do not count against
    // the wave.
    const std::size_t errorsBefore = errors();
    step(5 * 60);
    int generals = 0;
    for (const auto& h : scene->ObjectArr) generals += dynamic_cast<Boss*>(h.get()) != nullptr;
    EXPECT_EQ(generals, 1);
    // The good row still brings a wave for each of the 5 seconds stepped, while the broken one
    // logs a single error and not one per second.
    EXPECT_EQ(waves, 5);
    EXPECT_EQ(errors() - errorsBefore, 1u);
    EXPECT_TRUE(logged("no picture \"h105\" in the sheet"));
}

TEST_F(GateRules, DifficultyScalesThePlacedUnitsButNotTheHero) {
    // Two stars already won on gate 1 make this its third difficulty. A placed unit then has 2.5
    // times the HP and 1.8 times the damage of its table row: 100 HP would become 250.
    ASSERT_TRUE(enter(1, {{"gateList", {2}}}));
    EXPECT_EQ(scene->difficulty, 3);
    ASSERT_TRUE(runUntil([&] { return !events("spawn").empty() && events("spawn").back()["id"] == "s004"; },
                               10 * 60, "a spearman"));
    // The wait ends in the frame that logs the spearman's spawn, so he is still the last unit in
    // the list. Stepping further first could put another unit there.
    auto* spearman = dynamic_cast<Soldier*>(scene->ObjectArr.back().get());
    ASSERT_NE(spearman, nullptr);
    // Gate 1 places its spearmen at level 1.
    const auto row = ctx->getObjectData("soldier", "s004", 1);
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(spearman->maxHP, row->maxHP * 2.5);
    EXPECT_DOUBLE_EQ(spearman->damage, row->damage * 1.8);
    // The hero's HP is the plain sum of his own and his weapon's, with no difficulty factor.
    EXPECT_DOUBLE_EQ(hero()->maxHP, ctx->heroVo->HP + ctx->weaponVo->HP);
}

// --- buildings ---

TEST_F(GateRules, EnemyObstaclesSetTheHerosWalkLine) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    // Enemy towers at 1456, 1860 and 2280 and the castle at 2510; the player's own tower does not count.
    EXPECT_DOUBLE_EQ(scene->walkLine, 1456);
    Building* first = nullptr;
    for (const auto& h : scene->ObjectArr)
        if (auto* b = dynamic_cast<Building*>(h.get()); b && b->x.get() == 1456) first = b;
    // The walk line is the x of the nearest enemy obstacle still standing. When the tower at 1456
    // falls, the line moves to 1860 in the same call, before any step.
    ASSERT_NE(first, nullptr);
    first->hurt(1e9);
    EXPECT_DOUBLE_EQ(scene->walkLine, 1860);
    // Put far beyond the line, the hero is brought back on the next frame to 140 short of it: 1860
    // - 140 = 1720.
    hero()->setXY(3000, hero()->y.get());
    step(1);
    EXPECT_DOUBLE_EQ(hero()->x.get(), 1720);
}

TEST_F(GateRules, ABuildingsLookFollowsItsHpAndAFallMidFlickerKeepsFullAlpha) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    Building& tower = place<Building>("building", "b004", 1, -1, 1200);
    tower.canAttack = false;
    // A building takes every hit as a normal one: one below its defence takes exactly 1.
    tower.defense = 0;
    // Starts one point above half. The first hit leaves exactly half, which still counts as idle,
    // and the second goes below it: with 400 HP the steps are 201, 200 and 199.
    tower.HP.set(tower.maxHP / 2 + 1);
    tower.hurt(0.5);
    EXPECT_EQ(tower.mcPlayer->get_curAnimName(), "idle");
    tower.hurt(0.5);
    EXPECT_EQ(tower.mcPlayer->get_curAnimName(), "damaged");
    EXPECT_EQ(tower.relatedMc->get_curAnimName(), "frontDamaged");
    step(3);
    // Makes sure the tower is really in mid-flicker. Were its alpha already back at 1, the checks
    // after the fall would prove nothing.
    ASSERT_LT(tower.mcPlayer->alpha.get(), 1);
    tower.spellHurt(1e9);
    EXPECT_EQ(tower.mcPlayer->get_curAnimName(), "crumble");
    EXPECT_EQ(tower.mcPlayer->alpha.get(), 1);
    EXPECT_EQ(tower.relatedMc->alpha.get(), 1);
    // A handle turns false once its entity is gone, so it can be tested after the removal, where a
    // plain pointer would dangle.
    engine::Handle<engine::Entity> front = tower.frontEntity;
    ASSERT_TRUE(front);
    // Lies 5 s, fades 1 s, goes 1 s later, and its front with it.
    step(7 * 60 + 10);
    EXPECT_FALSE(front);
}

TEST_F(GateRules, ThePlayersCastleStaysCrumbled) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    Building* castle = nullptr;
    for (const auto& h : scene->ObjectArr)
        if (h->id == "b001") castle = dynamic_cast<Building*>(h.get());
    ASSERT_NE(castle, nullptr);
    engine::Handle<engine::Entity> e = castle->owner()->handle();
    castle->hurt(1e9);
    // Ten seconds is well past the 7 after which another fallen building is removed, so the
    // castle's entity must have been kept on purpose.
    step(10 * 60);
    EXPECT_TRUE(e);
    EXPECT_EQ(castle->mcPlayer->get_curAnimName(), "crumble");
}

// --- outcome ---

TEST_F(GateRules, TheHerosDeathLosesSlowsTheWorldAndAReviveListsHimOnce) {
    ASSERT_TRUE(enter(1));
    hero()->hurt(1e9);
    EXPECT_TRUE(scene->outcome.showResultDialogLock);
    // The dead hero leaves the unit list at once, which is why a revive has to put him back.
    EXPECT_EQ(listed(*hero()), 0);
    ASSERT_NE(scene->sceneEntity->get<engine::TimeScale>(), nullptr);
    EXPECT_DOUBLE_EQ(scene->sceneEntity->get<engine::TimeScale>()->scale.get(), 0.3);
    EXPECT_TRUE(analyticsSaw("levelFail"));
    EXPECT_EQ(events("end").back()["result"], "lose");
    scene->revive();
    // The second call must not list him again, as a unit listed twice would appear twice to
    // whatever walks the list.
    scene->revive();
    EXPECT_EQ(listed(*hero()), 1);
    EXPECT_DOUBLE_EQ(hero()->HP.get(), hero()->maxHP);
    // Reviving does not by itself open the result again; the lock lasts until this call.
    scene->unlockResult();
    EXPECT_FALSE(scene->outcome.showResultDialogLock);
}

// The battle log's end line carries the stars the result dialog shows.
struct EndCase {
    const char* name;
    // The difficulty is one more than these stars, up to 3, so 2 and 3 stars both play at the
    // third.
    int starsBefore;  // of gate 1, which sets the difficulty
    bool win;
    // A win earns as many stars as the difficulty played, a loss none.
    int stars;
};

class EndLine : public GateRules, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndLine, CarriesTheStarsOfTheResult) {
    const EndCase& c = GetParam();
    nlohmann::json gates = gametest::gatesUpTo(1);
    // The entry for gate 1 is index 0 of the list.
    gates[0] = c.starsBefore;
    ASSERT_TRUE(enter(1, {{"gateList", gates}}));
    stopSpawning();
    if (c.win) {
        // Kills exactly as many soldiers as the goal asks for, so the win comes with the last of
        // them.
        for (int i = 0; i < scene->outcome.param2; ++i) place("soldier", "s004", 1, -1, 1500).spellHurt(1e9);
    } else {
        hero()->hurt(1e9);
    }
    // Exactly one end line may be written, and it is there without a step.
    ASSERT_EQ(events("end").size(), 1u);
    EXPECT_EQ(events("end").back()["result"], c.win ? "win" : "lose");
    EXPECT_EQ(events("end").back()["stars"], c.stars);
}

INSTANTIATE_TEST_SUITE_P(Rows, EndLine,
                         ::testing::Values(EndCase{"WinAtDifficulty1", 0, true, 1},
                                           EndCase{"WinAtDifficulty2", 1, true, 2},
                                           EndCase{"WinAtDifficulty3", 2, true, 3},
                                           EndCase{"WinAtDifficulty3WithThreeStars", 3, true, 3},
                                           EndCase{"Loss", 2, false, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// Two casters work at once, the hero on an enemy and an enemy general on an ally. Each hit must
// carry the serial of the one who cast it, where -1 would mean that nobody is named.
TEST_F(GateRules, SkillHitsNameTheirCasterPoisonTicksToo) {
    ASSERT_TRUE(enter(3, {{"skill1ID", "e007"}}));
    stopSpawning();
    Hero& h = *hero();
    h.setDirection(1);
    Soldier& victim = place("soldier", "s004", 1, -1, h.x.get() + 200);
    // With a million HP the targets outlive the three seconds, so no death cuts the hits short.
    victim.HP.set(1e6);
    victim.maxHP = 1e6;
    h.castSpell(ctx->getSkillData("e007", 1));
    // Gate 3's general poisons a soldier of the player's.
    Boss& general = place<Boss>("hero", "h002", 1, -1, 1800);
    Soldier& ally = place("soldier", "s001", 1, 1, 1750);
    ally.HP.set(1e6);
    ally.maxHP = 1e6;
    general.castSpell(ctx->getSkillData("e003", 1));
    step(3 * 60);
    int byHero = 0, byGeneral = 0;
    for (const nlohmann::json& e : events("hit")) {
        // Ordinary blows are logged as hits too and would spoil the counts.
        if (e["kind"] != "skill") continue;
        EXPECT_NE(e["attacker"], -1) << e.dump();
        byHero += e["attacker"] == h.serial && e["target"] == victim.serial;
        byGeneral += e["attacker"] == general.serial && e["target"] == ally.serial;
    }
    EXPECT_EQ(byHero, 1);
    // The spray and the first tick of its poison.
    EXPECT_GE(byGeneral, 2);
}

TEST_F(GateRules, AfterATimeUpLossTheReviveRestartsTheLimitAndListsTheHeroOnce) {
    ASSERT_TRUE(enter(7));
    ASSERT_NE(scene->limitScript, nullptr);
    scene->TheTimeIsUp();
    EXPECT_TRUE(scene->outcome.showResultDialogLock);
    EXPECT_TRUE(analyticsSaw("levelFail"));
    // Unlike a death, running out of time leaves the hero in the list, so the revive must find him
    // there and not add him again.
    EXPECT_EQ(listed(*hero()), 1);
    scene->revive();
    EXPECT_EQ(listed(*hero()), 1);
    // The revive gives back the full 180 seconds on the HUD and leaves one countdown in the
    // scene's script, not a second beside the old one.
    EXPECT_DOUBLE_EQ(scene->ui->getLimitTime(), 180);
    EXPECT_EQ(scene->limitScript->count(), 1u);
}

TEST_F(GateRules, ATaskMetDuringTheEndingIsWonAtTheRevive) {
    // Gate 5 counts one death of the general h002, who comes once.
    ASSERT_TRUE(enter(5));
    stopSpawning();
    hero()->hurt(1e9);
    Boss& general = place<Boss>("hero", "h002", 1, -1, 1500);
    general.spellHurt(1e9);
    // The kill still counts while the loss is being shown, but no win is announced until the hero
    // is revived and the result unlocked.
    EXPECT_EQ(scene->outcome.curKillNum, 1);
    EXPECT_FALSE(analyticsSaw("levelComplete"));
    scene->revive();
    scene->unlockResult();
    EXPECT_TRUE(analyticsSaw("levelComplete"));
    EXPECT_EQ(events("end").back()["result"], "win");
}

TEST_F(GateRules, NoZeroCountdownStartsWithoutALimitOrTimeLeft) {
    ASSERT_TRUE(enter(1));
    EXPECT_EQ(scene->limitScript, nullptr);
    // Resuming is what could start a countdown. With no limit it would start at zero and lose the
    // gate at once, so two seconds are stepped to see that no result comes.
    scene->pauseGame(true);
    scene->pauseGame(false);
    step(120);
    EXPECT_FALSE(scene->outcome.showResultDialogLock);

    ASSERT_TRUE(enter(7));
    // The HUD's countdown runs out; the scene's own limit still runs.
    scene->ui->setLimitTime(0.01);
    // Two frames are about 0.033 s, more than the 0.01 s left, so the HUD stands at zero when the
    // game resumes and no new countdown is queued.
    step(2);
    scene->pauseGame(true);
    scene->pauseGame(false);
    EXPECT_EQ(scene->limitScript->count(), 0u);
}

TEST_F(GateRules, ADeathCountsWhateverItsCamp) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    Building* own = nullptr;
    for (const auto& h : scene->ObjectArr)
        if (auto* b = dynamic_cast<Building*>(h.get()); b && b->id == "b004" && b->camp == 1) own = b;
    ASSERT_NE(own, nullptr);
    // The fallen tower is on the player's own side, yet the kill count goes up.
    own->hurt(1e9);
    EXPECT_EQ(scene->outcome.curKillNum, 1);
}

TEST_F(GateRules, TheResultBannerDropsRisesAndGoes) {
    ASSERT_TRUE(enter(1));
    hero()->hurt(1e9);
    engine::Entity* sceneEntity = scene->owner();
    // Looks through the children anew on each call, so no pointer to the banner outlives it.
    auto banner = [&] {
        for (engine::Entity* c : sceneEntity->children())
            if (c->name == "resultBanner") return true;
        return false;
    };
    driver.advanceMs(2500);
    EXPECT_TRUE(banner());
    // 3.6 s after the loss in all, by which time the banner has been removed.
    driver.advanceMs(1100);
    EXPECT_FALSE(banner());
}

// --- the hero and the camera ---

TEST_F(GateRules, HoldingRightWalksTheHeroAtSpeedTimesTheClockAndScrollsTheWorld) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    ASSERT_TRUE(runUntil([&] { return scene->frame() >= 120; }, 300, "the scene's frame 120"));
    driver.press("Right");
    step(1);
    double x = hero()->x.get(), before = x;
    for (int i = 0; i < 60; ++i) {
        step(1);
        // Speed 250 times a clock step of 0.018 gives 4.5 units a frame, checked on each of 60
        // frames.
        EXPECT_NEAR(hero()->x.get() - x, 250 * 0.018, 1e-9);
        // The order matters: before must take the old x first, so that after the loop it is one
        // frame behind.
        before = x;
        x = hero()->x.get();
    }
    // The scene's update runs before the hero's, so the camera follows the x of the frame before.
    const double offset = before - 480;
    // The hero has to be past x 480, or there would be no scrolling to check.
    ASSERT_GT(offset, 0);
    EXPECT_DOUBLE_EQ(scene->cameraX(), offset);
    // The world moves against the camera and the far layer partly with it, which makes it seem to
    // scroll more slowly. At an offset of 140 they stand at -140 and 100.
    EXPECT_DOUBLE_EQ(scene->sceneEntity->sprite()->x.get(), -offset);
    EXPECT_DOUBLE_EQ(scene->farLayer->sprite()->x.get(), offset / 1.4);
    driver.release("Right");
    step(2);
    EXPECT_EQ(hero()->moveFlag, 0);
}

// --- every gate ---

class EveryGate : public GateRules, public ::testing::WithParamInterface<int> {};

TEST_P(EveryGate, BuildsFromItsTablesAndFights) {
    ASSERT_TRUE(enter(GetParam()));
    EXPECT_EQ(scene->mapWidth, 2560);
    EXPECT_LT(scene->walkLine, scene->mapWidth);
    // Walking right takes the hero towards the enemy, so a hit is due within the 60 seconds
    // allowed.
    driver.press("Right");
    ASSERT_TRUE(runUntil([&] { return !events("hit").empty(); }, 60 * 60, "the first hit"));
    EXPECT_GE(events("spawn").size(), 4u);
}

// The end of Range is left out, so these are gates 1 to 20.
INSTANTIATE_TEST_SUITE_P(Gates, EveryGate, ::testing::Range(1, 21));

}  // namespace
