#pragma once

// What the test worlds over one context share: the headless game loop, the
// generated packs, an in-memory store, recording analytics, audio and native
// calls (an exit counts in `exits`), the scene director, and the helpers that
// read the top screen, the log and the reports.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"
#include "engine/core/Keyboard.h"
#include "engine/services/Audio.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "game/GameContext.h"
#include "game/Screens.h"
#include "game/util/NativeUtils.h"
#include "tests/support/GameTestKit.h"

namespace gametest {

class ContextWorld : public ::testing::Test {
protected:
    void SetUp() override {
        if (!havePacks()) GTEST_SKIP() << "no generated packs in " << kAssets;
        audio = &startHeadless();
        captureLog();
        NativeUtils::fake([](const std::string& name) -> std::optional<std::string> { return "fake:" + name; },
                          [this] { ++exits; });
        director = &driver.root().add<engine::Director>();
    }

    void TearDown() override {
        ctx.reset();
        resetGame();
    }

    // Builds the context over the store as it stands, with every screen of the table.
    ::testing::AssertionResult startContext() {
        store.flush();
        if (!menu) menu = loadPack(driver, scope, "menu");
        if (!common) common = loadPack(driver, scope, "common");
        if (!menu || !common) return ::testing::AssertionFailure() << "the menu or common pack did not load";
        // A stamina stamp of 0 reads as "not regenerating": leave the clock's zero.
        if (driver.clock().nowMs() < 1000) driver.advanceMs(1000);
        ctx = std::make_unique<GameContext>(menu, common, director, GameContext::Services{&store, &analytics, nullptr});
        Screens::registerScreens(*ctx);
        return ::testing::AssertionSuccess();
    }

    // The device Back key; answers whether the game took it.
    bool back() {
        engine::Keyboard& keys = driver.app().keyboard();
        const bool consumed = keys.backPressed();
        keys.backReleased();
        engine::collectGarbage();
        return consumed;
    }
    engine::Entity* top() const { return director->topScene(); }
    std::string topName() const { return top() ? top()->name : std::string("(none)"); }
    bool logged(const std::string& part) const {
        for (const std::string& l : logLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int analyticsCount(const std::string& name) const {
        int n = 0;
        for (const std::string& e : analytics.names()) n += e == name;
        return n;
    }
    // Steps until the top scene has the name (bounded).
    bool stepUntilTop(const std::string& name, int limit = 20000) {
        for (int i = 0; i < limit && topName() != name; ++i) driver.step();
        return topName() == name;
    }

    engine::Driver driver;
    engine::Scope scope;
    engine::Director* director = nullptr;
    engine::Audio* audio = nullptr;
    engine::MemoryStore store;
    engine::RecordingAnalytics analytics;
    std::shared_ptr<engine::AssetPack> menu, common;
    std::unique_ptr<GameContext> ctx;
    int exits = 0;
};

}  // namespace gametest
