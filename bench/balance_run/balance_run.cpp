// The balance run: the bot plays the twenty gates at difficulty 1 in order,
// buying upgrades between them; then from the save it had before each gate a
// hero who stands still, the masher and the bot with every item at level 1
// play that gate, and the bot replays it at difficulty 2 (with the loadout of
// two gates later) and 3 (with the last loadout). Prints the tables.
//
// A gate lost is played again up to twice (the table shows the first battle);
// the sequence stops at a gate lost three times, or with --go-on the next
// gate is opened without its rewards (to see the whole curve while tuning).
// --bot quick plays the quick bot (no reaction time, keys together) in place
// of the remote one. --only-progression leaves out all but the sequence,
// --no-replays the difficulties 2 and 3.
// --assets DIR plays with the packs in DIR (tables being tuned) in place of
// the build's. --json FILE writes one line a run (seed, mode and figures) for
// bench/balance_run/spread.py. --trace FILE writes the sequence's battles
// there: each battle-log line and a "bot" line a second, each led by its gate.
//
//   build/release/bin/balance_run [--last N] [--seed N] [--bot remote|quick] [--go-on]
//                                 [--only-progression] [--no-replays] [--assets DIR] [--json FILE]
//                                 [--trace FILE]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/balance_run/BalanceBot.h"

namespace {

int usage() {
    std::cerr << "usage: balance_run [--last N (1-20)] [--seed N] [--bot remote|quick] [--go-on]"
                 " [--only-progression] [--no-replays] [--assets DIR] [--json FILE] [--trace FILE]\n";
    return 2;
}

void printOthers(std::ostream& out, const char* title, const std::vector<BalanceBot::GateRun>& runs) {
    if (runs.empty()) return;
    out << "\n" << title << "\n";
    for (const BalanceBot::GateRun& r : runs) {
        char line[160];
        std::snprintf(line, sizeof line, "%-4d | %-4s | %7.1f s | HP %3.0f%% | margin %s\n", r.gate,
                      r.undecided ? "none" : r.won ? "won" : "lost", r.seconds, 100 * r.hpShare(),
                      r.margin >= 0 ? (std::to_string(std::lround(100 * r.margin)) + "%").c_str() : "-");
        out << line;
    }
}

}  // namespace

int main(int argc, char** argv) {
    BalanceBot::Plan plan;
    unsigned long long seed = 1;
    std::string tracePath, jsonPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--go-on") {
            plan.goOn = true;
            continue;
        }
        if (a == "--only-progression") {
            plan.others = plan.replays = false;
            continue;
        }
        if (a == "--no-replays") {
            plan.replays = false;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string v = argv[++i];
        if (a == "--last") {
            plan.lastGate = std::atoi(v.c_str());
        } else if (a == "--seed") {
            seed = std::strtoull(v.c_str(), nullptr, 10);
        } else if (a == "--trace") {
            tracePath = v;
        } else if (a == "--assets") {
            plan.assets = v;
        } else if (a == "--json") {
            jsonPath = v;
        } else if (a == "--bot" && (v == "remote" || v == "quick")) {
            plan.style = v == "quick" ? BalanceBot::Style::Quick : BalanceBot::Style::Remote;
        } else {
            return usage();
        }
    }
    if (plan.lastGate < 1 || plan.lastGate > 20) return usage();

    std::ofstream trace;
    if (!tracePath.empty()) {
        trace.open(tracePath, std::ios::trunc);
        if (!trace) {
            std::cerr << "balance_run: cannot write the trace " << tracePath << "\n";
            return 1;
        }
        plan.trace = &trace;
    }
    plan.log = &std::cerr;
    const BalanceBot::Campaign c = BalanceBot::play(seed, plan);
    if (!c.failure.empty()) {
        std::cerr << "balance_run: " << c.failure << "\n";
        return 1;
    }
    BalanceBot::printTable(std::cout, c.progression, c.still);
    std::cout << "battles played again after a loss: " << c.retried << "\n";
    printOthers(std::cout, "masher", c.masher);
    printOthers(std::cout, "every item at level 1", c.noUpgrade);
    printOthers(std::cout, "difficulty 2, the loadout of two gates later", c.replay2);
    printOthers(std::cout, "difficulty 3, the last loadout", c.replay3);

    if (!jsonPath.empty()) {
        std::ofstream json(jsonPath, std::ios::trunc);
        const std::pair<const char*, const std::vector<BalanceBot::GateRun>*> modes[] = {
            {"progression", &c.progression}, {"still", &c.still},     {"masher", &c.masher},
            {"level1", &c.noUpgrade},        {"replay2", &c.replay2}, {"replay3", &c.replay3}};
        for (const auto& [mode, runs] : modes)
            for (const BalanceBot::GateRun& r : *runs) {
                nlohmann::json line = BalanceBot::toJson(r);
                line["seed"] = seed;
                line["mode"] = mode;
                json << line.dump() << "\n";
            }
        if (!json) {
            std::cerr << "balance_run: cannot write " << jsonPath << "\n";
            return 1;
        }
    }
    return 0;
}
