/*
 * Starts the game through a harness and checks the ways in: a first run goes from the title
 * through the opening into gate 1, and a save at tutorial step 13 goes home on Enter. The last
 * case withholds an asset the start needs and checks how the wait fails. Each test builds its own
 * harness and steps it frame by frame.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/scene/LoadingScene.h"
#include "game/vo/TollgateVo.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

class StartUpRoad : public ::testing::Test {
protected:
    // A skip raised here also keeps the test body from running, so no harness is built without
    // packs.
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

TEST_F(StartUpRoad, AFirstRunPlaysTheOpeningIntoGateOne) {
    GameHarness game;
    ASSERT_TRUE(game.runUntilScreen("StartScene", 600));
    EXPECT_EQ(game.save().get_curTutStep(), 0);
    EXPECT_EQ(game.analyticsNames().front(), "configure");
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound/homeBg"});

    // The opening leads into gate 1 after twenty seconds.
    ASSERT_TRUE(game.runUntilScreen("GameScene", 25 * 60));
    // At 60 frames a second the opening ends no earlier than frame 1200; the wait above allows
    // 1500.
    EXPECT_GE(game.frame(), 20 * 60);
    EXPECT_EQ(game.save().get_curTutStep(), 3);
    ASSERT_TRUE(game.context()->curMapVo);
    EXPECT_EQ(game.context()->curMapVo->gateID, "1");
    EXPECT_TRUE(game.logged("screen PreloadScene"));
    EXPECT_TRUE(game.logged("screen StartScene"));
}

TEST_F(StartUpRoad, AReturningPlayerSeesTheTitleAndEnterGoesHome) {
    GameHarness game(GameHarness::Setup().withSave({{"curTutStep", 13}}).withPictures());
    ASSERT_TRUE(game.runUntilScreen("StartScene", 600));
    game.step(30);
    const std::string shot = game.screenshot("title");
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    game.hold("Enter", 2);
    ASSERT_TRUE(game.runUntilScreen("HomeScene", 120));
    EXPECT_EQ(game.save().get_curTutStep(), 13);
}

TEST_F(StartUpRoad, AWaitThatNeverComesFailsAtItsLimitNamingTheFile) {
    GameHarness game(GameHarness::Setup().withAssets(std::string(SG_FIXTURE_DIR) + "/switching/missing-bootstrap"));
    const ::testing::AssertionResult waited = game.runUntilScreen("StartScene", 50);
    ASSERT_FALSE(waited);
    // The failed wait used up its limit exactly, without stopping early.
    EXPECT_EQ(game.frame(), 50);
    EXPECT_NE(std::string(waited.message()).find("preloading.png"), std::string::npos) << waited.message();
    EXPECT_EQ(game.context(), nullptr);
}

}  // namespace
