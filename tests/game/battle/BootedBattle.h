#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/scene/GameScene.h"
#include "game/vo/WeaponVo.h"
#include "tests/support/BattleUnits.h"
#include "tests/support/GameHarness.h"

// A returning player's game in-process, brought into a gate's battle and past
// its start banner, with helpers to place units by hand. Tests of the rules
// alone take tests/support/BattleWorld.h, which skips the title.
class BootedBattle : public gametest::BattleUnits {
public:
    using Harness = gametest::GameHarness;

    static Harness::Setup returning(std::uint64_t seed = 1) {
        return Harness::Setup().withSeed(seed).withSave({{"curTutStep", 13}});
    }

    // The game booted to the title, then the gate's GameScene shown, its
    // story and banner still to come; empty when the battle did not come,
    // the failure says why.
    ::testing::AssertionResult show(int gate, Harness::Setup setup = returning()) {
        // One harness at a time.
        scene = nullptr;
        game.reset();
        game = std::make_unique<Harness>(std::move(setup));
        if (auto r = game->runUntilScreen("StartScene", 900); !r) return r;
        game->context()->enterBattleScene(gate);
        if (auto r = game->runUntilScreen("GameScene", 900); !r) return r;
        scene = game->topScene()->get<GameScene>();
        if (!scene) return ::testing::AssertionFailure() << "no GameScene on the top screen";
        return ::testing::AssertionSuccess();
    }

    // The same, then past the story and the start banner.
    ::testing::AssertionResult enter(int gate, Harness::Setup setup = returning()) {
        if (auto r = show(gate, std::move(setup)); !r) return r;
        // Any key moves a story on; the banner then releases the world.
        return game->runUntil(
            [this] {
                if (scene->paused && game->frame() % 20 == 0) game->hold("Enter", 1);
                return !scene->paused;
            },
            1200, "the banner's release");
    }

    // What the battle world offers under the same names, onto the game.
    void step(int frames) { game->step(frames); }
    void hold(const std::string& key, int frames = 1) { game->hold(key, frames); }
    ::testing::AssertionResult runUntil(const std::function<bool()>& pred, int maxFrames,
                                        const std::string& what = "the condition") {
        return game->runUntil(pred, maxFrames, what);
    }
    int analyticsCount(const std::string& name) const { return gametest::countOf(game->analyticsNames(), name); }

    std::unique_ptr<Harness> game;
};
