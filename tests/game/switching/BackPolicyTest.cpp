/*
 * Checks what Back does on each screen, in and out of the tutorial, with and without a dialog, and
 * what a screen change releases. A test starts the game at a tutorial step, enters a screen
 * through ctx, presses Back and reads the top screen, the exit count and the toasts. On the home
 * screen the first press opens a window counted in updates, and a second press inside it exits.
 * That window and the open-dialog flag are static members, so they do not belong to one screen.
 */
#include "World.h"
#include "tests/support/ParamName.h"
#include "game/gui/KeyboardButtonGroup.h"
#include "game/scene/LoadingScene.h"

namespace {

using world::World;

constexpr int kInTut = 8;  // YINGMING2: the tutorial runs on the home screen
constexpr int kOver = 13;  // END2

class BackPolicy : public World {
protected:
    std::size_t toasts() { return Prompt::toastLayer()->childCount(); }
};

enum class Screen { Preload, Home, Soldier, Map, BattleLoading, HomeLoading };

struct Row {
    const char* name;
    Screen screen;
    int step;
    bool dialog;
    bool consumed;
    const char* topAfter;  // after the Back and the fade
    bool exitWindowAfter;
};

class BackPolicyRow : public BackPolicy, public ::testing::WithParamInterface<Row> {};

TEST_P(BackPolicyRow, ByScreenAndTutorialState) {
    const Row& row = GetParam();
    start(row.step);
    switch (row.screen) {
    // No screen is entered here, so topName() reports "(none)" and Back is left to the device.
    case Screen::Preload: break;
    case Screen::Home: ASSERT_TRUE(ctx->enterHomeScene(false)); break;
    case Screen::Soldier: ASSERT_TRUE(ctx->enterSoldierScene(false)); break;
    case Screen::Map: ASSERT_TRUE(ctx->enterMapScene(false)); break;
    case Screen::BattleLoading: ASSERT_TRUE(ctx->enterBattleScene(1)); break;
    case Screen::HomeLoading: ASSERT_TRUE(ctx->backToHomeScene()); break;
    }
    int cancels = 0;
    // The counter sits on the cancel callback: closing a dialog with Back must count as one
    // cancel, not as a silent removal.
    if (row.dialog) Prompt::popupPanel("?", nullptr, [&cancels] { ++cancels; });
    EXPECT_EQ(back(), row.consumed);
    // The loading screens hand over once their pack is in; the others settle their fade.
    if (row.screen != Screen::BattleLoading && row.screen != Screen::HomeLoading) driver.step(30);
    EXPECT_EQ(topName(), row.topAfter);
    EXPECT_EQ(GameContext::isExitGamePanelOpen, row.exitWindowAfter);
    // The toast and the exit window come together, so a press that opens no window must show no
    // toast either.
    EXPECT_EQ(toasts(), row.exitWindowAfter ? 1u : 0u);
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_EQ(cancels, row.dialog ? 1 : 0);
    EXPECT_EQ(exits, 0);
}

// Each row a game of its own, so the rows run side by side.
INSTANTIATE_TEST_SUITE_P(
    Table, BackPolicyRow,
    ::testing::Values(
        Row{"preload: the device handles Back", Screen::Preload, kOver, false, false, "(none)", false},
        Row{"home: first press arms the exit", Screen::Home, kOver, false, true, "HomeScene", true},
        Row{"home: a dialog is only closed", Screen::Home, kOver, true, true, "HomeScene", false},
        Row{"home in the tutorial: swallowed", Screen::Home, kInTut, false, true, "HomeScene", false},
        Row{"sub-screen: back home", Screen::Soldier, kOver, false, true, "HomeScene", false},
        Row{"map: back home", Screen::Map, kOver, false, true, "HomeScene", false},
        Row{"sub-screen: a dialog is only closed", Screen::Soldier, kOver, true, true, "SoldierScene", false},
        Row{"sub-screen in the tutorial: swallowed", Screen::Soldier, kInTut, false, true, "SoldierScene", false},
        Row{"loading into a battle: swallowed", Screen::BattleLoading, kOver, false, true, "LoadingScene", false},
        Row{"loading back home: swallowed", Screen::HomeLoading, kInTut, false, true, "LoadingScene", false}),
    [](const auto& info) { return gametest::paramName(info.param.name); });

TEST_F(BackPolicy, SecondPressWithinTheWindowExitsAndReportsOnce) {
    start(kOver);
    ctx->enterHomeScene(false);
    EXPECT_TRUE(back());
    // The window includes its last update: after exactly kExitWindowUpdates steps it is still
    // open, and one step more closes it, as the next test checks.
    driver.step(GameContext::kExitWindowUpdates);  // the window's last update
    EXPECT_TRUE(GameContext::isExitGamePanelOpen);
    // A dialog opened meanwhile does not stop the exit.
    Prompt::popupPanel("?");
    EXPECT_TRUE(back());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(analyticsCount("exit"), 1);
}

TEST_F(BackPolicy, AfterTheWindowTheToastComesAgainAndTheExitGoesUnreported) {
    start(kOver);
    ctx->enterHomeScene(false);
    back();
    driver.step(GameContext::kExitWindowUpdates + 1);
    EXPECT_FALSE(GameContext::isExitGamePanelOpen);
    EXPECT_EQ(GameContext::exitCounter, 0);
    EXPECT_TRUE(back());
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(GameContext::isExitGamePanelOpen);
    EXPECT_TRUE(back());
    EXPECT_EQ(exits, 1);
    // The exit itself goes through, but one reached by arming a second time sends no event.
    EXPECT_EQ(analyticsCount("exit"), 0);
}

TEST_F(BackPolicy, TheWindowWaitsWhileHomeIsLeft) {
    start(kOver);
    ctx->enterHomeScene(false);
    back();
    driver.step(10);
    ctx->enterSoldierScene(false);
    // Only updates on the home screen count, so the 100 spent here leave exitCounter at the 10
    // from before.
    driver.step(100);  // no home screen: the counter stands
    EXPECT_EQ(GameContext::exitCounter, 10);
    ctx->enterHomeScene(false);
    EXPECT_TRUE(back());  // the window is still open: nothing
    EXPECT_EQ(exits, 0);
    // 10 updates are used up, so the rest of the window plus one closes it. The press after that
    // arms it afresh and does not exit.
    driver.step(GameContext::kExitWindowUpdates - 10 + 1);
    EXPECT_FALSE(GameContext::isExitGamePanelOpen);
    back();
    EXPECT_TRUE(GameContext::isExitGamePanelOpen);
    EXPECT_EQ(exits, 0);
}

TEST_F(BackPolicy, BKeyActsAsBack) {
    start(kOver);
    driver.tap("B");  // nothing listens yet: nothing happens
    EXPECT_FALSE(driver.app().quitting());
    ctx->enterHomeScene(false);
    driver.tap("B");
    EXPECT_TRUE(GameContext::isExitGamePanelOpen);
    driver.tap("B");
    EXPECT_EQ(exits, 1);
}

TEST_F(BackPolicy, ATutorialEndingOnAScreenKeepsItsSwallowingUntilTheNextChange) {
    start(kInTut);
    ctx->enterHomeScene(false);
    // The tutorial ends while home stays open. What Back does was settled when the screen was
    // entered, so it is still swallowed until enterHomeScene runs again.
    ctx->_tsc->gotoEND();
    EXPECT_TRUE(back());
    EXPECT_FALSE(GameContext::isExitGamePanelOpen);
    ctx->enterHomeScene(false);
    back();
    EXPECT_TRUE(GameContext::isExitGamePanelOpen);
}

TEST_F(BackPolicy, AScreenNotBuiltLeavesEverythingInPlace) {
    start(kOver);
    ctx->enterHomeScene(false);
    auto group = std::make_shared<KeyboardButtonGroup>();
    group->active();
    ctx->keyboardControl(group);
    ctx->playBackgroundMusic("sound/homeBg");
    engine::Entity* home = top();

    // Without their makers neither screen can be built. The change must fail before anything of
    // the old screen is torn down.
    ctx->screenMakers.erase("MapSceneTV");
    ctx->screenMakers.erase("GameScene");
    EXPECT_FALSE(ctx->enterMapScene());
    EXPECT_TRUE(logged("MapSceneTV not built yet"));
    EXPECT_FALSE(ctx->enterBattleScene(1));
    EXPECT_TRUE(logged("GameScene not built yet"));

    // Gives a fade or a delayed release time to show before the old state is compared.
    driver.step(30);
    EXPECT_EQ(top(), home);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), group);
    EXPECT_FALSE(group->isDisposed());
    EXPECT_FALSE(ctx->pack->released());
    EXPECT_TRUE(ctx->backgroundMusic().playing());
    EXPECT_TRUE(back());  // still the home binding
    EXPECT_TRUE(GameContext::isExitGamePanelOpen);
}

TEST_F(BackPolicy, EveryChangeReleasesTheFocusHolder) {
    start(kOver);
    auto group = std::make_shared<KeyboardButtonGroup>();
    ctx->keyboardControl(group);
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), group);
    ctx->enterSkillScene(false);
    // The test still holds a shared_ptr, so the group exists and can be asked; it is ctx that
    // disposed of it, not its last owner.
    EXPECT_TRUE(group->isDisposed());
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), nullptr);

    auto tutGroup = std::make_shared<KeyboardButtonGroup>();
    ctx->keyboardControl(tutGroup);
    ctx->tutKeyboardRelease();
    EXPECT_TRUE(tutGroup->isDisposed());
    EXPECT_EQ(ctx->getFocusKeyboardButtonGroup(), nullptr);

    ctx->setKeyboradEnabled(true);
    EXPECT_TRUE(ctx->_keyboradEnabled);
}

}  // namespace

namespace {

// A screen change under an open dialog takes the dialog with the old screen:
// no callback runs, and the next Back acts for the new screen instead of
// closing a dialog that would hand the focus to the old screen's group.
TEST_F(BackPolicy, AScreenChangeTakesAnOpenDialogAway) {
    start(kOver);
    ASSERT_TRUE(ctx->enterHomeScene(false));
    auto homeGroup = std::make_shared<KeyboardButtonGroup>();
    ctx->keyboardControl(homeGroup);
    int callbacks = 0;
    // Both callbacks raise the same counter, so zero proves that the change neither confirmed nor
    // cancelled the dialog.
    Prompt::popupPanel("?", [&] { ++callbacks; }, [&] { ++callbacks; });
    ASSERT_TRUE(Prompt::isPanelOpen);

    ASSERT_TRUE(ctx->enterSoldierScene(false));
    EXPECT_FALSE(Prompt::isPanelOpen);
    EXPECT_EQ(Prompt::dialogLayer()->childCount(), 0u);
    EXPECT_EQ(callbacks, 0);
    // The new screen gets a focus group of its own, as in play, before Back is pressed.
    auto soldierGroup = std::make_shared<KeyboardButtonGroup>();
    ctx->keyboardControl(soldierGroup);
    driver.step(30);

    // With the dialog gone, this press belongs to the soldier screen and leads home. A leftover
    // dialog would have used it up.
    EXPECT_TRUE(back());
    driver.step(30);
    EXPECT_EQ(topName(), "HomeScene");
    EXPECT_EQ(callbacks, 0);
}

}  // namespace
