#pragma once

#include <gtest/gtest.h>

#include "tests/support/ContextWorld.h"
#include "tests/support/GameTestKit.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/services/AssetList.h"
#include "engine/services/Audio.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "engine/services/Loader.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudio.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/TutorialStepsController.h"
#include "game/scene/Prompt.h"
#include "game/util/NativeUtils.h"
#include "game/util/Utils.h"

namespace world {

using gametest::kAssets;
using gametest::logLines;

// A screen that stands in for the game's own: it only counts its updates
// and, as the home screen does, drives the exit window.
class StandIn : public engine::Component {
public:
    StandIn(GameContext& ctx, bool home) : ctx_(ctx), home_(home) {}
    void onUpdate(double) override {
        ++updates;
        if (home_) ctx_.exitWindowUpdate();
    }
    int updates = 0;

private:
    GameContext& ctx_;
    bool home_;
};

// The game after start-up, headless: the generated "menu" and "common"
// packs, a context over an in-memory save, recording analytics, audio and
// native calls, and a stand-in for every screen a change registers.
class World : public gametest::ContextWorld {
protected:
    std::shared_ptr<engine::AssetPack> loadPack(const std::string& name) { return gametest::loadPack(driver, scope, name); }

    // Builds the context with the save at the given tutorial step, every
    // screen a change registers as a stand-in.
    void start(int tutStep) {
        store.set("curTutStep", tutStep);
        ASSERT_TRUE(startContext());
        standIns([](GameContext& c, const std::string& name) {
            return std::make_unique<StandIn>(c, name == Screens::kHomeScene);
        });
    }

    std::vector<std::string> audioActions() const {
        std::vector<std::string> out;
        for (const auto& e : static_cast<engine::RecordingAudio&>(audio->backend()).events)
            out.push_back(e.action + (e.sound.empty() ? "" : " " + e.sound));
        return out;
    }
};

}  // namespace world
