#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/TimeScale.h"
#include "game/battle/SpawnSchedule.h"
#include "game/battle/buf/WindBuf.h"
#include "game/battle/ui/BattleUI.h"
#include "game/movie/SheetSprite.h"
#include "game/tables/CfgXML.h"
#include "tests/game/battle/BootedBattle.h"

namespace {

class BattleScene : public ::testing::Test, public BootedBattle {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
    void step(int frames) { game->step(frames); }
    std::size_t errors() const {
        std::size_t n = 0;
        for (const std::string& l : game->logs()) n += l.rfind("[error] ", 0) == 0;
        return n;
    }
    bool analyticsSaw(const std::string& name) const {
        for (const std::string& n : game->analyticsNames())
            if (n == name) return true;
        return false;
    }
};

TEST_F(BattleScene, SpawnRowsWithoutAPeriodOrOfAnUnknownTypeAreSkippedWithALogLine) {
    ASSERT_TRUE(enter(1));
    GameContext& ctx = *game->context();
    auto gate = std::make_shared<TollgateVo>(*ctx.curMapVo);
    gate->itemArr.clear();
    gate->itemArr.emplace_back(CfgXML(R"(<object type="soldier" id="s004" level="1" camp="-1" appear="0" interval="0"/>)"));
    gate->itemArr.emplace_back(CfgXML(R"(<object type="wizard" id="s004" level="1" camp="-1"/>)"));
    gate->itemArr.emplace_back(CfgXML(R"(<object type="soldier" id="s004" level="1" camp="-1" appear="1"/>)"));
    ctx.curMapVo = gate;
    {
        GameScene built(ctx);
        EXPECT_EQ(built.logicScript->count(), 1u);
    }
    EXPECT_TRUE(game->logged("gate 1 row 1 (s004): refused, its period"));
    EXPECT_TRUE(game->logged("gate 1 row 2 (s004): unknown type \"wizard\", skipped"));
}

TEST_F(BattleScene, AWaveWhoseSpawnThrowsEndsAloneLoggedOnce) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    // The broken row's general joins the field before its spawn throws.
    const TollgateObjVo broken(
        CfgXML(R"(<object type="hero" id="h005" level="1" camp="-1" appear="1" repeat="-1"/>)"));
    const TollgateObjVo good(CfgXML(R"(<object type="soldier" id="s004" level="1" camp="-1" appear="1"/>)"));
    int waves = 0;
    std::vector<engine::ActionPtr> group;
    group.push_back(SpawnSchedule::wave(broken, [this] {
        place<Boss>("hero", "h005", 1, -1, 2000);
        throw std::runtime_error("no picture \"h105\" in the sheet");
    }));
    group.push_back(SpawnSchedule::wave(good, [&waves] { ++waves; }));
    scene->logicScript->run(std::make_unique<engine::Parallel>(std::move(group)));
    const std::size_t errorsBefore = errors();
    step(5 * 60);
    int generals = 0;
    for (const auto& h : scene->ObjectArr) generals += dynamic_cast<Boss*>(h.get()) != nullptr;
    EXPECT_EQ(generals, 1);
    EXPECT_EQ(waves, 5);
    EXPECT_EQ(errors() - errorsBefore, 1u);
    EXPECT_TRUE(game->logged("no picture \"h105\" in the sheet"));
}

TEST_F(BattleScene, DifficultyScalesThePlacedUnitsButNotTheHero) {
    ASSERT_TRUE(enter(1, returning().withSave({{"curTutStep", 13}, {"gateList", {2}}})));
    EXPECT_EQ(scene->difficulty, 3);
    ASSERT_TRUE(game->runUntil([&] { return !events("spawn").empty() && events("spawn").back()["id"] == "s004"; },
                               10 * 60, "a spearman"));
    auto* spearman = dynamic_cast<Soldier*>(scene->ObjectArr.back().get());
    ASSERT_NE(spearman, nullptr);
    // Gate 1 places its spearmen at level 1.
    const auto row = game->context()->getObjectData("soldier", "s004", 1);
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(spearman->maxHP, row->maxHP * 2.5);
    EXPECT_DOUBLE_EQ(spearman->damage, row->damage * 1.8);
    EXPECT_DOUBLE_EQ(hero()->maxHP, game->context()->heroVo->HP + game->context()->weaponVo->HP);
}

// --- buildings ---

TEST_F(BattleScene, EnemyObstaclesSetTheHerosWalkLine) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    // Enemy towers at 1456, 1860 and 2280 and the castle at 2510; the player's own tower does not count.
    EXPECT_DOUBLE_EQ(scene->walkLine, 1456);
    Building* first = nullptr;
    for (const auto& h : scene->ObjectArr)
        if (auto* b = dynamic_cast<Building*>(h.get()); b && b->x.get() == 1456) first = b;
    ASSERT_NE(first, nullptr);
    first->hurt(1e9);
    EXPECT_DOUBLE_EQ(scene->walkLine, 1860);
    hero()->setXY(3000, hero()->y.get());
    step(1);
    EXPECT_DOUBLE_EQ(hero()->x.get(), 1720);
}

TEST_F(BattleScene, ABuildingsLookFollowsItsHpAndAFallMidFlickerKeepsFullAlpha) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    Building& tower = place<Building>("building", "b004", 1, -1, 1200);
    tower.canAttack = false;
    // A building takes every hit as a normal one: one below its defence takes exactly 1.
    tower.defense = 0;
    tower.HP.set(tower.maxHP / 2 + 1);
    tower.hurt(0.5);
    EXPECT_EQ(tower.mcPlayer->get_curAnimName(), "idle");
    tower.hurt(0.5);
    EXPECT_EQ(tower.mcPlayer->get_curAnimName(), "damaged");
    EXPECT_EQ(tower.relatedMc->get_curAnimName(), "frontDamaged");
    step(3);
    ASSERT_LT(tower.mcPlayer->alpha.get(), 1);
    tower.spellHurt(1e9);
    EXPECT_EQ(tower.mcPlayer->get_curAnimName(), "crumble");
    EXPECT_EQ(tower.mcPlayer->alpha.get(), 1);
    EXPECT_EQ(tower.relatedMc->alpha.get(), 1);
    engine::Handle<engine::Entity> front = tower.frontEntity;
    ASSERT_TRUE(front);
    // Lies 5 s, fades 1 s, goes 1 s later, and its front with it.
    step(7 * 60 + 10);
    EXPECT_FALSE(front);
}

TEST_F(BattleScene, ThePlayersCastleStaysCrumbled) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    Building* castle = nullptr;
    for (const auto& h : scene->ObjectArr)
        if (h->id == "b001") castle = dynamic_cast<Building*>(h.get());
    ASSERT_NE(castle, nullptr);
    engine::Handle<engine::Entity> e = castle->owner()->handle();
    castle->hurt(1e9);
    step(10 * 60);
    EXPECT_TRUE(e);
    EXPECT_EQ(castle->mcPlayer->get_curAnimName(), "crumble");
}

// --- outcome ---

TEST_F(BattleScene, TheHerosDeathLosesSlowsTheWorldAndAReviveListsHimOnce) {
    ASSERT_TRUE(enter(1));
    hero()->hurt(1e9);
    EXPECT_TRUE(scene->outcome.showResultDialogLock);
    EXPECT_EQ(listed(*hero()), 0);
    ASSERT_NE(scene->sceneEntity->get<engine::TimeScale>(), nullptr);
    EXPECT_DOUBLE_EQ(scene->sceneEntity->get<engine::TimeScale>()->scale.get(), 0.3);
    EXPECT_TRUE(analyticsSaw("levelFail"));
    EXPECT_EQ(events("end").back()["result"], "lose");
    scene->revive();
    scene->revive();
    EXPECT_EQ(listed(*hero()), 1);
    EXPECT_DOUBLE_EQ(hero()->HP.get(), hero()->maxHP);
    scene->unlockResult();
    EXPECT_FALSE(scene->outcome.showResultDialogLock);
}

// The battle log's end line carries the stars the result dialog shows.
struct EndCase {
    const char* name;
    int starsBefore;  // of gate 1, which sets the difficulty
    bool win;
    int stars;
};

class EndLine : public BattleScene, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndLine, CarriesTheStarsOfTheResult) {
    const EndCase& c = GetParam();
    nlohmann::json gates = gametest::gatesUpTo(1);
    gates[0] = c.starsBefore;
    ASSERT_TRUE(enter(1, Harness::Setup().withSave({{"curTutStep", 13}, {"gateList", gates}})));
    stopSpawning();
    if (c.win) {
        for (int i = 0; i < scene->outcome.param2; ++i) place("soldier", "s004", 1, -1, 1500).spellHurt(1e9);
    } else {
        hero()->hurt(1e9);
    }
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

TEST_F(BattleScene, SkillHitsNameTheirCasterPoisonTicksToo) {
    ASSERT_TRUE(enter(3, Harness::Setup().withSave({{"curTutStep", 13}, {"skill1ID", "e007"}})));
    stopSpawning();
    Hero& h = *hero();
    h.setDirection(1);
    Soldier& victim = place("soldier", "s004", 1, -1, h.x.get() + 200);
    victim.HP.set(1e6);
    victim.maxHP = 1e6;
    h.castSpell(game->context()->getSkillData("e007", 1));
    // Gate 3's general poisons a soldier of the player's.
    Boss& general = place<Boss>("hero", "h002", 1, -1, 1800);
    Soldier& ally = place("soldier", "s001", 1, 1, 1750);
    ally.HP.set(1e6);
    ally.maxHP = 1e6;
    general.castSpell(game->context()->getSkillData("e003", 1));
    step(3 * 60);
    int byHero = 0, byGeneral = 0;
    for (const nlohmann::json& e : events("hit")) {
        if (e["kind"] != "skill") continue;
        EXPECT_NE(e["attacker"], -1) << e.dump();
        byHero += e["attacker"] == h.serial && e["target"] == victim.serial;
        byGeneral += e["attacker"] == general.serial && e["target"] == ally.serial;
    }
    EXPECT_EQ(byHero, 1);
    // The spray and the first tick of its poison.
    EXPECT_GE(byGeneral, 2);
}

TEST_F(BattleScene, AfterATimeUpLossTheReviveRestartsTheLimitAndListsTheHeroOnce) {
    ASSERT_TRUE(enter(7));
    ASSERT_NE(scene->limitScript, nullptr);
    scene->TheTimeIsUp();
    EXPECT_TRUE(scene->outcome.showResultDialogLock);
    EXPECT_TRUE(analyticsSaw("levelFail"));
    EXPECT_EQ(listed(*hero()), 1);
    scene->revive();
    EXPECT_EQ(listed(*hero()), 1);
    EXPECT_DOUBLE_EQ(scene->ui->getLimitTime(), 180);
    EXPECT_EQ(scene->limitScript->count(), 1u);
}

TEST_F(BattleScene, ATaskMetDuringTheEndingIsWonAtTheRevive) {
    // Gate 5 counts one death of the general h002, who comes once.
    ASSERT_TRUE(enter(5));
    stopSpawning();
    hero()->hurt(1e9);
    Boss& general = place<Boss>("hero", "h002", 1, -1, 1500);
    general.spellHurt(1e9);
    EXPECT_EQ(scene->outcome.curKillNum, 1);
    EXPECT_FALSE(analyticsSaw("levelComplete"));
    scene->revive();
    scene->unlockResult();
    EXPECT_TRUE(analyticsSaw("levelComplete"));
    EXPECT_EQ(events("end").back()["result"], "win");
}

TEST_F(BattleScene, NoZeroCountdownStartsWithoutALimitOrTimeLeft) {
    ASSERT_TRUE(enter(1));
    EXPECT_EQ(scene->limitScript, nullptr);
    scene->pauseGame(true);
    scene->pauseGame(false);
    step(120);
    EXPECT_FALSE(scene->outcome.showResultDialogLock);

    ASSERT_TRUE(enter(7));
    // The HUD's countdown runs out; the scene's own limit still runs.
    scene->ui->setLimitTime(0.01);
    step(2);
    scene->pauseGame(true);
    scene->pauseGame(false);
    EXPECT_EQ(scene->limitScript->count(), 0u);
}

TEST_F(BattleScene, ADeathCountsWhateverItsCamp) {
    ASSERT_TRUE(enter(2));
    stopSpawning();
    Building* own = nullptr;
    for (const auto& h : scene->ObjectArr)
        if (auto* b = dynamic_cast<Building*>(h.get()); b && b->id == "b004" && b->camp == 1) own = b;
    ASSERT_NE(own, nullptr);
    own->hurt(1e9);
    EXPECT_EQ(scene->outcome.curKillNum, 1);
}

TEST_F(BattleScene, TheResultBannerDropsRisesAndGoes) {
    ASSERT_TRUE(enter(1));
    hero()->hurt(1e9);
    engine::Entity* sceneEntity = scene->owner();
    auto banner = [&] {
        for (engine::Entity* c : sceneEntity->children())
            if (c->name == "resultBanner") return true;
        return false;
    };
    game->driver().advanceMs(2500);
    EXPECT_TRUE(banner());
    game->driver().advanceMs(1100);
    EXPECT_FALSE(banner());
}

// --- the hero and the camera ---

TEST_F(BattleScene, HoldingRightWalksTheHeroAtSpeedTimesTheClockAndScrollsTheWorld) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    ASSERT_TRUE(game->runUntil([&] { return scene->frame() >= 120; }, 300, "the scene's frame 120"));
    game->press("Right");
    step(1);
    double x = hero()->x.get(), before = x;
    for (int i = 0; i < 60; ++i) {
        step(1);
        EXPECT_NEAR(hero()->x.get() - x, 250 * 0.018, 1e-9);
        before = x;
        x = hero()->x.get();
    }
    // The scene's update runs before the hero's, so the camera follows the x of the frame before.
    const double offset = before - 480;
    ASSERT_GT(offset, 0);
    EXPECT_DOUBLE_EQ(scene->cameraX(), offset);
    EXPECT_DOUBLE_EQ(scene->sceneEntity->sprite()->x.get(), -offset);
    EXPECT_DOUBLE_EQ(scene->farLayer->sprite()->x.get(), offset / 1.4);
    game->release("Right");
    step(2);
    EXPECT_EQ(hero()->moveFlag, 0);
}

// --- every gate ---

class EveryGate : public BattleScene, public ::testing::WithParamInterface<int> {};

TEST_P(EveryGate, BuildsFromItsTablesAndFights) {
    ASSERT_TRUE(enter(GetParam()));
    EXPECT_EQ(scene->mapWidth, 2560);
    EXPECT_LT(scene->walkLine, scene->mapWidth);
    game->press("Right");
    ASSERT_TRUE(game->runUntil([&] { return !events("hit").empty(); }, 60 * 60, "the first hit"));
    EXPECT_GE(events("spawn").size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Gates, EveryGate, ::testing::Range(1, 21));

// --- reproducible battles ---

std::vector<std::string> battleLog(BootedBattle& w, std::uint64_t seed, int frames) {
    EXPECT_TRUE(w.enter(1, BootedBattle::returning(seed)));
    w.game->press("Right");
    w.game->step(frames);
    return w.scene->log().lines();
}

TEST_F(BattleScene, TheSameSeedGivesTheSameBattleAndAnotherMovesOnlyPositionsAndDamage) {
    const std::vector<std::string> a = battleLog(*this, 5, 20 * 60);
    const std::vector<std::string> b = battleLog(*this, 5, 20 * 60);
    EXPECT_EQ(a, b);
    const std::vector<std::string> c = battleLog(*this, 6, 20 * 60);
    ASSERT_GT(a.size(), 10u);
    ASSERT_GT(c.size(), 10u);
    EXPECT_NE(a, c);
    // The same units come at the same frames; only where they stand differs.
    std::vector<std::string> spawnsA, spawnsC;
    for (const auto* log : {&a, &c})
        for (const std::string& l : *log) {
            nlohmann::json j = nlohmann::json::parse(l);
            if (j["event"] != "spawn") continue;
            (log == &a ? spawnsA : spawnsC).push_back(std::to_string(j["frame"].get<long>()) + j["id"].get<std::string>());
        }
    spawnsA.resize(std::min(spawnsA.size(), std::size_t{8}));
    spawnsC.resize(std::min(spawnsC.size(), std::size_t{8}));
    EXPECT_EQ(spawnsA, spawnsC);
}

// --- leaving a battle ---

TEST_F(BattleScene, TheBattleMusicStopsWhenTheBattleIsLeftPausedOrNot) {
    // Gate 1 places a general: the boss music.
    ASSERT_TRUE(enter(1));
    auto musicChannel = [&] {
        int channel = -1;
        for (const auto& e : game->audio().events)
            if (e.action == "play" && e.loop && e.sound.find("sounds/bgmusic") != std::string::npos) channel = e.channel;
        return channel;
    };
    const int first = musicChannel();
    ASSERT_GE(first, 0);
    // Left while paused: a paused playback would keep its channel for good.
    scene->bgMusicSoundPlayback.pause();
    game->context()->enterBattleScene(1);
    ASSERT_TRUE(game->runUntilScreen("GameScene", 900));
    bool stopped = false;
    for (const auto& e : game->audio().events) stopped = stopped || (e.action == "stop" && e.channel == first);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(game->audio().active(first));
}

TEST_F(BattleScene, LeavingDuringHitsOrTheEndingLeavesNothingFiring) {
    ASSERT_TRUE(enter(2));
    // Enemy archers shoot at the hero; arrows are in flight when the battle restarts.
    place("soldier", "s005", 1, -1, 650);
    place("soldier", "s005", 1, -1, 700);
    place("soldier", "s004", 1, -1, 520);
    ASSERT_TRUE(game->runUntil([&] { return events("hit").size() >= 2; }, 20 * 60, "hits"));
    step(20);
    game->context()->enterBattleScene(2);
    ASSERT_TRUE(game->runUntilScreen("GameScene", 900));
    scene = game->topScene()->get<GameScene>();
    ASSERT_TRUE(game->runUntil([this] { return !scene->paused; }, 600, "the banner"));
    // Leave in the ending: the old scene's banner and result timers must not reach the new one.
    hero()->hurt(1e9);
    game->context()->enterBattleScene(2);
    ASSERT_TRUE(game->runUntilScreen("GameScene", 900));
    scene = game->topScene()->get<GameScene>();
    game->driver().advanceMs(6000);
    EXPECT_FALSE(scene->outcome.showResultDialogLock);
    EXPECT_FALSE(scene->paused);
}

}  // namespace
