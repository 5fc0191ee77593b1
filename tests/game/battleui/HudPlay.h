#pragma once

// What the tests of the battle's HUD and dialogs read and do, over either
// battle world: the booted game or the battle built from the tables.
#include <gtest/gtest.h>

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "game/battle/ui/BattleResult.h"
#include "game/battle/ui/BattleUI.h"
#include "game/scene/GameScene.h"

// The battle's states a key or a press meets.
enum class State { Running, Paused, WaitingForAHint, PauseWindow, ResultUp };

template <class World>
class HudPlay : public World {
protected:
    BattleUI& hud() const { return *this->scene->ui; }
    BattleResult* result() const {
        engine::Entity* e = this->scene->shellEntity->find("battleResult");
        return e && !e->disposed() ? e->get<BattleResult>() : nullptr;
    }
    // The result sequence has shown its dialog (4 s after the end).
    ::testing::AssertionResult waitForResult() {
        return this->runUntil([this] { return result() != nullptr; }, 400, "the result dialog");
    }
    int count(const std::string& name) const { return this->analyticsCount(name); }
    void killCounted(int n) {
        for (int i = 0; i < n; ++i) this->place("soldier", this->scene->outcome.param1, 1, -1, 1500 + i).spellHurt(1e9);
    }
    void tap(const std::string& key) { this->hold(key, 1); }
    // A stored gate list with the first n gates open (no stars).
    static nlohmann::json gatesOpen(int n) {
        std::vector<int> list(20, -1);
        for (int i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = 0;
        return list;
    }
};
