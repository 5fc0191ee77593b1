/*
 * Plays the first battle inside the test process through a GameHarness, which steps frames and
 * holds keys, and follows it by tutorial step up to the stored win. The helpers read live state:
 * step() names the current tutorial step, battle() fetches the scene on top, and runUntil()
 * advances frames until a condition on them holds. The phases depend on their order, since each
 * waits for what the key press before it set off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Entity.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Hero.h"
#include "game/battle/ui/BattleUI.h"
#include "game/scene/GameScene.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

// Steps until the condition holds, at most limit frames.
::testing::AssertionResult runUntil(GameHarness& game, const std::function<bool()>& done, int limit,
                                    const char* what) {
    // The condition is tested before each step, so one that already holds costs no frame. With a
    // limit of 3 it is tested after 0, 1 and 2 steps; coming true on the third step still counts
    // as a failure.
    for (int i = 0; i < limit; ++i) {
        if (done()) return ::testing::AssertionSuccess();
        game.step();
    }
    return ::testing::AssertionFailure() << what << " not within " << limit << " frames";
}

std::string step(GameHarness& game) { return game.context()->_tsc->getCurrentStepDesc(); }

GameScene* battle(GameHarness& game) {
    engine::Entity* top = game.topScene();
    return top ? top->get<GameScene>() : nullptr;
}

TEST(FirstRunRoad, TheUltimateBeatsTheGeneralAndTheWinIsStored) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    GameHarness game;
    ASSERT_TRUE(game.runUntilScreen("GameScene", 40 * 60));
    ASSERT_EQ(step(game), "GAOJI");
    GameScene* scene = battle(game);
    ASSERT_NE(scene, nullptr);

    // The hint waits for a direction; then the general marches up to the hero.
    ASSERT_TRUE(runUntil(game, [&] { return scene->ui && scene->ui->bWaitKeyDown; }, 60 * 60, "the GAOJI hint"));
    game.hold("Right", 2);
    ASSERT_TRUE(runUntil(game, [&] { return step(game) == "LVBU1"; }, 180 * 60, "the general's approach"));
    EXPECT_TRUE(scene->paused);
    EXPECT_GE(scene->ui->qi.get(), scene->ui->qimax);

    game.hold("Enter", 2);
    game.step(5);
    ASSERT_EQ(step(game), "LVBU2");
    game.hold("Enter", 2);
    EXPECT_EQ(step(game), "YINGMING1");
    EXPECT_FALSE(scene->paused);

    // The wave wins the gate at once.
    ASSERT_TRUE(runUntil(game, [&] { return step(game) == "YINGMING2"; }, 10 * 60, "the general's death"));
    // The result dialog comes 4 s after the win.
    game.step(5 * 60);
    // 300 steps at 60 a second are 5 s, one second past the dialog's delay, so this Enter meets an
    // open dialog.
    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("HomeScene", 20 * 60));

    SaveData& save = game.save();
    EXPECT_EQ(save.coin.get(), 150);
    EXPECT_EQ(save.goldIngot.get(), 2);
    EXPECT_EQ(save.get_heroLevel(), 2);
    EXPECT_EQ(save.get_exp(), 80);
    EXPECT_EQ(save.get_curMap(), 1);
    ASSERT_GE(save.get_gateList().size(), 2u);
    EXPECT_GT(save.get_gateList()[0], 0);
    EXPECT_EQ(save.get_gateList()[1], 0);
    EXPECT_EQ(save.get_curTutStep(), 8);
    const auto names = game.analyticsNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "levelComplete"), names.end());
}

}  // namespace
