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
#include "tests/support/GameTestKit.h"

BattleRig::BattleRig(int gate, std::unique_ptr<engine::Backend> backend, engine::Options options,
                     const std::map<std::string, nlohmann::json>& stored) {
    for (const auto& [key, value] : stored) store_.set(key, value);
    store_.flush();
    gametest::startHeadless();
    driver_ = std::make_unique<engine::Driver>(std::move(backend), options);
    auto& director = driver_->root().add<engine::Director>();
    std::string dir = (std::filesystem::temp_directory_path() / "battle_rig_XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a data folder under " + dir);
    dataDir_ = dir;
    native_ = std::make_unique<engine::UtilsExtension>(dataDir_);
    engine::Scope scope;
    auto menu = gametest::loadPack(*driver_, scope, "menu");
    auto common = gametest::loadPack(*driver_, scope, "common");
    ctx_ = std::make_unique<GameContext>(menu, common, &director,
                                         GameContext::Services{&store_, &analytics_, native_.get()});
    Screens::registerScreens(*ctx_);
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    ctx_->enterBattleScene(gate);
    for (int i = 0; i < 3000 && !scene_; ++i) {
        driver_->step();
        if (engine::Entity* top = director.topScene()) scene_ = top->get<GameScene>();
    }
    startMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    for (int i = 0; i < 600 && scene_ && scene_->paused; ++i) driver_->step();
}

BattleRig::~BattleRig() {
    driver_->root().get<engine::Director>()->unwindToScene(std::make_unique<engine::Entity>("blank"));
    engine::collectGarbage();
    ctx_.reset();
    gametest::resetGame();
    driver_.reset();
    std::filesystem::remove_all(dataDir_);
}

void BattleRig::addFighters(int n) {
    GameScene& s = *scene_;
    s.logicScript->stopAll();
    engine::Random place(7);
    for (int i = 0; i < n; ++i) {
        const bool mine = i % 2 == 0;
        auto vo = ctx_->getObjectData("soldier", mine ? "s001" : "s004", 1);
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
        if (frames < 300 && frames % 90 == 0) driver_->press("Right");
        if (frames < 340 && frames % 90 == 40) driver_->release("Right");
        if (frame) {
            frame(frames);
        } else {
            driver_->step();
        }
        ++frames;
    }
    return frames;
}
