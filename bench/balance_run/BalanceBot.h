#pragma once

// The balance bot: plays the gates at difficulty 1 through the booted game as
// a player would. From the home screen it takes the map, the newest gate's
// start panel and Start, plays the battle with the remote's keys only, leaves
// the result dialog for home, and between gates spends what the rewards
// brought on upgrades in a fixed order, under the loadout screens' rules.
//
//   gametest::GameHarness game(gametest::GameHarness::Setup().withSave(BalanceBot::newPlayer()));
//   BalanceBot bot(game);
//   bot.reachHome();
//   for (int g = 1; g <= 20; ++g) { bot.shop(); runs.push_back(bot.playGate(g, BalanceBot::Style::Active)); }
//
// In battle the active bot holds Right and lets it go while an enemy stands
// within the hero's reach (he strikes only while standing), holds Left
// instead when the nearest enemy has got behind him, casts a carried
// skill when its button is ready and it has a use, and the ultimate when the
// rage is full and an enemy stands before him. The still bot presses nothing.
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/GameHarness.h"

class GameScene;
class SaveData;

class BalanceBot {
public:
    enum class Style { Active, StandStill };
    enum class Item { Weapon, Soldier, Skill };

    // One gate played.
    struct GateRun {
        int gate = 0;
        bool won = false;
        // The battle ran into the bot's frame limit undecided.
        bool undecided = false;
        // Battle time while the world ran, from the banner's release to the decision.
        double seconds = 0;
        double heroHP = 0, heroMaxHP = 0;
        int kills = 0;
        // After the gate (rewards and level-ups taken).
        int heroLevel = 0, coins = 0, jade = 0;
        // What the hero carried into it: "w004:3 s001:5 s002:1 e004:4 e005:2".
        std::string loadout;
    };

    // A save whose tutorial is over: nothing won yet, the spearman carried.
    static std::map<std::string, nlohmann::json> newPlayer();
    // The longest battle the bot plays out before it calls it undecided.
    static constexpr long kBattleFrames = 15L * 60 * 60;

    explicit BalanceBot(gametest::GameHarness& game) : game_(game) {}

    // Boots to the title and goes on home with Enter.
    ::testing::AssertionResult reachHome();
    // Tops up the stamina, carries and buys; answers what was bought, in order.
    std::vector<std::string> shop();
    // From the home screen through the map into gate `gate`, the battle and
    // the result, back home. The gate must be the newest open one.
    GateRun playGate(int gate, Style style);

    // Opens the gate after `gate` without a win (no rewards), as if it had been won.
    void openNext(int gate);

    // Every stored key of the running save (a start for another harness).
    std::map<std::string, nlohmann::json> savedKeys() const;
    std::string loadout() const;

    // The table of a sequence, with the still bot's result beside each gate when given.
    static void printTable(std::ostream& out, const std::vector<GateRun>& runs,
                           const std::vector<GateRun>& still = {});

    // What went wrong when playGate could not finish a gate ("" when nothing did).
    const std::string& failure() const { return failure_; }

    // Writes each battle's log lines and, once a second of battle, a "bot"
    // line (hero x, HP, rage, goal, keys held) to `out`; null: none.
    void setTrace(std::ostream* out) { trace_ = out; }

private:
    SaveData& save() const;
    GameScene* battle() const;
    bool waitFor(const std::string& screen, int frames);
    // One frame of the active bot's keys.
    void steer(GameScene& scene);
    void traceLine(GameScene& scene, int gate);
    void tap(const std::string& key);
    void hold(const std::string& key, bool down);
    bool tryUpgrade(Item item, const std::string& id, std::vector<std::string>& bought);
    void carry(std::vector<std::string>& bought);

    gametest::GameHarness& game_;
    std::set<std::string> held_;
    std::set<std::string> tapped_;
    std::string failure_;
    std::ostream* trace_ = nullptr;
    // The active bot's goal this frame ("s004 1530"), for the trace.
    std::string goalText_;
};
