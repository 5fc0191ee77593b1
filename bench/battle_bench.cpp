// The battle's frame cost on the generated battle pack with the null renderer
// on the fixed step: N fighting units (update plus draw submission, median and
// 99th percentile, draw calls per frame), then whole gates played by a
// scripted hero (frames per second and peak memory).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BattleRig.h"
#include "bench/Samples.h"
#include "engine/core/Backend.h"
#include "engine/core/Script.h"
#include "game/GameContext.h"
#include "game/scene/GameScene.h"
#include "tests/support/GameTestKit.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;
}

void fightingUnits(int n) {
    auto nullBackend = std::make_unique<engine::NullBackend>();
    engine::NullBackend* backend = nullBackend.get();
    BattleRig b(1, std::move(nullBackend));
    if (!b.scene()) {
        std::fprintf(stderr, "battle_bench: gate 1 did not start\n");
        return;
    }
    b.addFighters(n);
    b.driver().step(120);
    Samples frames;
    long draws = 0;
    const int kFrames = 600;
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = Clock::now();
        b.driver().step();
        frames.add(ms(t0, Clock::now()));
        draws += backend->lastDraws;
    }
    std::printf("battle frame N=%d: median %.3f ms, p99 %.3f ms, %ld draws\n", n, frames.median(),
                frames.p99(), draws / kFrames);
}

// With `skills`, the hero carries e004 and e006 and presses Up, Down and Enter
// (skill 1, skill 2, the ultimate) every 2 s; the gate's general casts its own.
void wholeGate(int gate, bool skills = false) {
    std::map<std::string, nlohmann::json> stored;
    if (skills) {
        stored = {{"skill1ID", "e004"}, {"skill2ID", "e006"}, {"curTutStep", 13},
                  {"gateList", {3, 3, 3, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}};
    }
    BattleRig b(gate, std::make_unique<engine::NullBackend>(), {}, stored);
    if (!b.scene()) {
        std::fprintf(stderr, "battle_bench: gate %d did not start\n", gate);
        return;
    }
    GameScene& s = *b.scene();
    Samples times;
    const auto t0 = Clock::now();
    // For at most 5 minutes.
    const long frames = b.playToEnd(5 * 60 * 60, [&](long f) {
        if (skills && f % 120 == 60) b.driver().press(f % 360 == 60 ? "Up" : f % 360 == 180 ? "Down" : "Enter");
        if (skills && f % 120 == 64) b.driver().release(f % 360 == 64 ? "Up" : f % 360 == 184 ? "Down" : "Enter");
        const auto f0 = Clock::now();
        b.driver().step();
        times.add(ms(f0, Clock::now()));
    });
    const double seconds = ms(t0, Clock::now()) / 1000;
    if (getenv("BATTLE_BENCH_LOG"))
        for (const std::string& l : s.log().lines()) std::fprintf(stderr, "%s\n", l.c_str());
    const char* what = skills ? " with skills" : "";
    std::printf("gate %d%s: %ld frames, median %.3f ms, p99 %.3f ms, ended %s\n", gate, what, frames, times.median(),
                times.p99(), s.log().lines().empty() ? "?" : s.log().lines().back().c_str());
    std::printf("gate %d%s: %.0f frames/s, peak %.0f MB\n", gate, what, static_cast<double>(frames) / seconds, peakMb());
}

}  // namespace

int main() {
    if (!gametest::havePacks()) {
        std::fprintf(stderr, "battle_bench: no generated packs in %s\n", gametest::kAssets.c_str());
        return 1;
    }
    for (int n : {50, 200, 500, 1000}) fightingUnits(n);
    wholeGate(1);
    wholeGate(13);
    wholeGate(1, true);
    return 0;
}
