// Frames per CPU second of a headless fixed-step run of the whole game over
// the generated packs: the first run's opening and a returning player's title
// screen, each with every frame drawn in the software renderer (as a window
// would draw it) and with frames only updated (as --headless runs). Nothing
// is paced, so the figures are the game's cost, not the 60 Hz clock's.
#include <cstdio>

#include "bench/HeadlessRun.h"
#include "tests/support/GameTestKit.h"

namespace {
// Drawing every frame is slow: a shorter run gives the same rate.
constexpr int kFrames = 3600, kDrawnFrames = 600;
}  // namespace

int main() {
    if (!gametest::havePacks()) {
        std::fprintf(stderr, "no generated packs in %s\n", gametest::kAssets.c_str());
        return 1;
    }
    std::printf("headless, fixed step, unpaced: %d frames drawn each, %d frames only updated\n", kDrawnFrames,
                kFrames);
    for (const bool returning : {false, true}) {
        const bench::HeadlessRun all = bench::runHeadless(returning, true, kDrawnFrames);
        const bench::HeadlessRun upd = bench::runHeadless(returning, false, kFrames);
        std::printf("%-22s every frame drawn: %7.0f frames per CPU second (%.1f s CPU, %.1f s wall)   "
                    "only updated: %7.0f frames per CPU second\n",
                    returning ? "title screen:" : "first run's opening:", all.perCpuSecond(), all.cpuSeconds,
                    all.wallSeconds, upd.perCpuSecond());
    }
    return 0;
}
