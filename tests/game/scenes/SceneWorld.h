#pragma once

#include <gtest/gtest.h>

#include "tests/support/ContextWorld.h"
#include "tests/support/GameTestKit.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/services/AssetList.h"
#include "engine/services/AssetPack.h"
#include "engine/services/Audio.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "engine/services/Loader.h"
#include "engine/services/Manifest.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudio.h"
#include "engine/services/UtilsExtension.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/SaveData.h"
#include "game/SoundManager.h"
#include "game/TutorialStepsController.h"
#include "game/scene/PreloadScene.h"
#include "game/scene/Prompt.h"
#include "game/util/Utils.h"

namespace scenes {

using gametest::kAssets;
using gametest::logLines;

// Stands in for a screen that another part of the game builds.
struct StandInScreen : engine::Component {
    explicit StandInScreen(int& built) { ++built; }
};

}  // namespace scenes

// A running app over the generated packs with a save in memory, the game
// server faked and the sound recorded: what the preload screen leaves behind.
class SceneWorld : public gametest::ContextWorld {
protected:
    explicit SceneWorld(std::unique_ptr<engine::Backend> backend = nullptr, engine::Options options = {})
        : ContextWorld(std::move(backend), options) {}

    void SetUp() override {
        ContextWorld::SetUp();
        if (IsSkipped()) return;
        dataDir = ::testing::TempDir() + "/scenes-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dataDir);
        native = std::make_unique<engine::UtilsExtension>(dataDir);
    }

    void TearDown() override {
        if (!isOpen()) return;
        ContextWorld::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    std::shared_ptr<engine::AssetPack> loadPack(const std::string& name) {
        engine::Scope scope;
        auto pack = gametest::loadPack(driver, scope, name);
        EXPECT_TRUE(pack) << "pack " << name << " did not load";
        return pack;
    }

    GameContext::Services services() { return {&store, &analytics, native.get()}; }

    // The context of a run that starts over the save as it stands, with
    // stand-ins for the home and battle screens unless told otherwise.
    GameContext& startRun(bool withScreens = true) {
        EXPECT_EQ(loadPacks(), "");
        buildContext(services());
        if (withScreens) {
            ctx->screenMakers["HomeScene"] = [this](GameContext&) {
                return std::make_unique<scenes::StandInScreen>(homeBuilt);
            };
            ctx->screenMakers["GameScene"] = [this](GameContext&) {
                return std::make_unique<scenes::StandInScreen>(battleBuilt);
            };
        }
        return *ctx;
    }

    // A save left with this step and gate 2 open or locked, by an earlier run.
    void saveLeftAt(int step, bool gate2Open) {
        GameContext& earlier = startRun();
        earlier.saveData->set_curTutStep(step);
        std::vector<int> gates = earlier.saveData->get_gateList();
        if (gates.size() < 2) gates.resize(2, -1);
        gates[1] = gate2Open ? 0 : -1;
        if (gate2Open && gates[0] < 0) gates[0] = 0;
        earlier.saveData->set_gateList(gates);
        earlier.saveData->save();
        ctx.reset();
    }

    engine::Entity* topScene() const { return director->topScene(); }

    std::string dataDir;
    std::unique_ptr<engine::UtilsExtension> native;
    int homeBuilt = 0, battleBuilt = 0;
};
