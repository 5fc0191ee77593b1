#pragma once

// A game after start-up over the generated "menu" and "common" packs, with a
// prepared in-memory save: for the tests of the menu screens, entered by
// call. Every screen of the table is the game's own; a test may put a
// StandIn, which only carries its name, in place of one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Pointer.h"
#include "engine/core/Sprite.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/scene/Prompt.h"
#include "game/Screens.h"
#include "game/scene/homeScene/HomeScene.h"
#include "game/scene/mapScene/MapSceneTV.h"
#include "tests/support/ContextWorld.h"
#include "tests/support/GameTestKit.h"

namespace menuworld {

class StandIn : public engine::Component {};

class MenuWorld : public gametest::ContextWorld {
protected:
    void SetUp() override {
        ContextWorld::SetUp();
        // A returning player: the tutorial is over.
        store.set("curTutStep", 13);
    }

    void start() { ASSERT_TRUE(startContext()); }

    // The game is closed and started again over the same store.
    void restart() {
        closeGame();
        start();
    }
    // Closes the game; the store stays (start() opens it again).
    void closeGame() {
        driver.root().remove(*director);
        driver.root().disposeChildren();
        engine::collectGarbage();
        ctx.reset();
        // What a new process would start with; the tests' fakes stay.
        Prompt::reset();
        GameContext::resetShared();
        director = &driver.root().add<engine::Director>();
    }

    template <class T>
    T* screen() const {
        return top() ? top()->get<T>() : nullptr;
    }
    // One key press and release, then the frame that follows.
    void key(const std::string& k) {
        driver.tap(k);
        engine::collectGarbage();
        driver.step();
    }
    // The stage as the game letterboxes it into the 1280x720 window, so a
    // point of the window is a point of the menu screens' layout.
    void letterbox() {
        if (driver.root().sprite()) return;
        driver.root().add<engine::Sprite>().setScale(4.0 / 3);
        driver.app().setLogicalStage(960, 540);
    }
    // A pointer press (down and up) at a point of the window, then the frame that follows.
    void tapAt(double x, double y) {
        letterbox();
        driver.click(x, y);
        engine::collectGarbage();
        driver.step();
    }
    // The window point at the centre of a sprite's picture.
    std::pair<float, float> centreOf(const engine::Entity& e) {
        letterbox();
        return gametest::centreOf(e);
    }
    // A press at the centre of a button's picture, through whatever lies over it.
    void tapOn(const engine::Entity& e) {
        const auto [x, y] = centreOf(e);
        tapAt(x, y);
    }
    nlohmann::json stored(const std::string& k) { return store.get(k); }
};

}  // namespace menuworld
