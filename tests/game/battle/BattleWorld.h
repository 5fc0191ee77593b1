/*
 * Runs a whole game inside the test process and takes it from the start screen into a chosen
 * gate's battle, leaving the world unpaused for units placed by hand. enter() builds the harness
 * and sets scene; the other battle helpers go through scene or game, so they need a successful
 * enter() first. scene is borrowed from the harness's entity tree and is good only while that
 * battle stands. Units placed here belong to the scene, and callers keep plain references to them.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "game/GameContext.h"
#include "game/battle/Boss.h"
#include "game/battle/Building.h"
#include "game/battle/Hero.h"
#include "game/battle/Soldier.h"
#include "game/scene/GameScene.h"
#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/WeaponVo.h"
#include "game/vo/TollgateVo.h"
#include "tests/support/GameHarness.h"

// A returning player's game in-process, brought into a gate's battle and past
// its start banner, with helpers to place units by hand.
class BattleWorld {
public:
    using Harness = gametest::GameHarness;

    static Harness::Setup returning(std::uint64_t seed = 1) {
        return Harness::Setup().withSeed(seed).withSave({{"curTutStep", 13}});
    }

    // Empty when the battle did not come; the failure says why.
    ::testing::AssertionResult enter(int gate, Harness::Setup setup = returning()) {
        // One harness at a time.
        scene = nullptr;
        // Freed before the new harness is built: with make_unique alone the second game would be
        // constructed while the first still lived, because the assignment destroys the old one
        // last.
        game.reset();
        game = std::make_unique<Harness>(std::move(setup));
        if (auto r = game->runUntilScreen("StartScene", 900); !r) return r;
        game->context()->enterBattleScene(gate);
        if (auto r = game->runUntilScreen("GameScene", 900); !r) return r;
        scene = game->topScene()->get<GameScene>();
        if (!scene) return ::testing::AssertionFailure() << "no GameScene on the top screen";
        // Any key moves a story on; the banner then releases the world.
        return game->runUntil(
            [this] {
                // Pressing on every twentieth frame gives separate short presses, so each can move
                // the story one line on, where a key held down might count once.
                if (scene->paused && game->frame() % 20 == 0) game->hold("Enter", 1);
                return !scene->paused;
            },
            1200, "the banner's release");
    }

    // No more waves or reinforcements.
    void stopSpawning() { scene->logicScript->stopAll(); }

    template <class Unit = Soldier>
    Unit& place(const std::string& type, const std::string& id, int level, int camp, double x) {
        std::shared_ptr<ObjectVo> vo = game->context()->getObjectData(type, id, level);
        EXPECT_TRUE(vo) << id;
        std::unique_ptr<Unit> unit;
        if constexpr (std::is_same_v<Unit, Boss>) {
            // The casts are unchecked, so the type string must name data whose class fits Unit, as
            // place<Boss>("hero", ...) does.
            unit = std::make_unique<Boss>(*scene->lib, static_cast<const BossVo&>(*vo), hero());
        } else if constexpr (std::is_same_v<Unit, Building>) {
            unit = std::make_unique<Building>(*scene->lib, static_cast<const BuildingVo&>(*vo));
        } else {
            unit = std::make_unique<Unit>(*scene->lib, *vo);
        }
        unit->camp = camp;
        unit->targetPosX = x;
        unit->setXY(x, scene->mapVo->lineWay);
        // Bound before the move, which leaves unit null.
        Unit& placed = *unit;
        scene->AddObject(std::move(unit));
        return placed;
    }

    Hero* hero() const { return scene->mainRole.get(); }

    // Compares addresses: 0 means the unit has left the list, 1 is normal, 2 would be a duplicate
    // entry.
    int listed(const GameObject& u) const {
        return static_cast<int>(std::count_if(scene->ObjectArr.begin(), scene->ObjectArr.end(),
                                              [&u](const auto& h) { return h.get() == &u; }));
    }

    // Battle log lines of one event.
    std::vector<nlohmann::json> events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const std::string& l : scene->log().lines()) {
            nlohmann::json j = nlohmann::json::parse(l);
            if (j["event"] == name) out.push_back(j);
        }
        return out;
    }

    std::unique_ptr<Harness> game;
    GameScene* scene = nullptr;
};
