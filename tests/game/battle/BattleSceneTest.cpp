#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/battle/BootedBattle.h"

namespace {

class BattleScene : public ::testing::Test, public BootedBattle {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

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
    // min keeps resize from padding a shorter list with empty strings.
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
        // The last match wins, so this is the channel of the latest looping music; -1 means none
        // was played.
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
    // The restart built a new scene, so the old pointer must not be used any more.
    scene = game->topScene()->get<GameScene>();
    ASSERT_TRUE(game->runUntil([this] { return !scene->paused; }, 600, "the banner"));
    // Leave in the ending: the old scene's banner and result timers must not reach the new one.
    hero()->hurt(1e9);
    game->context()->enterBattleScene(2);
    ASSERT_TRUE(game->runUntilScreen("GameScene", 900));
    scene = game->topScene()->get<GameScene>();
    // Long enough for timers of the ending to fire had they survived: the result banner alone is
    // gone within 3.6 s.
    game->driver().advanceMs(6000);
    EXPECT_FALSE(scene->outcome.showResultDialogLock);
    EXPECT_FALSE(scene->paused);
}

}  // namespace
