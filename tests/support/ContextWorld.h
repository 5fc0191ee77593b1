#pragma once

// A test over one game's context without the boot (see ContextHost), with the
// helpers that read the top screen, the log and the reports.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Keyboard.h"
#include "tests/support/ContextHost.h"
#include "tests/support/GameTestKit.h"
#include "tests/support/Waits.h"

namespace gametest {

class ContextWorld : public ::testing::Test, public ContextHost {
protected:
    explicit ContextWorld(std::unique_ptr<engine::Backend> backend = nullptr, engine::Options options = {})
        : ContextHost(std::move(backend), options) {}

    void SetUp() override {
        if (!havePacks()) GTEST_SKIP() << "no generated packs in " << kAssets;
        openHost();
    }
    void TearDown() override { closeHost(); }

    // Builds the context over the store as it stands, with every screen of the table.
    ::testing::AssertionResult startContext(engine::UtilsExtension* native = nullptr) {
        const std::string error = ContextHost::startContext(native);
        if (error.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << error;
    }

    // The device Back key; answers whether the game took it.
    bool back() {
        engine::Keyboard& keys = driver.app().keyboard();
        const bool consumed = keys.backPressed();
        keys.backReleased();
        engine::collectGarbage();
        return consumed;
    }
    std::string topName() const { return top() ? top()->name : std::string("(none)"); }
    // Runs frames until pred holds (checked before each frame), at most maxFrames.
    ::testing::AssertionResult runUntil(const std::function<bool()>& pred, int maxFrames,
                                        const std::string& what = "the condition") {
        return waitFor(driver, pred, maxFrames, what, director, *this);
    }
    // Down, the frames, up: how a key is held on the remote.
    void hold(const std::string& key, int frames = 1) { holdKey(driver, key, frames); }
    int analyticsCount(const std::string& name) const { return countOf(analytics.names(), name); }
};

}  // namespace gametest
