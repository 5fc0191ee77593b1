#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/PowerCounter.h"
#include "game/battle/ui/BattleResult.h"
#include "game/scene/GameScene.h"
#include "game/scene/shopScene/ShopScene.h"
#include "tests/game/battle/BootedBattle.h"
#include "tests/game/save/SaveWorld.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ParamName.h"

// Every game action reaches the store in one flush: a process killed at any
// write of it leaves the store as it was before the action or as it is
// after, never a mix. The in-memory store keeps what it held after each
// flush, which is every state such a kill could leave behind; each must be
// the state before or after, and each loads back without a repair.

namespace {

using nlohmann::json;
using Committed = std::map<std::string, std::string>;

// The keys of the save (the login keys are the game server's).
Committed saveKeys(const Committed& all) {
    Committed out;
    for (const auto& [k, v] : all)
        if (k.rfind("KT_", 0) != 0) out[k] = v;
    return out;
}

// What the action must leave: one flush, the keys it changes changed, and
// every state a kill could leave equal to before or after.
void expectWhole(const engine::MemoryStore& store, const Committed& before,
                 const std::vector<std::string>& changes, int flushes = 1) {
    const Committed after = saveKeys(store.committed);
    EXPECT_EQ(static_cast<int>(store.history.size()), flushes) << "flushes of the action";
    for (std::size_t i = 0; i < store.history.size(); ++i) {
        const Committed state = saveKeys(store.history[i]);
        EXPECT_TRUE(state == before || state == after)
            << "a kill after flush " << i + 1 << " keeps half the action";
    }
    for (const std::string& key : changes) {
        const auto b = before.find(key), a = after.find(key);
        EXPECT_TRUE(a != after.end() && (b == before.end() || b->second != a->second))
            << key << " did not change";
    }
}

// A restarted game takes the state as it is: no repair is logged.
template <class Logged>
void expectLoadsAsItIs(const Logged& lines) {
    for (const std::string& l : lines) EXPECT_EQ(l.find("save: stored"), std::string::npos) << l;
}

// --- the operations of the save, on the in-memory store ---

struct OpRow {
    const char* name;
    std::map<std::string, json> stored;
    std::function<void(SaveData&, SaveWorld&)> act;
    std::vector<std::string> changes;
};

void PrintTo(const OpRow& r, std::ostream* os) {
    *os << r.name;
}

class SaveOperation : public ::testing::TestWithParam<OpRow> {
protected:
    SaveWorld w;
};

// The store as the row's save leaves it before the action; the action is
// then run on it, the store stopping at row stopAt (0: never).
struct Played {
    Committed before, after;
    long rows = 0;
    std::unique_ptr<PlainSave> plain;
};

Played play(SaveWorld& w, const OpRow& row, long stopAt) {
    Played p;
    p.plain = w.fresh();
    engine::MemoryStore& store = p.plain->store;
    const double now = w.driver.clock().nowMs();
    for (const auto& [k, v] : row.stored) {
        // A stamp given as "ms ago" counts back from the simulated clock.
        if (k == "ago") {
            const double stamp = now - v.get<double>();
            const double high = std::floor(stamp / 10000000.0);
            store.set("powerTimeStampHigh", high);
            store.set("powerTimeStampLow", stamp - high * 10000000.0);
        } else {
            store.set(k, v);
        }
    }
    store.flush();
    std::unique_ptr<SaveData> save;
    if (row.act) {
        save = p.plain->load();
        // What the disk holds before the action: the whole save.
        save->save();
        p.before = saveKeys(store.committed);
        store.history.clear();
        store.rowsWritten = 0;
        store.stopAtRow = stopAt;
        row.act(*save, w);
    } else {
        // The stamina catch-up is the start's own action: the counter built with the context.
        p.before = saveKeys(store.committed);
        store.history.clear();
        store.rowsWritten = 0;
        store.stopAtRow = stopAt;
        save = p.plain->load();
        PowerCounter counter(*save, 200, 1);
    }
    p.after = saveKeys(store.committed);
    p.rows = store.rowsWritten;
    return p;
}

TEST_P(SaveOperation, IsStoredWholeInOneFlush) {
    const OpRow& row = GetParam();
    Played whole = play(w, row, 0);
    expectWhole(whole.plain->store, whole.before, row.changes);
    loggedLines().clear();
    auto again = whole.plain->store.restarted();
    SaveData restarted(*w.ctx, *w.ctx, *again, whole.plain->analytics, nullptr);
    expectLoadsAsItIs(loggedLines());

    // Killed at any row the action writes, the store keeps the state before
    // it: its rows are one flush, and that flush is the action's last.
    ASSERT_GT(whole.rows, 0);
    for (long k = 1; k <= whole.rows; ++k) {
        SCOPED_TRACE("stopped at row " + std::to_string(k));
        const Played stopped = play(w, row, k);
        EXPECT_EQ(stopped.after, stopped.before);
    }
}

const std::map<std::string, json> kRich = {{"coin", 100000}, {"goldIngot", 500}, {"curTutStep", 13}};

INSTANTIATE_TEST_SUITE_P(
    Actions, SaveOperation,
    ::testing::Values(
        OpRow{"soldier upgrade",
              kRich,
              [](SaveData& s, SaveWorld&) { s.upgradeSoldierLevel("s001", 300, 0); },
              {"coin", "soliderList"}},
        OpRow{"skill upgrade",
              kRich,
              [](SaveData& s, SaveWorld&) { s.upgradeSkillLevel("e004", 200, 2); },
              {"coin", "goldIngot", "skillList"}},
        OpRow{"weapon upgrade",
              kRich,
              [](SaveData& s, SaveWorld&) { s.upgradeEquipmentLevel("w001", 500, 0); },
              {"coin", "equipmentList"}},
        OpRow{"forge",
              kRich,
              [](SaveData& s, SaveWorld&) { s.unlockEquipment("w004", 1000, 0); },
              {"coin", "equipmentList"}},
        OpRow{"equip",
              {{"equipmentList", json::array({json::array({"w004", 2, 1})})}},
              [](SaveData& s, SaveWorld&) { s.set_equipment1ID("w004"); },
              {"equipment1ID"}},
        OpRow{"second hero",
              kRich,
              [](SaveData& s, SaveWorld&) { s.unlockHero2(15); },
              {"goldIngot", "heroUnlock"}},
        OpRow{"third hero", kRich, [](SaveData& s, SaveWorld&) { s.setHeroUnlock(2, true); }, {"heroUnlock"}},
        OpRow{"first win of a gate",
              kRich,
              [](SaveData& s, SaveWorld&) { s.passGate(0); },
              {"gateList", "curMap"}},
        OpRow{"a battle's stamina from full",
              kRich,
              [](SaveData& s, SaveWorld&) { s.costPower(6); },
              {"power", "powerTimeStampHigh"}},
        OpRow{"a stamina point that fills the bar",
              {{"power", 79}, {"ago", 200500}},
              [](SaveData& s, SaveWorld& w) {
                  PowerCounter counter(s, 200, 1);
                  w.driver.clock().advance(1000);
                  counter.tick();
              },
              {"power", "powerTimeStampHigh", "powerTimeStampLow"}},
        OpRow{"the stamina caught up after a long absence",
              {{"power", 0}, {"ago", 80.0 * 200 * 1000 + 5000}},
              nullptr,
              {"power", "powerTimeStampHigh", "powerTimeStampLow"}}),
    [](const auto& info) { return gametest::paramName(info.param.name); });

// --- the actions of the screens, played in the game ---

class ScreenAction : public ::testing::Test, public BootedBattle {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
    engine::MemoryStore& store() { return game->store(); }
    // From here on every flush is recorded.
    Committed mark() {
        store().history.clear();
        return saveKeys(store().committed);
    }
    void expectRestartTakesIt() {
        std::vector<std::string> lines;
        const std::size_t seen = game->logs().size();
        auto again = store().restarted();
        engine::RecordingAnalytics analytics;
        SaveData restarted(*game->context(), *game->context(), *again, analytics, nullptr);
        for (std::size_t i = seen; i < game->logs().size(); ++i) lines.push_back(game->logs()[i]);
        expectLoadsAsItIs(lines);
    }
    BattleResult* result() const {
        engine::Entity* e = scene->shellEntity->find("battleResult");
        return e && !e->disposed() ? e->get<BattleResult>() : nullptr;
    }
    ::testing::AssertionResult winGateOne() {
        stopSpawning();
        for (int i = 0; i < 20; ++i) place("soldier", scene->outcome.param1, 1, -1, 1500 + i).spellHurt(1e9);
        return game->runUntil([this] { return result() != nullptr; }, 400, "the result dialog");
    }
};

TEST_F(ScreenAction, AWinIsStoredWholeAndItsLevelUpsTogether) {
    ASSERT_TRUE(enter(1, Harness::Setup().withSave({{"curTutStep", 13}, {"exp", 0}})));
    const Committed before = mark();
    ASSERT_TRUE(winGateOne());
    // Progress, first-clear rewards and experience: one flush as the dialog comes.
    expectWhole(store(), before, {"gateList", "curMap", "coin", "goldIngot", "exp"});
    expectRestartTakesIt();

    // Enter makes every level-up the bar still holds, in one more flush.
    const Committed won = mark();
    game->hold("Enter", 1);
    ASSERT_TRUE(game->runUntilScreen("HomeScene", 600));
    EXPECT_LE(store().history.size(), 1u);
    for (const Committed& state : store().history)
        EXPECT_TRUE(saveKeys(state) == won || saveKeys(state) == saveKeys(store().committed));
    EXPECT_GE(game->save().get_heroLevel(), 2);
}

TEST_F(ScreenAction, TheNamingStoresItsStepNameAndPortraitTogether) {
    game = std::make_unique<Harness>(Harness::Setup().withSeed(11).withSave(
        {{"curTutStep", 8}, {"gateList", gametest::gatesUpTo(1)}, {"curMap", 1}}));
    ASSERT_TRUE(game->runUntilScreen("StartScene", 600));
    game->step(30);
    game->hold("Enter", 2);
    ASSERT_TRUE(game->runUntilScreen("SetupScene", 800));
    game->step(30);
    for (int i = 0; i < 2; ++i) {
        game->hold("Enter", 2);
        game->step(10);
    }
    const Committed before = mark();
    game->hold("Enter", 2);
    ASSERT_TRUE(game->runUntilScreen("HomeScene", 200));
    expectWhole(store(), before, {"curTutStep", "roleName", "userPortraitId"});
    expectRestartTakesIt();
}

TEST_F(ScreenAction, TheNovicePackIsStoredWhole) {
    game = std::make_unique<Harness>(Harness::Setup().withSave({{"curTutStep", 13}, {"coin", 10}}));
    ASSERT_TRUE(game->runUntilScreen("StartScene", 600));
    game->context()->enterShopScene(false);
    ASSERT_TRUE(game->runUntilScreen("ShopScene", 200));
    game->step(30);
    const Committed before = mark();
    game->hold("Enter", 2);
    game->step(5);
    expectWhole(store(), before, {"coin", "goldIngot", "novicePackTaken"});
    expectRestartTakesIt();
}

}  // namespace
