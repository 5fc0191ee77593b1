#include <algorithm>

#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/SaveData.h"
#include "game/scene/CoinPanel.h"
#include "game/scene/GameScene.h"
#include "game/scene/homeScene/HomeScene.h"
#include "game/scene/mapScene/MapSceneTV.h"
#include "game/scene/mapScene/StartBattlePanel.h"
#include "game/movie/TextureImage.h"
#include "game/vo/TollgateVo.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

// A returning player walks title -> home -> map -> start panel -> battle -> home.
TEST(ReturningRoad, TitleHomeMapStartBattleAndHomeAgain) {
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

    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("GameScene", 1200));
    // Paid once the battle was entered.
    EXPECT_EQ(game.store().get("power"), 74);
    auto* battle = game.topScene()->get<GameScene>();
    ASSERT_NE(battle, nullptr);
    // The gate of the pressed tower is the one played.
    EXPECT_EQ(game.context()->curMapVo->gateID, "2");

    // The battle won, its result dialog's Enter leads back home through the loading screen.
    battle->showResultDialog(true);
    ASSERT_TRUE(game.runUntil([&] { return battle->shellEntity->find("battleResult") != nullptr; }, 400,
                              "the result dialog"));
    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("HomeScene", 20 * 60));
    HomeScene& home = *game.topScene()->get<HomeScene>();
    EXPECT_EQ(home.coinPanel->powerLabel->text(), "74/80");
    EXPECT_TRUE(home.kbg3->isActive());
    const std::vector<std::string> events = game.analyticsNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "levelComplete"), events.end());
    EXPECT_EQ(game.store().get("power"), 74);
    // Gate 2 won again: its normal reward of 150 coins.
    EXPECT_EQ(game.store().get("coin", 500), 650);
}

}  // namespace
