#pragma once

// A game over the generated packs, brought into a gate's battle in-process,
// for the benchmarks: the test worlds' context host (the menu and common
// packs through the real loader, the context and its screens), then the
// gate's loading screen and battle. The back end and the options are the
// caller's (null renderer for logic, the software renderer for what the
// headless game keeps).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Backend.h"
#include "engine/core/Driver.h"
#include "engine/core/Options.h"
#include "engine/services/UtilsExtension.h"

class GameContext;
class GameScene;
namespace gametest {
class ContextHost;
}

class BattleRig {
public:
    // Fails (scene() null) when the gate's battle does not start within 3000 frames.
    // `stored` goes into the save before the game reads it (e.g. the carried skills).
    BattleRig(int gate, std::unique_ptr<engine::Backend> backend, engine::Options options = {},
              const std::map<std::string, nlohmann::json>& stored = {});
    ~BattleRig();
    BattleRig(const BattleRig&) = delete;
    BattleRig& operator=(const BattleRig&) = delete;

    engine::Driver& driver();
    GameContext& context();
    GameScene* scene() const { return scene_; }
    // Wall time from asking for the battle to the end of its first frame.
    double startMs() const { return startMs_; }

    // n soldiers, alternately the player's and the enemy's, spread over the
    // lane and fighting for ever (the gate's own spawning stopped).
    void addFighters(int n);

    // The scripted hero: walks right in short steps for 5 s, then stands and
    // fights what comes, until the result or maxFrames. `frame` runs one frame
    // (it is given the frame's number) and defaults to a plain step.
    long playToEnd(long maxFrames, const std::function<void(long)>& frame = {});

private:
    std::unique_ptr<gametest::ContextHost> host_;
    std::unique_ptr<engine::UtilsExtension> native_;
    GameScene* scene_ = nullptr;
    std::string dataDir_;
    double startMs_ = 0;
};
