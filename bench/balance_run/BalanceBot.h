#pragma once

// The balance bot: plays the gates through the booted game as a player would.
// From the home screen it takes the map, the newest gate's start panel and
// Start, plays the battle with the remote's keys only, leaves the result
// dialog for home, and between gates spends what the rewards brought on
// upgrades in a fixed order, under the loadout screens' rules.
//
//   gametest::GameHarness game(gametest::GameHarness::Setup().withSave(BalanceBot::newPlayer()));
//   BalanceBot bot(game);
//   bot.reachHome();
//   for (int g = 1; g <= 20; ++g) { bot.shop(); runs.push_back(bot.playGate(g, BalanceBot::Style::Remote)); }
//
// In battle the bot walks to the nearest enemy and lets the direction go
// while the enemy stands within the hero's reach (he strikes only while
// standing), turns back for one that got behind him, casts a carried skill
// when its button is ready and it has a use, and the ultimate when the rage
// is full and an enemy stands before him. The remote bot does so as a person
// with a remote: it acts on what it saw 333 ms before, holds a direction at
// least 333 ms and presses one key at a time. The quick bot acts on the frame
// itself with as many keys as it likes; the masher walks 1 s in every 3 and
// presses Enter every half second and Up or Down every second; the still bot
// presses nothing.
#include <cstdint>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/GameHarness.h"

class GameScene;
class SaveData;
class Tables;

class BalanceBot {
public:
    enum class Style { Remote, Quick, StandStill, Masher };
    enum class Item { Weapon, Soldier, Skill };

    // One gate played.
    struct GateRun {
        int gate = 0;
        int difficulty = 1;
        bool won = false;
        // The battle ran into the bot's frame limit undecided.
        bool undecided = false;
        // Battle time while the world ran, from the banner's release to the decision.
        double seconds = 0;
        double heroHP = 0, heroMaxHP = 0;
        // The lowest HP the hero had during the battle, as a share of his most.
        double lowestHP = 1;
        // The objective's margin as a share: the protected buildings' HP left
        // on a protect gate, the seconds to spare of the time limit on a kill
        // gate with one; -1 on a gate with neither. 0 on a loss.
        double margin = -1;
        int kills = 0;
        // After the gate (rewards and level-ups taken).
        int heroLevel = 0, coins = 0, jade = 0;
        // What the hero carried into it: "w004:3 s001:5 s002:1 e004:4 e005:2".
        std::string loadout;

        double hpShare() const { return heroMaxHP > 0 ? heroHP / heroMaxHP : 0; }
        // What the player is left with: the lower of HP and margin; 0 on a loss.
        double score() const;
        // The battle came near its end: HP at some point, or the margin, at 85% or less.
        bool threatened() const;
    };

    // One seed's measure: the progression at difficulty 1 (bought upgrades
    // between gates) and, from the save it had before each gate, the others.
    struct Campaign {
        std::uint64_t seed = 0;
        std::vector<GateRun> progression, still, masher, noUpgrade, replay2, replay3;
        // Battles played again after a loss, in all.
        int retried = 0;
        // A run that could not finish ("" when none).
        std::string failure;
    };
    struct Plan {
        Style style = Style::Remote;
        int lastGate = 20;
        // Standing still, masher and the loadout at level 1.
        bool others = true;
        // Difficulties 2 and 3.
        bool replays = true;
        // A gate lost is played again, as a player would, up to this many
        // times (the first battle is the one measured).
        int retries = 2;
        // After a gate lost every time the next one opens without its rewards.
        bool goOn = false;
        std::ostream* trace = nullptr;
        // Progress lines ("gate 3: bought ...") when not null.
        std::ostream* log = nullptr;
        // The packs to play with ("": the build's).
        std::string assets;
    };
    static Campaign play(std::uint64_t seed, const Plan& plan);

    // A save whose tutorial is over: nothing won yet, the spearman carried.
    static std::map<std::string, nlohmann::json> newPlayer();
    // The same save with every soldier, skill and weapon at level 1.
    static std::map<std::string, nlohmann::json> atLevel1(std::map<std::string, nlohmann::json> keys);
    // The same save replaying `gate` with `stars` stars won (difficulty stars + 1):
    // the gate is the newest open one, those past it closed.
    static std::map<std::string, nlohmann::json> replaying(std::map<std::string, nlohmann::json> keys, int gate,
                                                           int stars);
    // The longest battle the bot plays out before it calls it undecided.
    static constexpr long kBattleFrames = 15L * 60 * 60;
    // A person with a remote: the reaction and the shortest hold of a direction, in frames.
    static constexpr int kReactFrames = 20;
    static constexpr int kTapFrames = 6;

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
    // One JSON object a run: seed, mode and the run's figures.
    static nlohmann::json toJson(const GateRun& run);

    // What went wrong when playGate could not finish a gate ("" when nothing did).
    const std::string& failure() const { return failure_; }

    // Writes each battle's log lines and, once a second of battle, a "bot"
    // line (hero x, HP, rage, goal, keys held) to `out`; null: none.
    void setTrace(std::ostream* out) { trace_ = out; }

private:
    // What the bot would do on seeing the frame: walk (-1, 0, 1) and a key to tap.
    struct Intent {
        int dir = 0;
        std::string tap;
    };
    SaveData& save() const;
    // The lookups the shop and the loadout choices read.
    const Tables& tables() const;
    GameScene* battle() const;
    bool waitFor(const std::string& screen, int frames);
    Intent decide(GameScene& scene);
    // One frame of each bot's keys.
    void quick(GameScene& scene);
    void remote(GameScene& scene);
    void mash(long frame);
    void traceLine(GameScene& scene, int gate);
    void tap(const std::string& key);
    void hold(const std::string& key, bool down);
    void releaseAll();
    bool tryUpgrade(Item item, const std::string& id, std::vector<std::string>& bought);
    void carry(std::vector<std::string>& bought);

    gametest::GameHarness& game_;
    std::set<std::string> held_;
    std::set<std::string> tapped_;
    // The remote bot: what it saw, oldest first; the one key down, since when;
    // the frame each key was last tapped.
    std::deque<Intent> seen_;
    std::string down_;
    long downSince_ = 0, upSince_ = 0;
    std::map<std::string, long> lastTap_;
    // The hero falls back to heal, low on HP.
    bool fallingBack_ = false;
    // The general the task counts came in behind the hero: he keeps after him.
    bool afterGeneral_ = false;
    double fallBackX_ = 0;
    // Battle seconds so far (what the HUD's clock shows).
    double seconds_ = 0;
    std::string failure_;
    std::ostream* trace_ = nullptr;
    // The active bot's goal this frame ("s004 1530"), for the trace.
    std::string goalText_;
};
