/*
 * Runs the game from a given seed up to the first battle's movement hint, then plays on with a
 * simple key script and expects a win with the hero still alive. The seed and the key habits are
 * the test's parameters, so one body covers many timings. The loop settles the keys before it
 * steps the game, so a press or release is in place for that frame's step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "engine/core/Entity.h"
#include "game/GameContext.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Hero.h"
#include "game/battle/ui/BattleUI.h"
#include "game/scene/GameScene.h"
#include "tests/support/GameHarness.h"

namespace {

using gametest::GameHarness;

struct NewcomerCase {
    // Frames after the first hint that Right stays held; -1 for the whole
    // battle, 0 until the general's hint.
    int rightFrames;
    // Enter every so many frames besides the hints; 0 at the hints only.
    int enterEvery;
};

class Newcomer : public ::testing::TestWithParam<std::tuple<std::uint64_t, NewcomerCase>> {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

// A first run that does what the movement hint says: Right pressed at the
// hint and kept down, Enter now and then (so at the general's hints too).
TEST_P(Newcomer, WinsTheFirstBattleByDoingWhatTheHintsSay) {
    const auto& [seed, c] = GetParam();
    GameHarness game(GameHarness::Setup().withSeed(seed));
    ASSERT_TRUE(game.runUntilScreen("GameScene", 40 * 60));
    GameScene* scene = game.topScene()->get<GameScene>();
    ASSERT_NE(scene, nullptr);
    TutorialStepsController& tsc = *game.context()->_tsc;
    ASSERT_EQ(tsc.getCurrentStepDesc(), "GAOJI");
    ASSERT_TRUE(game.runUntil([&] { return scene->ui->bWaitKeyDown; }, 60 * 60, "the movement hint"));

    game.press("Right");
    bool rightDown = true;
    int enterAt = -1, hintSince = 0;
    std::string hint;
    // A lost battle ends the loop too, through the result dialog's lock; the checks after the loop
    // tell a win from a loss.
    const auto over = [&] { return tsc.getCurrentStepDesc() == "YINGMING2" || scene->outcome.showResultDialogLock; };
    for (int f = 0; f < 150 * 60 && !over(); ++f) {
        // f counts up from 0, so -1 never matches and Right stays down, while 1200 lets go 20 s
        // after the movement hint.
        const bool letGo = c.rightFrames == 0 ? tsc.getCurrentStepDesc() == "LVBU1" : f == c.rightFrames;
        if (rightDown && letGo) {
            game.release("Right");
            rightDown = false;
        }
        // A hint is read for half a second before Enter.
        if (!scene->ui->bWaitKeyDown || tsc.getCurrentStepDesc() != hint) {
            // The count restarts while no hint waits and whenever the step changes, so it passes
            // 30 once per hint and asks for one Enter.
            hintSince = f;
            hint = tsc.getCurrentStepDesc();
        }
        const bool atHint = scene->ui->bWaitKeyDown && f - hintSince == 30;
        // With enterEvery 1200 the first press falls on frame 1199, not on frame 0. An Enter still
        // down holds back the next.
        if (enterAt < 0 && (atHint || (c.enterEvery > 0 && f % c.enterEvery == c.enterEvery - 1))) {
            game.press("Enter");
            enterAt = f;
        } else if (enterAt >= 0 && f - enterAt >= 2) {
            // Pressed at frame f and released at f + 2, the key is down for two steps.
            game.release("Enter");
            enterAt = -1;
        }
        game.step();
    }
    Hero* hero = scene->mainRole.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->alive()) << "the hero fell at x " << hero->x.get();
    EXPECT_EQ(tsc.getCurrentStepDesc(), "YINGMING2") << "the first battle was not won";
}

// Names must differ within the suite. Times are cut to whole seconds, so 1200 frames read "20s"
// and two cases less than a second apart could clash.
std::string caseName(const ::testing::TestParamInfo<std::tuple<std::uint64_t, NewcomerCase>>& i) {
    const auto& [seed, c] = i.param;
    return "seed" + std::to_string(seed) +
           (c.rightFrames < 0    ? std::string("_RightHeldThroughout")
            : c.rightFrames == 0 ? std::string("_RightLetGoAtTheGeneralsHint")
                                 : "_RightLetGoAfter" + std::to_string(c.rightFrames / 60) + "s") +
           (c.enterEvery > 0 ? "_EnterEvery" + std::to_string(c.enterEvery / 60) + "s" : std::string("_EnterAtTheHints"));
}

// The range leaves out its end: seeds 1 to 6 with five habits make 30 runs.
INSTANTIATE_TEST_SUITE_P(FirstRuns, Newcomer,
                         ::testing::Combine(::testing::Range<std::uint64_t>(1, 7),
                                            ::testing::Values(NewcomerCase{-1, 0}, NewcomerCase{-1, 20 * 60},
                                                              NewcomerCase{0, 0}, NewcomerCase{0, 20 * 60},
                                                              NewcomerCase{20 * 60, 0})),
                         caseName);

}  // namespace
