// The balance run: the bot plays the twenty gates at difficulty 1 in order,
// buying upgrades between them, then a bot that stands still plays each gate
// from the same save; prints the table. The sequence stops at the first gate
// the bot loses; with --go-on the next gate is opened without its rewards
// (to see the whole curve while tuning). --trace FILE writes the bot's
// battles there: each battle-log line and a "bot" line a second, each line
// led by its gate's number.
//
//   build/release/bin/balance_run [--last N] [--seed N] [--go-on] [--trace FILE]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/balance_run/BalanceBot.h"

namespace {

using gametest::GameHarness;


int usage() {
    std::cerr << "usage: balance_run [--last N (1-20)] [--seed N] [--go-on] [--trace FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int last = 20;
    unsigned long long seed = 1;
    bool goOn = false;
    std::string tracePath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--go-on") {
            goOn = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        if (a == "--last") {
            last = std::atoi(argv[++i]);
        } else if (a == "--seed") {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--trace") {
            tracePath = argv[++i];
        } else {
            return usage();
        }
    }
    if (last < 1 || last > 20) return usage();

    std::ofstream trace;
    if (!tracePath.empty()) {
        trace.open(tracePath, std::ios::trunc);
        if (!trace) {
            std::cerr << "balance_run: cannot write the trace " << tracePath << "\n";
            return 1;
        }
    }
    std::vector<BalanceBot::GateRun> runs, still;
    std::vector<std::map<std::string, nlohmann::json>> starts;
    {
        GameHarness game(GameHarness::Setup().withSeed(seed).withSave(BalanceBot::newPlayer()));
        BalanceBot bot(game);
        if (trace.is_open()) bot.setTrace(&trace);
        if (!bot.reachHome()) {
            std::cerr << "balance_run: the game did not reach its home screen\n";
            return 1;
        }
        for (int g = 1; g <= last; ++g) {
            std::string bought;
            for (const std::string& b : bot.shop()) bought += (bought.empty() ? "" : ", ") + b;
            std::cerr << "gate " << g << ": bought " << (bought.empty() ? "nothing" : bought) << "\n";
            starts.push_back(bot.savedKeys());
            runs.push_back(bot.playGate(g, BalanceBot::Style::Active));
            if (!bot.failure().empty()) {
                std::cerr << "balance_run: gate " << g << ": " << bot.failure() << "\n";
                return 1;
            }
            if (runs.back().won) continue;
            if (!goOn) break;
            bot.openNext(g);
        }
    }
    for (int g = 1; g <= static_cast<int>(starts.size()); ++g) {
        GameHarness game(GameHarness::Setup().withSeed(seed).withSave(starts[static_cast<std::size_t>(g - 1)]));
        BalanceBot bot(game);
        if (!bot.reachHome()) return 1;
        still.push_back(bot.playGate(g, BalanceBot::Style::StandStill));
        if (!bot.failure().empty()) {
            std::cerr << "balance_run: standing still in gate " << g << ": " << bot.failure() << "\n";
            return 1;
        }
    }
    BalanceBot::printTable(std::cout, runs, still);
    return 0;
}
