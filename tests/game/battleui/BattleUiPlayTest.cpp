/*
 * Plays booted battles through keys and pointer presses and checks what the pause window, result
 * dialog, story and tutorial hints do to the battle and the save. The tests bring a battle to a
 * known point, act, then read the HUD, the scene, the save and the count of analytics events. The
 * first-run tests throw away the fixture's game and build a new one, so they must fetch the scene
 * again before using the HUD helpers. Where an action leads to another screen, the test keeps the
 * game running until that screen is on top.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Pointer.h"
#include "engine/core/PointerArea.h"
#include "engine/core/Sprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/TutorialStepsController.h"
#include "game/battle/ui/BattleResult.h"
#include "game/battle/ui/BattleUI.h"
#include "game/battle/ui/PauseUI.h"
#include "game/battle/ui/TalkUI.h"
#include "game/display/MyPatternSprite.h"
#include "game/gui/CDButton.h"
#include "game/gui/KeyboardButton.h"
#include "game/gui/SmallButton.h"
#include "game/movie/TextureImage.h"
#include "game/scene/Prompt.h"
#include "game/vo/SkillVo.h"
#include "tests/game/battle/BootedBattle.h"
#include "tests/game/battleui/HudPlay.h"

namespace {

// Skipping in SetUp keeps the test body from running, so the bodies can take the packs for
// granted.
class BattlePlay : public ::testing::Test, public HudPlay<BootedBattle> {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

// One row gives the stamina held before the restart and whether the restart should go through.
struct RestartCase {
    const char* name;
    double stamina;
    bool restarts;
};

class PauseRestart : public BattlePlay, public ::testing::WithParamInterface<RestartCase> {};

// Opens the pause window with Back and picks the restart entry, one Down below the entry selected
// first. Two Downs would pick the way home.
TEST_P(PauseRestart, CostsSixStaminaOrShowsTheToast) {
    const RestartCase& c = GetParam();
    ASSERT_TRUE(enter(2));
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    game->save().power.set(c.stamina);
    // A handle, not a pointer: the old battle's entity goes away during the restart, and the
    // handle then tests false where a raw pointer would dangle.
    const engine::Handle<engine::Entity> first = scene->owner()->handle();
    engine::Keyboard& keys = game->driver().app().keyboard();
    keys.backPressed();
    keys.backReleased();
    tap("Down");
    tap("Enter");
    // A refused restart must change nothing: 5 stamina stays 5, the window stays open over the
    // paused battle, and no second battle is counted.
    if (!c.restarts) {
        EXPECT_DOUBLE_EQ(game->save().power.get(), c.stamina);
        EXPECT_NE(hud().pauseUI(), nullptr);
        EXPECT_TRUE(scene->paused);
        EXPECT_GT(Prompt::toastLayer()->childCount(), 0u);
        EXPECT_EQ(count("levelBegin"), 1);
        return;
    }
    // The price is gone right after Enter, before the new battle has come up: 80 becomes 74 and 6
    // becomes 0.
    EXPECT_DOUBLE_EQ(game->save().power.get(), c.stamina - 6);
    // Both halves are needed. The old battle also has a GameScene, so looking for that component
    // alone would succeed at once; waiting for the old entity to go alone could stop at the
    // loading screen.
    ASSERT_TRUE(game->runUntil(
        [&] {
            engine::Entity* top = game->topScene();
            return !first && top && top->get<GameScene>();
        },
        900, "the new battle"));
    // A restart counts as a second beginning but not as a lost battle.
    EXPECT_EQ(count("levelBegin"), 2);
    EXPECT_EQ(count("levelFail"), 0);
}

// 6 and 5 sit on either side of the price, so they catch a comparison that is off by one.
INSTANTIATE_TEST_SUITE_P(Rows, PauseRestart,
                         ::testing::Values(RestartCase{"FullStamina", 80, true}, RestartCase{"JustEnough", 6, true},
                                           RestartCase{"FiveIsTooLittle", 5, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The stamina goes with the new battle's loading screen: one that cannot be
// built leaves the battle where it was and the stamina whole.
TEST_F(BattlePlay, ARestartThatCannotLoadCostsNoStamina) {
    ASSERT_TRUE(enter(2));
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    game->save().power.set(80);
    // The maker throws when the loading screen is asked for, which makes the restart fail after it
    // was chosen, with stamina to spare.
    game->context()->screenMakers["LoadingScene"] = [](GameContext&) -> std::unique_ptr<engine::Component> {
        throw std::runtime_error("no picture \"loading/bar\"");
    };
    const engine::Entity* battle = scene->owner();
    engine::Keyboard& keys = game->driver().app().keyboard();
    keys.backPressed();
    keys.backReleased();
    tap("Down");
    tap("Enter");
    // Ten more steps give a late charge or a late change of scene the time to show.
    step(10);
    EXPECT_DOUBLE_EQ(game->save().power.get(), 80);
    EXPECT_EQ(game->topScene(), battle);
    EXPECT_EQ(count("levelBegin"), 1);
}

TEST_F(BattlePlay, LeavingFromThePauseWindowWithTimersPendingLeavesNothingFiring) {
    ASSERT_TRUE(enter(1));
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    // A full rage bar is what lets the following Enter set off the rage reset.
    hud().qi.set(100);
    tap("Enter");  // the rage reset is pending for 1.1 s
    ASSERT_TRUE(hud().rageResetPending());
    engine::Keyboard& keys = game->driver().app().keyboard();
    keys.backPressed();
    keys.backReleased();
    tap("Down");
    tap("Down");
    tap("Enter");
    ASSERT_TRUE(game->runUntilScreen("HomeScene", 900));
    // Three more seconds outlast the 1.1 s reset, so a timer that survived the battle would fire
    // here.
    game->driver().advanceMs(3000);
    EXPECT_EQ(count("levelComplete") + count("levelFail"), 0);
}

// --- the result dialog ---

struct WinCase {
    const char* name;
    // True sends Enter while the experience bar may still be filling; false waits for its end.
    // Both ways must store the same level and experience.
    bool enterAtOnce;
};

class WinByKills : public BattlePlay, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinByKills, StoresRewardsStarsAndLevelAndLeadsHome) {
    ASSERT_TRUE(enter(1));
    // With spawning stopped, the twenty kills are those of the soldiers that killCounted places.
    stopSpawning();
    SaveData& save = game->save();
    // Read before the win, so the rewards are checked as differences and do not depend on what a
    // new save holds.
    const double coins = save.coin.get(), jade = save.goldIngot.get();
    killCounted(20);
    EXPECT_EQ(count("levelComplete"), 1);
    ASSERT_TRUE(waitForResult());
    BattleResult& dialog = *result();
    // Committed when shown, before any key.
    EXPECT_DOUBLE_EQ(save.coin.get(), coins + 150);
    EXPECT_DOUBLE_EQ(save.goldIngot.get(), jade + 2);
    EXPECT_EQ(save.get_curMap(), 1);
    // Gate n is stored at index n - 1. The entry is -1 while the gate is closed, 0 once it is open
    // without stars.
    EXPECT_EQ(save.get_gateList()[0], 1);
    EXPECT_TRUE(dialog.badgeShown("ui1/firstPass"));
    if (!GetParam().enterAtOnce) {
        ASSERT_TRUE(game->runUntil([&] { return dialog.canGetExit; }, 900, "the bar's end"));
    }
    tap("Enter");
    // The first level needs 120 experience, so a reward of 200 leads to level 2 with 80 left over.
    EXPECT_EQ(save.get_heroLevel(), 2);
    EXPECT_EQ(save.get_exp(), 80);
    ASSERT_TRUE(game->runUntilScreen("HomeScene", 900));
    game->driver().advanceMs(1000);
    // Read again at home, because a reward granted a second time on the way out would show only
    // now.
    EXPECT_EQ(save.get_heroLevel(), 2);
    EXPECT_EQ(save.get_exp(), 80);
    EXPECT_EQ(save.get_gateList()[1], 0);  // gate 2 opens
}

INSTANTIATE_TEST_SUITE_P(Rows, WinByKills,
                         ::testing::Values(WinCase{"WaitingForTheBar", false}, WinCase{"EnterAtOnce", true}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- the first-run road ---

TEST_F(BattlePlay, TheFirstRunRoadReachesTheHintAndRightMovesTheTutorialOn) {
    // Reset first: assigning the new game directly would build it while the old one was still
    // alive.
    game.reset();
    game = std::make_unique<Harness>(Harness::Setup().withSeed(3));
    ASSERT_TRUE(game->runUntilScreen("GameScene", 3000));
    // The old scene pointer died with the first game, and hud() and hero() go through it.
    scene = game->topScene()->get<GameScene>();
    EXPECT_EQ(game->save().get_curTutStep(), 3);
    ASSERT_TRUE(game->runUntil([this] { return hud().bWaitKeyDown; }, 600, "the movement hint"));
    EXPECT_TRUE(scene->paused);
    // While the hint waits, only a direction key acts.
    tap("Enter");
    tap("Up");
    EXPECT_TRUE(scene->paused);
    EXPECT_FALSE(hud().rageResetPending());
    // Pressed and held rather than tapped, since moveFlag is read while the key is still down. The
    // same press ends the hint and starts the hero walking.
    game->press("Right");
    step(1);
    EXPECT_EQ(game->save().get_curTutStep(), 4);
    EXPECT_FALSE(scene->paused);
    EXPECT_FALSE(hud().bWaitKeyDown);
    EXPECT_EQ(hero()->moveFlag, 1);
    game->release("Right");

    // The general's hint (his own hook) fills the rage and waits for Enter.
    TutorialStepsController& tsc = *game->context()->_tsc;
    // Done by hand here in place of the general's hook: the tutorial moves to LVBU1, the rage is
    // filled and the battle stops.
    tsc.gotoToNextStep();
    hud().makeFullQi();
    scene->pauseGame(true);
    EXPECT_EQ(tsc.getCurrentStepDesc(), "LVBU1");
    tap("Right");
    EXPECT_EQ(hero()->moveFlag, 0);
    // The first Enter only turns the page from LVBU1 to LVBU2, with the battle still paused and
    // the rage unspent. The second ends the wait and fires the skill, which the pending rage reset
    // shows.
    tap("Enter");
    EXPECT_EQ(tsc.getCurrentStepDesc(), "LVBU2");
    EXPECT_TRUE(scene->paused);
    EXPECT_FALSE(hud().rageResetPending());
    tap("Enter");
    EXPECT_EQ(tsc.getCurrentStepDesc(), "YINGMING1");
    EXPECT_FALSE(scene->paused);
    EXPECT_TRUE(hud().rageResetPending());
}

TEST_F(BattlePlay, TheMovementHintDoesNotPauseABattleAlreadyLost) {
    game.reset();
    game = std::make_unique<Harness>(Harness::Setup().withSeed(3));
    ASSERT_TRUE(game->runUntilScreen("GameScene", 3000));
    scene = game->topScene()->get<GameScene>();
    // Far more damage than the hero can take, dealt before the hint has appeared.
    hero()->hurt(1e9);
    game->driver().advanceMs(2000);
    EXPECT_FALSE(hud().bWaitKeyDown);
    EXPECT_EQ(game->context()->_tsc->fatherOfMaskEntity(), nullptr);
    // The dialog must still arrive, which shows that the end sequence was not held up.
    ASSERT_TRUE(waitForResult());
}

// --- the pointer on the pause window, the story and the result ---

using gametest::centreOf;

TEST_F(BattlePlay, ThePauseButtonOpensTheWindowAfterTheBannerAndItsButtonsTakeThePointer) {
    ASSERT_TRUE(enter(1));
    engine::App& app = game->driver().app();
    // Works out the centre at each call, so a button is hit where it stands at that moment, and
    // runs one step so that the click takes effect.
    auto press = [&](const engine::Entity& e) {
        const auto [x, y] = centreOf(e);
        app.platformPointer(engine::PointerInput::Press, x, y);
        app.platformPointer(engine::PointerInput::Release, x, y);
        step(1);
    };
    // During the banner the button does nothing: the banner would resume the battle under the window.
    press(*hud().pauseBtn->owner());
    EXPECT_EQ(hud().pauseUI(), nullptr);
    ASSERT_TRUE(game->runUntil([this] { return scene->kaishidaAnimFinished; }, 200, "the banner's end"));
    press(*hud().pauseBtn->owner());
    ASSERT_NE(hud().pauseUI(), nullptr);
    EXPECT_TRUE(scene->paused);
    // The window covers the pause button too.
    press(*hud().pauseBtn->owner());
    ASSERT_NE(hud().pauseUI(), nullptr);
    step(60);
    // This button resumes the battle, so the window, the scene's pause and the HUD's own flag must
    // all go together.
    press(*hud().pauseUI()->fuhuoBtn->getSprite()->owner());
    EXPECT_EQ(hud().pauseUI(), nullptr);
    EXPECT_FALSE(scene->paused);
    EXPECT_FALSE(hud().bPause);
    // The home button of the window leads home.
    press(*hud().pauseBtn->owner());
    step(60);
    ASSERT_NE(hud().pauseUI(), nullptr);
    press(*hud().pauseUI()->fuhuoBtn2->getSprite()->owner());
    EXPECT_TRUE(game->runUntilScreen("HomeScene", 900));
}

TEST_F(BattlePlay, APressOnTheBattleMovesTheStoryOn) {
    ASSERT_TRUE(show(3));
    TalkUI& talk = *scene->talkui;
    engine::App& app = game->driver().app();
    app.platformPointer(engine::PointerInput::Press, 640, 300);
    app.platformPointer(engine::PointerInput::Release, 640, 300);
    EXPECT_EQ(talk.textToSayIter, 1);
    // Checked before the release: the press itself moves the story on. The two presses land far
    // apart, so the place does not matter.
    app.platformPointer(engine::PointerInput::Press, 100, 650);
    EXPECT_TRUE(talk.dialogueEnded());
    app.platformPointer(engine::PointerInput::Release, 100, 650);
}

TEST_F(BattlePlay, TheWinsHomeButtonLeadsHomeByThePointer) {
    ASSERT_TRUE(enter(1));
    stopSpawning();
    killCounted(20);
    ASSERT_TRUE(waitForResult());
    BattleResult& dialog = *result();
    step(5);
    const auto [x, y] = centreOf(*dialog.huichengBtn->getSprite()->owner());
    // The HUD beneath takes nothing while the dialog is up.
    EXPECT_EQ(engine::Pointer::hit(game->driver().root(), x, y)->owner(), dialog.huichengBtn->getSprite()->owner());
    game->driver().app().platformPointer(engine::PointerInput::Press, x, y);
    game->driver().app().platformPointer(engine::PointerInput::Release, x, y);
    // Nothing waited for the bar to end, yet the level is stored, as with Enter pressed at once.
    EXPECT_EQ(game->save().get_heroLevel(), 2);
    EXPECT_TRUE(game->runUntilScreen("HomeScene", 900));
}

TEST_F(BattlePlay, TheMovementHintTakesTheMoveButtonThroughItsMaskAndNothingElse) {
    game.reset();
    game = std::make_unique<Harness>(Harness::Setup().withSeed(3));
    ASSERT_TRUE(game->runUntilScreen("GameScene", 3000));
    scene = game->topScene()->get<GameScene>();
    ASSERT_TRUE(game->runUntil([this] { return hud().bWaitKeyDown; }, 600, "the movement hint"));
    engine::App& app = game->driver().app();
    // Press and release are kept apart so that the hero can be checked while the button is held.
    auto press = [&](float x, float y) {
        app.platformPointer(engine::PointerInput::Press, x, y);
        step(1);
    };
    auto release = [&](float x, float y) {
        app.platformPointer(engine::PointerInput::Release, x, y);
        step(1);
    };
    // The mask's dark part, and the skill button it covers, move nothing on.
    for (const auto& [x, y] : {std::pair<float, float>{640, 300}, centreOf(*hud().skill1Btn->owner()),
                               centreOf(*hud().pauseBtn->owner())}) {
        press(x, y);
        release(x, y);
        EXPECT_TRUE(scene->paused);
        EXPECT_EQ(game->save().get_curTutStep(), 3);
        EXPECT_EQ(hud().pauseUI(), nullptr);
    }
    // The → button shows through the clear rectangle.
    const auto [x, y] = centreOf(*hud().rightBtn->owner());
    press(x, y);
    EXPECT_EQ(game->save().get_curTutStep(), 4);
    EXPECT_FALSE(scene->paused);
    // The press that ends the hint also reaches the move button beneath: the hero walks while it
    // is held and stops on release.
    EXPECT_EQ(hero()->moveFlag, 1);
    release(x, y);
    EXPECT_EQ(hero()->moveFlag, 0);
}

}  // namespace

