#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/balance_run/BalanceBot.h"

// The balance of the twenty gates: the bot, buying upgrades with what the
// gates before brought, wins each gate in order at difficulty 1; a hero who
// stands still, from the same save, wins none. The battles draw from the
// run's seed: the balance holds for each seed of a few, not for one lucky draw.

namespace {

using gametest::GameHarness;

#ifndef SG_BALANCE_LAST_GATE
#define SG_BALANCE_LAST_GATE 20
#endif
#ifndef SG_BALANCE_SEEDS
#define SG_BALANCE_SEEDS 3
#endif
constexpr int kLastGate = SG_BALANCE_LAST_GATE;

class BalanceRun : public ::testing::TestWithParam<std::uint64_t> {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
};

// One case a seed: the still hero starts from the saves of the sequence,
// which CTest would replay in every process of a case of its own.
TEST_P(BalanceRun, TheBotWinsEveryGateInOrderAndStandingStillWinsNone) {
    const std::uint64_t seed = GetParam();
    std::vector<BalanceBot::GateRun> runs, still;
    std::vector<std::map<std::string, nlohmann::json>> starts;
    {
        GameHarness game(GameHarness::Setup().withSeed(seed).withSave(BalanceBot::newPlayer()));
        BalanceBot bot(game);
        ASSERT_TRUE(bot.reachHome());
        for (int g = 1; g <= kLastGate; ++g) {
            bot.shop();
            starts.push_back(bot.savedKeys());
            runs.push_back(bot.playGate(g, BalanceBot::Style::Active));
            ASSERT_EQ(bot.failure(), "") << "gate " << g;
        }
    }
    for (int g = 1; g <= kLastGate; ++g) {
        GameHarness game(GameHarness::Setup().withSeed(seed).withSave(starts[static_cast<std::size_t>(g - 1)]));
        BalanceBot bot(game);
        ASSERT_TRUE(bot.reachHome());
        still.push_back(bot.playGate(g, BalanceBot::Style::StandStill));
        ASSERT_EQ(bot.failure(), "") << "standing still in gate " << g;
    }
    std::ostringstream table;
    BalanceBot::printTable(table, runs, still);
    std::cout << table.str();

    for (std::size_t i = 0; i < runs.size(); ++i) {
        const BalanceBot::GateRun& r = runs[i];
        EXPECT_TRUE(r.won) << "seed " << seed << ": the bot did not win gate " << r.gate << " (" << r.seconds << " s, hero HP "
                           << r.heroHP << ", " << r.kills << " kills, loadout " << r.loadout << ")";
        EXPECT_FALSE(still[i].won) << "seed " << seed << ": standing still won gate " << r.gate << " in " << still[i].seconds
                                   << " s with " << still[i].heroHP << " HP left, " << still[i].kills << " kills";
    }
    // The rewards were the game's own: the hero rose and the loadout grew.
    EXPECT_GT(runs.back().heroLevel, 1);
    EXPECT_NE(runs.back().loadout, runs.front().loadout);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BalanceRun, ::testing::Range<std::uint64_t>(1, SG_BALANCE_SEEDS + 1),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "seed" + std::to_string(info.param);
                         });

}  // namespace
