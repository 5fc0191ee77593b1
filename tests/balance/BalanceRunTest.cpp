#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/balance_run/BalanceBot.h"

// The balance of the twenty gates, as the remote bot plays them: buying
// upgrades with what the gates before brought, it wins each gate at
// difficulty 1 on nearly every seed, and what it is left with falls from
// chapter to chapter, no gate past the fourth is a walk-over and each
// general's gate is harder than the gates beside it; a hero who stands still
// wins nothing (the last gate aside, on a rare seed), the masher does not
// beat the generals, and a loadout left at level 1 does not carry the hero
// past the second chapter. The battles draw from seeds of the test's own:
// none of them was played while the tables were tuned (README, Balance).

namespace {

#ifndef SG_BALANCE_LAST_GATE
#define SG_BALANCE_LAST_GATE 20
#endif
#ifndef SG_BALANCE_SEEDS
#define SG_BALANCE_SEEDS 8
#endif
#ifndef SG_BALANCE_OTHER_SEEDS
#define SG_BALANCE_OTHER_SEEDS 6
#endif
constexpr int kLastGate = SG_BALANCE_LAST_GATE;
constexpr std::uint64_t kFirstSeed = 9101;
// The generals' gates; the masher is measured on those from gate 8 on.
constexpr int kGeneralGates[] = {5, 8, 12, 15, 18, 20};
constexpr int kMasherFrom = 8;

std::vector<BalanceBot::Campaign> campaigns(int seeds, bool others, bool replays) {
    std::vector<BalanceBot::Campaign> out;
    BalanceBot::Plan plan;
    plan.lastGate = kLastGate;
    plan.others = others;
    plan.replays = replays;
    // A loss opens the next gate all the same, so that every seed measures every gate.
    plan.goOn = true;
    for (int i = 0; i < seeds; ++i) out.push_back(BalanceBot::play(kFirstSeed + static_cast<std::uint64_t>(i), plan));
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

using Runs = std::vector<BalanceBot::GateRun> BalanceBot::Campaign::*;

// The runs of one gate over the seeds.
std::vector<BalanceBot::GateRun> ofGate(const std::vector<BalanceBot::Campaign>& cs, Runs runs, int gate) {
    std::vector<BalanceBot::GateRun> out;
    for (const BalanceBot::Campaign& c : cs)
        for (const BalanceBot::GateRun& r : c.*runs)
            if (r.gate == gate) out.push_back(r);
    return out;
}

int wins(const std::vector<BalanceBot::GateRun>& runs) {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r.won; }));
}

double medianScore(const std::vector<BalanceBot::GateRun>& runs) {
    std::vector<double> v;
    for (const BalanceBot::GateRun& r : runs) v.push_back(r.score());
    return median(v);
}

class BalanceRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gametest::havePacks()) GTEST_SKIP() << "no generated packs in " << gametest::kAssets;
    }
    static void expectPlayed(const std::vector<BalanceBot::Campaign>& cs) {
        for (const BalanceBot::Campaign& c : cs) {
            ASSERT_EQ(c.failure, "") << "seed " << c.seed;
            ASSERT_EQ(static_cast<int>(c.progression.size()), kLastGate) << "seed " << c.seed;
        }
    }
};

// The remote bot wins every gate on nearly every seed; the median of what
// it is left with (HP or the objective's margin) falls chapter by chapter,
// from the opening near 80% down to about 40% in the last; past gate 4 no
// gate is a walk-over, each general's gate leaves him less than both gates
// beside it, and the last gate leaves him about a quarter to a third. (Over
// 50 seeds no gate past the fourth leaves a median above 90%; gates 6 and 17,
// the highest, spread from nothing to all of his HP, so over eight seeds
// their medians are held to 95%, and gate 20's band is widened to 15-40%.)
TEST_F(BalanceRun, TheRemoteBotWinsEveryGateAndTheCurveFallsByChapter) {
    const auto cs = campaigns(SG_BALANCE_SEEDS, false, false);
    expectPlayed(cs);
    if (HasFatalFailure()) return;
    std::ostringstream table;
    BalanceBot::printTable(table, cs.front().progression);
    std::cout << table.str();

    int won = 0, played = 0;
    for (int g = 1; g <= kLastGate; ++g) {
        const auto runs = ofGate(cs, &BalanceBot::Campaign::progression, g);
        won += wins(runs);
        played += static_cast<int>(runs.size());
        // One loss in eight seeds is the most a gate may see.
        EXPECT_GE(wins(runs) + 1, static_cast<int>(runs.size())) << "gate " << g << " won on " << wins(runs) << " of "
                                                                  << runs.size() << " seeds";
        std::cout << "gate " << g << ": won " << wins(runs) << "/" << runs.size() << ", median score "
                  << medianScore(runs) << "\n";
    }
    EXPECT_GE(won, played * 95 / 100) << "won " << won << " of " << played;
    if (kLastGate < 20) return;

    EXPECT_GE(medianScore(ofGate(cs, &BalanceBot::Campaign::progression, 2)), 0.6);
    auto score = [&](int g) { return medianScore(ofGate(cs, &BalanceBot::Campaign::progression, g)); };
    for (int g = 5; g <= 20; ++g) EXPECT_LE(score(g), 0.95) << "gate " << g << " is a walk-over";
    for (int g : kGeneralGates)
        for (int n : {g - 1, g + 1}) {
            if (n > 20) continue;
            EXPECT_LT(score(g), score(n)) << "the general's gate " << g << " is not harder than gate " << n;
        }
    EXPECT_LE(score(20), 0.4);
    EXPECT_GE(score(20), 0.15);
    std::vector<double> chapters;
    for (int c = 0; c < 4; ++c) {
        std::vector<BalanceBot::GateRun> runs;
        for (int g = c * 5 + 1; g <= c * 5 + 5; ++g)
            for (const auto& r : ofGate(cs, &BalanceBot::Campaign::progression, g)) runs.push_back(r);
        chapters.push_back(medianScore(runs));
        std::cout << "chapter " << c + 1 << ": median score " << chapters.back() << "\n";
    }
    for (std::size_t c = 1; c < chapters.size(); ++c)
        EXPECT_LT(chapters[c], chapters[c - 1]) << "chapter " << c + 1 << " is not harder than chapter " << c;
    EXPECT_LT(chapters.back(), 0.45);
}

// Skill and upgrades matter: standing still wins no gate (but the last, on
// a rare seed); the masher (a walk now and then, Enter and the skill keys in
// a beat) loses nearly every battle of the generals' gates from gate 8 on;
// with the hero's level and items of the sequence but every item at level 1
// the bot loses at least two battles in three from gate 9 on, and nearly all
// of the last generals' (15, 18, 20).
TEST_F(BalanceRun, StandingStillWinsNothingAndTheUpgradesCarryTheHero) {
    const auto cs = campaigns(SG_BALANCE_OTHER_SEEDS, true, false);
    expectPlayed(cs);
    if (HasFatalFailure()) return;
    for (int g = 1; g <= kLastGate; ++g) {
        // At gate 20 Lü Bu comes to the castle where such a hero waits, and
        // their duel there is a close race that he wins on a seed in fifty.
        const auto still = ofGate(cs, &BalanceBot::Campaign::still, g);
        EXPECT_LE(wins(still), g == 20 ? 1 : 0) << "standing still won gate " << g << " on " << wins(still) << " seeds";
        const auto low = ofGate(cs, &BalanceBot::Campaign::noUpgrade, g);
        const auto masher = ofGate(cs, &BalanceBot::Campaign::masher, g);
        std::cout << "gate " << g << ": at level 1 won " << wins(low) << "/" << low.size() << ", masher won "
                  << wins(masher) << "/" << masher.size() << "\n";
    }
    if (kLastGate < 20) return;
    int mashWins = 0, mashPlayed = 0;
    for (int g : kGeneralGates) {
        if (g < kMasherFrom) continue;
        const auto masher = ofGate(cs, &BalanceBot::Campaign::masher, g);
        mashWins += wins(masher);
        mashPlayed += static_cast<int>(masher.size());
    }
    EXPECT_LE(mashWins * 10, mashPlayed) << "the masher won " << mashWins << " of " << mashPlayed
                                            << " battles of the generals' gates from gate 8 on";
    int lowWins = 0, lowPlayed = 0, lastWins = 0, lastPlayed = 0;
    for (int g = 9; g <= 20; ++g) {
        const auto low = ofGate(cs, &BalanceBot::Campaign::noUpgrade, g);
        lowWins += wins(low);
        lowPlayed += static_cast<int>(low.size());
        if (g == 15 || g == 18 || g == 20) {
            lastWins += wins(low);
            lastPlayed += static_cast<int>(low.size());
        }
    }
    EXPECT_LE(lowWins * 3, lowPlayed) << "at level 1 the bot won " << lowWins << " of " << lowPlayed
                                      << " battles of gates 9 to 20";
    EXPECT_LE(lastWins * 4, lastPlayed) << "at level 1 the bot won " << lastWins << " of " << lastPlayed
                                        << " battles of gates 15, 18 and 20";
}

}  // namespace
