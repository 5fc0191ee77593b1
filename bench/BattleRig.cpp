/*
 * Brings a game up on a test host with a throwaway data folder and steps it until a gate's battle
 * scene is on top, then lets a caller add soldiers or play the battle with scripted keys. The
 * constructor does all the setup and caches the scene pointer, which stays null if the battle
 * never came up. addFighters needs that pointer to be set, while playToEnd returns 0 without it.
 */
#include "bench/BattleRig.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Script.h"
#include "game/GameContext.h"
#include "game/Screens.h"
#include "game/battle/Soldier.h"
#include "game/scene/GameScene.h"
#include "game/vo/TollgateVo.h"
#include "tests/support/ContextHost.h"
#include "tests/support/GameTestKit.h"

BattleRig::BattleRig(int gate, std::unique_ptr<engine::Backend> backend, engine::Options options,
                     const std::map<std::string, nlohmann::json>& stored)
    : host_(std::make_unique<gametest::ContextHost>(std::move(backend), options)) {
    for (const auto& [key, value] : stored) host_->store.set(key, value);
    host_->openHost();
    // mkdtemp replaces the X's in place, so afterwards dir holds the real name and each rig has a
    // folder of its own.
    std::string dir = (std::filesystem::temp_directory_path() / "battle_rig_XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a data folder under " + dir);
    dataDir_ = dir;
    native_ = std::make_unique<engine::UtilsExtension>(dataDir_);
    if (const std::string error = host_->startContext(native_.get()); !error.empty()) throw std::runtime_error(error);
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    host_->ctx->enterBattleScene(gate);
    gametest::stepUntil(
        host_->driver,
        [this] {
            engine::Entity* top = host_->top();
            scene_ = top ? top->get<GameScene>() : nullptr;
            return scene_ != nullptr;
        },
        3000);
    startMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // Steps through the opening pause outside the timed span, for at most 600 frames, so the scene
    // can still be paused afterwards.
    for (int i = 0; i < 600 && scene_ && scene_->paused; ++i) host_->driver.step();
}

BattleRig::~BattleRig() {
    host_->closeHost();
    // The host was handed a raw pointer to native_, which as the later member would otherwise be
    // destroyed first.
    host_.reset();
    std::filesystem::remove_all(dataDir_);
}

engine::Driver& BattleRig::driver() { return host_->driver; }
GameContext& BattleRig::context() { return *host_->ctx; }

void BattleRig::addFighters(int n) {
    GameScene& s = *scene_;
    s.logicScript->stopAll();
    // The fixed seed gives the same placement on each run, so timings stay comparable.
    engine::Random place(7);
    for (int i = 0; i < n; ++i) {
        const bool mine = i % 2 == 0;
        auto vo = host_->ctx->getObjectData("soldier", mine ? "s001" : "s004", 1);
        auto u = std::make_unique<Soldier>(*s.lib, *vo);
        u->camp = mine ? 1 : -1;
        // They fight for the whole run.
        u->maxHP = 1e12;
        u->HP.set(1e12);
        u->targetPosX = mine ? s.mapWidth : 0;
        u->setXY(600 + place.next() * 1400, s.mapVo->lineWay + place.next() * 60);
        s.AddObject(std::move(u));
    }
}

long BattleRig::playToEnd(long maxFrames, const std::function<void(long)>& frame) {
    long frames = 0;
    while (scene_ && !scene_->outcome.showResultDialogLock && frames < maxFrames) {
        // Presses fall on frames 0, 90, 180 and 270, releases on 40, 130, 220 and 310; the higher
        // limit below lets the last release through.
        if (frames < 300 && frames % 90 == 0) host_->driver.press("Right");
        if (frames < 340 && frames % 90 == 40) host_->driver.release("Right");
        if (frame) {
            frame(frames);
        } else {
            host_->driver.step();
        }
        ++frames;
    }
    return frames;
}
