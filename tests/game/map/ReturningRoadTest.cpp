#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/scene/mapScene/MapSceneTV.h"
#include "game/scene/mapScene/StartBattlePanel.h"
#include "game/movie/TextureImage.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

// A returning player walks title -> home -> map -> start panel with the remote.
TEST(ReturningRoad, TitleHomeMapAndTheStartPanel) {
    if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    nlohmann::json gates = nlohmann::json::array({3, 2, 0});
    for (int g = 3; g < 20; ++g) gates.push_back(-1);
    GameHarness game(GameHarness::Setup().withSave(
        {{"curTutStep", 13}, {"curMap", 2}, {"gateList", gates}, {"power", 80}, {"coin", 500}}));
    ASSERT_TRUE(game.runUntilScreen("StartScene", 600));
    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("HomeScene", 120));
    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("MapSceneTV", 120));
    MapSceneTV& map = *game.topScene()->get<MapSceneTV>();
    game.hold("Left", 2);
    game.hold("Enter", 2);
    StartBattlePanel& panel = *map.startBattlePanel;
    ASSERT_TRUE(panel.visible);
    EXPECT_EQ(panel.level, 1);
    // Gate 2 was won twice: its battle is played at the third difficulty.
    EXPECT_EQ(game.save().getDifficulty(1), 3);
    EXPECT_DOUBLE_EQ(panel.starCur->x.get(), 761);

    const bool battleBuilt = game.context()->screenMakers.count("GameScene") != 0;
    game.hold("Enter", 2);
    game.step(5);
    if (!battleBuilt) {
        // No battle to go to: nothing is paid and the panel stays.
        EXPECT_TRUE(game.logged("GameScene not built yet"));
        EXPECT_EQ(game.topScreen(), "MapSceneTV");
        EXPECT_EQ(game.save().power.get(), 80);
        EXPECT_TRUE(panel.visible);
    } else {
        ASSERT_TRUE(game.runUntilScreen("GameScene", 1200));
        EXPECT_EQ(game.store().get("power"), 74);
        return;
    }
    // Back home from the open panel, the save as it was.
    game.driver().app().keyboard().backPressed();
    game.driver().app().keyboard().backReleased();
    ASSERT_TRUE(game.runUntilScreen("HomeScene", 120));
    EXPECT_EQ(game.store().get("gateList"), gates);
    EXPECT_EQ(game.store().get("coin", 500), 500);
}

}  // namespace
