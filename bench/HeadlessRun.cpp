/*
 * Runs the game in-process for a given number of frames on in-memory services and reports the CPU
 * and wall time taken. Setup comes first and the clocks start only after Main::main, so starting
 * up is not counted.
 */
#include "bench/HeadlessRun.h"

#include <chrono>
#include <ctime>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Options.h"
#include "engine/render/SdlBackend.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "game/Main.h"
#include "game/util/NativeUtils.h"
#include "tests/support/GameTestKit.h"

namespace bench {

namespace {
// Process CPU time leaves out time spent sleeping, and covers all threads of the process.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

HeadlessRun runHeadless(bool returning, bool drawEveryFrame, int frames) {
    gametest::startHeadless();
    NativeUtils::fake([](const std::string&) -> std::optional<std::string> { return "bench"; }, [] {});
    engine::MemoryStore store;
    // Has to be stored before Main::main starts the game on this store.
    if (returning) store.set("curTutStep", 13);
    store.flush();
    engine::RecordingAnalytics analytics;
    engine::Options options;
    options.headless = true;
    options.fixedStep = true;
    options.frames = frames;
    auto backend = std::make_unique<engine::SdlBackend>(options);
    HeadlessRun run;
    run.frames = frames;
    {
        // The inner scope destroys the app while the store and analytics it ran with still exist.
        engine::App app(options, std::move(backend));
        Main::setServices({&store, &analytics, nullptr});
        Main::main();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuNow();
        if (drawEveryFrame) {
            // Every frame drawn, unpaced: the app's own loop would sleep to 60 Hz with a window.
            for (int i = 0; i < frames; ++i) {
                app.tick();
                app.draw();
            }
        } else {
            app.run();
        }
        run.cpuSeconds = cpuNow() - c0;
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Resets the game while the app is still alive, and after both clocks are read so the
        // cleanup is not measured.
        gametest::resetGame();
    }
    return run;
}

}  // namespace bench
