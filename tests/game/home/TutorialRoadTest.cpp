/*
 * Checks that the tutorial leads from home to the right next screen at three of its steps, and
 * that closing the game on the way does not lose the step. boot() starts a whole game from a given
 * save and walks to home, while restart() feeds the committed store back into boot(), as a player
 * reopening the game would. The parameterized test then presses keys, looks at focus, mask and
 * arrow, and waits for the screen its row names.
 */
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/homeScene/HomeScene.h"
#include "game/scene/mapScene/MapSceneTV.h"
#include "game/scene/mapScene/TowerBtnTV.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

struct TutRow {
    const char* name;
    // The value of curTutStep, both at the start and at the end: reaching the next screen does not
    // advance it.
    int step;
    const char* target;  // the screen the step leads to
};

class TutorialRoad : public ::testing::TestWithParam<TutRow> {
protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, so game stays null without harm.
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }

    // Gate 1 won, gate 2 open: where the tutorial is after the first battle.
    void boot(std::map<std::string, nlohmann::json> save) {
        // The old game is destroyed before the new one is built; assigning alone would have both
        // alive for a moment.
        game.reset();
        game = std::make_unique<GameHarness>(GameHarness::Setup().withSave(std::move(save)));
        ASSERT_TRUE(game->runUntilScreen("StartScene", 600));
        game->hold("Enter", 2);
        ASSERT_TRUE(game->runUntilScreen("HomeScene", 120));
    }
    // The game closed and opened again on what its store holds.
    void restart() {
        // Only committed values are carried over, so anything not yet saved is lost here as on a
        // real exit. The map is a copy and outlives the harness that boot() destroys.
        std::map<std::string, nlohmann::json> saved;
        for (const auto& [key, text] : game->store().committed) saved[key] = nlohmann::json::parse(text);
        boot(std::move(saved));
    }
    // Null while another screen, or none, is on top.
    HomeScene* home() { return game->topScene() ? game->topScene()->get<HomeScene>() : nullptr; }
    ::testing::AssertionResult reaches(const std::string& screen, int frames) {
        return game->runUntilScreen(screen, frames);
    }

    std::unique_ptr<GameHarness> game;
};

TEST_P(TutorialRoad, LeadsOnFromHomeWithTheStepKept) {
    const TutRow& row = GetParam();
    // 20 gates in all: 1, then 0, then eighteen times -1.
    nlohmann::json gates = nlohmann::json::array({1, 0});
    for (int g = 2; g < 20; ++g) gates.push_back(-1);
    boot({{"curTutStep", row.step}, {"gateList", gates}, {"curMap", 1}});
    // Closed in the middle, the game takes up the same step.
    restart();
    // A failed wait in boot() ends boot() but not this test, so the screen is checked before it is
    // used.
    ASSERT_NE(home(), nullptr);
    HomeScene& h = *home();
    TutorialStepsController& tsc = *game->context()->_tsc;

    // At this step home only passes through: no group has the focus, so the keys must have no
    // effect.
    if (row.step == 8) {
        // Nothing acts until the settings screen opens by itself.
        game->hold("Up", 2);
        game->hold("Enter", 2);
        EXPECT_EQ(game->topScreen(), "HomeScene");
        EXPECT_EQ(game->context()->getFocusKeyboardButtonGroup(), nullptr);
        EXPECT_TRUE(reaches(row.target, 120));
    } else {
        // Step 9 points at the soldier button and step 10 at the battle button.
        const bool soldier = row.step == 9;
        // The other menu buttons are left out of the group, which keeps the player on the road.
        EXPECT_EQ(h.kbg3->size(), 1u);
        EXPECT_EQ(h.kbg3->get_currentButton(), soldier ? h.soldierBtn : h.battleBtn);
        EXPECT_EQ(tsc.fatherOfMaskEntity(), h.owner());
        // Both halves matter: step 9 must have an arrow on the home screen, and step 10 must not
        // have one there.
        EXPECT_EQ(tsc.arrowEntity() != nullptr && tsc.fatherOfArrowEntity() == h.owner(), soldier);
        // Up, Left and Right keep the one button.
        for (const char* k : {"Up", "Left", "Right"}) game->hold(k, 2);
        EXPECT_TRUE(h.kbg3->isActive());
        EXPECT_FALSE(h.kbg2->isActive() || h.kbg1->isActive());
        game->hold("Enter", 2);
        ASSERT_TRUE(reaches(row.target, 120));
    }
    if (row.step == 10) {
        ASSERT_EQ(game->topScreen(), "MapSceneTV");
        auto& map = *game->topScene()->get<MapSceneTV>();
        // Index 1 is the second gate, the open one in the list above.
        EXPECT_EQ(map.kbg2->get_currentButton(), map.btnsArray[0][1]->btn);
        EXPECT_EQ(tsc.fatherOfMaskEntity(), map.owner());
        // Closed on the map, the road starts again at home.
        restart();
        // restart() has replaced the game, so h, tsc and map must not be used from here on.
        game->hold("Enter", 2);
        ASSERT_TRUE(reaches("MapSceneTV", 120));
    }
    // The live save and the store are checked separately, since either could drift from the other.
    EXPECT_EQ(game->save().get_curTutStep(), row.step);
    EXPECT_EQ(game->store().get("curTutStep"), row.step);
}

INSTANTIATE_TEST_SUITE_P(Steps, TutorialRoad,
                         ::testing::Values(TutRow{"YINGMING2", 8, "SetupScene"}, TutRow{"YINGMING3", 9, "SoldierScene"},
                                           TutRow{"DAIBING", 10, "MapSceneTV"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
