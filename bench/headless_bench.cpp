// Frames per second of a headless fixed-step run of the whole game over the
// generated packs: the first run's opening and a returning player's title
// screen, each with every frame drawn (as a window would) and with only the
// screenshotted frames drawn (as --headless does).
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Options.h"
#include "engine/render/SdlBackend.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "game/Main.h"
#include "game/util/NativeUtils.h"
#include "tests/support/GameTestKit.h"

namespace {

// Drawing every frame is slow: a shorter run gives the same rate.
constexpr int kFrames = 3600, kDrawnFrames = 600;

double framesPerSecond(bool returning, bool drawEveryFrame) {
    const int frames = drawEveryFrame ? kDrawnFrames : kFrames;
    gametest::startHeadless();
    NativeUtils::fake([](const std::string&) -> std::optional<std::string> { return "bench"; }, [] {});
    engine::MemoryStore store;
    if (returning) store.set("curTutStep", 13);
    store.flush();
    engine::RecordingAnalytics analytics;
    engine::Options options;
    options.headless = true;
    options.fixedStep = true;
    options.frames = frames;
    auto backend = std::make_unique<engine::SdlBackend>(options);
    options.headless = !drawEveryFrame;
    double fps = 0;
    {
        engine::App app(options, std::move(backend));
        Main::setServices({&store, &analytics, nullptr});
        Main::main();
        const auto t0 = std::chrono::steady_clock::now();
        app.run();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        fps = frames / s;
        gametest::resetGame();
    }
    return fps;
}

}  // namespace

int main() {
    if (!gametest::havePacks()) {
        std::fprintf(stderr, "no generated packs in %s\n", gametest::kAssets.c_str());
        return 1;
    }
    std::printf("headless, fixed step: %d frames drawn each, %d frames drawn only for screenshots\n", kDrawnFrames,
                kFrames);
    for (const bool returning : {false, true}) {
        const double all = framesPerSecond(returning, true);
        const double shots = framesPerSecond(returning, false);
        std::printf("%-22s every frame drawn: %8.0f frames/s   only screenshots drawn: %8.0f frames/s   (x%.0f)\n",
                    returning ? "title screen:" : "first run's opening:", all, shots, shots / all);
    }
    return 0;
}
