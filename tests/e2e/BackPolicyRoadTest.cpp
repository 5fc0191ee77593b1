/*
 * Boots the game on a prepared save, brings it to one screen, presses Back and checks where that
 * leads. Each Row gives the screen, the tutorial step, whether a dialog is open first and the
 * expected After; BackRoad runs the same steps for each of them. The order matters: the screen
 * must be up before the dialog opens, and the dialog must be open before the Back press under
 * test. A separate test on the same fixture covers the map's start panel, which a Row cannot
 * describe.
 */
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "game/battle/ui/BattleUI.h"
#include "game/scene/GameScene.h"
#include "game/scene/Prompt.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ParamName.h"

// What the remote's Back does on each screen of the booted game, by
// tutorial state and with or without a confirm dialog open.

namespace {

using gametest::GameHarness;
using gametest::gatesUpTo;

// These values go into the save as curTutStep, so they must match the game's own step numbers.
constexpr int kOver = 13;     // END2
constexpr int kTitleTut = 0;  // the opening on the title screen
constexpr int kGaoji = 3;     // the first battle
constexpr int kNaming = 7;    // YINGMING1: the settings screen's naming
constexpr int kHomeTut = 8;   // YINGMING2
constexpr int kCarry = 9;     // YINGMING3: the soldier screen's carry

// Stays covers both a swallowed press and one that only closes a dialog. ArmsExit and Pauses also
// remain on the same screen, but leave the exit flag set or the pause window open.
enum class After { Stays, Home, ArmsExit, Leaves, Pauses };

// The screen text does double duty: it picks the way in and is compared with topScreen()
// afterwards.
struct Row {
    const char* name;
    const char* screen;
    int step;
    bool dialog;  // in battle: the pause window
    After after;
};

using Enter = bool (GameContext::*)(bool);

// Gives null for StartScene and GameScene: the title is reached by booting, and the battle has its
// own branch in the test.
Enter enterOf(const std::string& screen) {
    static const std::map<std::string, Enter> enters = {
        {"HomeScene", &GameContext::enterHomeScene},   {"SoldierScene", &GameContext::enterSoldierScene},
        {"SkillScene", &GameContext::enterSkillScene}, {"EquipmentScene", &GameContext::enterEquipmentScene},
        {"ShopScene", &GameContext::enterShopScene},   {"SetupScene", &GameContext::enterSetupScene},
        {"RankSceneTV", &GameContext::enterRankScene}, {"MapSceneTV", &GameContext::enterMapScene},
    };
    const auto it = enters.find(screen);
    return it == enters.end() ? nullptr : it->second;
}

class BackKey : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so no game is booted without packs.
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

// Built from BackKey plus the parameter interface, so the plain TEST_F below can share the same
// skip.
class BackRoad : public BackKey, public ::testing::WithParamInterface<Row> {};

TEST_P(BackRoad, BackFollowsTheScreensPolicy) {
    const Row& row = GetParam();
    // The opening is played before any gate is won.
    const int won = row.step == kTitleTut ? 0 : 3;
    GameHarness game(GameHarness::Setup().withSave(
        {{"curTutStep", row.step}, {"gateList", gatesUpTo(won)}, {"curMap", won}, {"coin", 1000}}));
    const std::string screen = row.screen;
    // At GAOJI the title goes straight into gate 1.
    ASSERT_TRUE(game.runUntilScreen(row.step == kGaoji ? "GameScene" : "StartScene", 900));
    if (screen == "GameScene") {
        // In the GAOJI row the boot has already led into the battle; entering gate 2 here would
        // replace the tutorial battle under test.
        if (row.step != kGaoji) {
            ASSERT_TRUE(game.context()->enterBattleScene(2));
        }
        ASSERT_TRUE(game.runUntilScreen("GameScene", 900));
        game.step(5 * 60);  // past the start banner
    } else if (Enter enter = enterOf(screen)) {
        ASSERT_TRUE((game.context()->*enter)(false));
        ASSERT_TRUE(game.runUntilScreen(screen, 120));
        // Long enough to settle, yet it must stay well short of that second, or the home tutorial
        // row would be tested on another screen.
        game.step(5);  // the home tutorial moves on to the settings after a second
    }
    const bool battle = screen == "GameScene";
    // Looks up the top scene afresh on each call, because a Back press may have changed it. A
    // missing scene or battle UI counts as no window.
    auto pauseWindow = [&] {
        GameScene* scene = game.topScene() ? game.topScene()->get<GameScene>() : nullptr;
        return scene && scene->getBattleUI() && scene->getBattleUI()->pauseUI();
    };
    int cancels = 0;
    if (row.dialog && battle) {
        // The pause window is opened by Back itself, so in this row the press further down is the
        // second one and has to close it.
        game.hold("Back", 2);
        game.step(5);
        ASSERT_TRUE(pauseWindow()) << "Back in the battle opens the pause window";
    } else if (row.dialog) {
        // Only the cancel callback counts; the confirm side is null, since Back must act as
        // Cancel.
        Prompt::popupPanel("?", nullptr, [&cancels] { ++cancels; });
    }

    game.hold("Back", 2);
    game.step(20);  // the fade home

    // Leaving can show in either of two ways, so both are read. Once the game has left, the screen
    // and exit flag are not checked.
    const bool left = game.driver().app().quitting() || game.exits() > 0;
    EXPECT_EQ(left, row.after == After::Leaves);
    if (row.after != After::Leaves) {
        // Only Home expects a change of screen: "shop: home" must end on HomeScene, while "shop
        // with a dialog" must still be on ShopScene.
        EXPECT_EQ(game.topScreen(), row.after == After::Home ? std::string("HomeScene") : screen);
        // Checked in both directions: Back on a home dialog must close it without arming the exit
        // as well.
        EXPECT_EQ(GameContext::isExitGamePanelOpen, row.after == After::ArmsExit);
    }
    // Holds for each row: an open dialog has been closed, and Back has not raised a new one.
    EXPECT_FALSE(Prompt::isPanelOpen);
    if (battle) {
        // Without a dialog the window must now be open. With one, or in the tutorial battle, the
        // row says Stays and the window must be absent.
        EXPECT_EQ(pauseWindow(), row.after == After::Pauses);
    } else {
        EXPECT_EQ(cancels, row.dialog ? 1 : 0) << "the dialog's Cancel runs once when Back closes it";
    }
}

// gtest does not accept spaces or colons in parameter names, so the readable labels pass through
// paramName.
INSTANTIATE_TEST_SUITE_P(
    Screens, BackRoad,
    ::testing::Values(
        Row{"title: the device takes Back", "StartScene", kOver, false, After::Leaves},
        Row{"title in the opening: swallowed", "StartScene", kTitleTut, false, After::Stays},
        Row{"home: the exit is armed", "HomeScene", kOver, false, After::ArmsExit},
        Row{"home with a dialog: only the dialog closes", "HomeScene", kOver, true, After::Stays},
        Row{"home in the tutorial: swallowed", "HomeScene", kHomeTut, false, After::Stays},
        Row{"soldier: home", "SoldierScene", kOver, false, After::Home},
        Row{"soldier with a dialog: only the dialog closes", "SoldierScene", kOver, true, After::Stays},
        Row{"soldier in the tutorial: swallowed", "SoldierScene", kCarry, false, After::Stays},
        Row{"skill: home", "SkillScene", kOver, false, After::Home},
        Row{"skill with a dialog: only the dialog closes", "SkillScene", kOver, true, After::Stays},
        Row{"weapon: home", "EquipmentScene", kOver, false, After::Home},
        Row{"weapon with a dialog: only the dialog closes", "EquipmentScene", kOver, true, After::Stays},
        Row{"shop: home", "ShopScene", kOver, false, After::Home},
        Row{"shop with a dialog: only the dialog closes", "ShopScene", kOver, true, After::Stays},
        Row{"settings: home", "SetupScene", kOver, false, After::Home},
        Row{"settings with a dialog: only the dialog closes", "SetupScene", kOver, true, After::Stays},
        Row{"settings while naming: swallowed", "SetupScene", kNaming, false, After::Stays},
        Row{"ranking: home", "RankSceneTV", kOver, false, After::Home},
        Row{"ranking with a dialog: only the dialog closes", "RankSceneTV", kOver, true, After::Stays},
        Row{"map: home", "MapSceneTV", kOver, false, After::Home},
        Row{"map with a dialog: only the dialog closes", "MapSceneTV", kOver, true, After::Stays},
        Row{"battle: the pause window", "GameScene", kOver, false, After::Pauses},
        Row{"battle with the pause window: it closes", "GameScene", kOver, true, After::Stays},
        Row{"battle in the tutorial: swallowed", "GameScene", kGaoji, false, After::Stays}),
    [](const auto& info) { return gametest::paramName(info.param.name); });

// The map's start panel is a part of the map: Back still leads home.
TEST_F(BackKey, OnTheMapWithItsStartPanelOpenGoesHome) {
    GameHarness game(
        GameHarness::Setup().withSave({{"curTutStep", kOver}, {"gateList", gatesUpTo(3)}, {"curMap", 3}}));
    ASSERT_TRUE(game.runUntilScreen("StartScene", 900));
    ASSERT_TRUE(game.context()->enterMapScene(false));
    ASSERT_TRUE(game.runUntilScreen("MapSceneTV", 120));
    game.step(120);  // the road reveal
    // The panel does not change the screen's name, so the focused button group is kept to tell
    // whether it opened.
    const auto towers = game.context()->getFocusKeyboardButtonGroup();
    game.hold("Enter", 2);
    game.step(10);
    // Must be an ASSERT: with no panel open, the Back press below would only repeat the plain map
    // row.
    ASSERT_NE(game.context()->getFocusKeyboardButtonGroup(), towers)
        << "Enter on the open tower opens the panel";
    game.hold("Back", 2);
    game.step(40);
    EXPECT_EQ(game.topScreen(), "HomeScene");
}

}  // namespace
