#pragma once

// A gate's battle built straight from the tables and packs, without the
// title or the loading screen: the context over a returning player's save,
// the gate's assets loaded through the real loader, its GameScene shown and
// its start banner passed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Script.h"
#include "game/scene/GameScene.h"
#include "tests/support/BattleUnits.h"
#include "tests/support/ContextWorld.h"
#include "tests/support/GameTestKit.h"

namespace gametest {

class BattleWorld : public ContextWorld, public BattleUnits {
protected:
    void SetUp() override {
        ContextWorld::SetUp();
        // A returning player: the tutorial is over.
        store.set("curTutStep", 13);
    }

    // A new context over the save with `saved` stored, then the gate's
    // GameScene shown, its story and banner still to come; empty when the
    // battle did not come, the failure says why.
    ::testing::AssertionResult show(int gate, const std::map<std::string, nlohmann::json>& saved = {}) {
        // The screens of an earlier battle go before its context.
        scene = nullptr;
        if (ctx) {
            director->unwindToScene(std::make_unique<engine::Entity>("blank"));
            engine::collectGarbage();
        }
        for (const auto& [key, value] : saved) store.set(key, value);
        if (auto r = startContext(); !r) return r;
        if (std::string error = showBattle(gate); !error.empty()) return ::testing::AssertionFailure() << error;
        scene = top()->get<GameScene>();
        if (!scene) return ::testing::AssertionFailure() << "no GameScene on the top screen";
        return ::testing::AssertionSuccess();
    }

    // The same, then past the story and the start banner.
    ::testing::AssertionResult enter(int gate, const std::map<std::string, nlohmann::json>& saved = {}) {
        if (auto r = show(gate, saved); !r) return r;
        // Any key moves a story on; the banner then releases the world.
        for (int i = 0; i < 1200 && scene->paused; ++i) {
            if (driver.app().tickCount() % 20 == 0) {
                driver.press("Enter");
                driver.step();
                driver.release("Enter");
            }
            driver.step();
        }
        if (scene->paused) return ::testing::AssertionFailure() << "the banner did not release the world";
        return ::testing::AssertionSuccess();
    }

    void step(int frames) { driver.step(frames); }
};

}  // namespace gametest
