/*
 * Lets a test halt the scripts of a running battle, put chosen units on the field and check the
 * outcome through the scene's object list and event log. Each method works through the scene
 * pointer, so it must point at a live GameScene before the first call. Placed units belong to the
 * scene; callers only get references.
 */
#pragma once

// Helpers over a running gate's battle, shared by the battle worlds: stop the
// spawning, place units by hand, read the battle log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Script.h"
#include "game/GameContext.h"
#include "game/battle/Boss.h"
#include "game/battle/Building.h"
#include "game/battle/Hero.h"
#include "game/battle/Soldier.h"
#include "game/scene/GameScene.h"
#include "game/vo/BossVo.h"
#include "game/vo/BuildingVo.h"
#include "game/vo/TollgateVo.h"

namespace gametest {

class BattleUnits {
public:
    // No more waves or reinforcements.
    void stopSpawning() { scene->logicScript->stopAll(); }

    // Unit must fit the type string: the casts below are unchecked, and the row for type, id and
    // level must exist.
    template <class Unit = Soldier>
    Unit& place(const std::string& type, const std::string& id, int level, int camp, double x) {
        std::shared_ptr<ObjectVo> vo = scene->context().getObjectData(type, id, level);
        EXPECT_TRUE(vo) << id;
        std::unique_ptr<Unit> unit;
        if constexpr (std::is_same_v<Unit, Boss>) {
            unit = std::make_unique<Boss>(*scene->lib, static_cast<const BossVo&>(*vo), hero());
        } else if constexpr (std::is_same_v<Unit, Building>) {
            unit = std::make_unique<Building>(*scene->lib, static_cast<const BuildingVo&>(*vo));
        } else {
            unit = std::make_unique<Unit>(*scene->lib, *vo);
        }
        unit->camp = camp;
        // The target equals the starting x, so the unit is not placed with somewhere else to go.
        unit->targetPosX = x;
        unit->setXY(x, scene->mapVo->lineWay);
        // Taken before the move, which leaves unit null; the reference holds for as long as the
        // scene keeps the object.
        Unit& placed = *unit;
        scene->AddObject(std::move(unit));
        return placed;
    }

    Hero* hero() const { return scene->mainRole.get(); }

    // Compares addresses only: 0 means the scene no longer lists the unit, 2 that it was added
    // twice.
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

    GameScene* scene = nullptr;
};

}  // namespace gametest
