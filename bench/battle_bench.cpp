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

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Script.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/UtilsExtension.h"
#include "game/GameContext.h"
#include "game/ScreenRegistry.h"
#include "game/battle/Hero.h"
#include "game/battle/Soldier.h"
#include "game/scene/GameScene.h"
#include "game/vo/TollgateVo.h"
#include "tests/support/GameTestKit.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;
}

// A game over the generated packs, brought into a gate's battle.
struct Battle {
    engine::NullBackend* backend = nullptr;
    std::unique_ptr<engine::Driver> driver;
    engine::MemoryStore store;
    engine::RecordingAnalytics analytics;
    std::unique_ptr<engine::UtilsExtension> native;
    std::unique_ptr<GameContext> ctx;
    GameScene* scene = nullptr;
    std::string dataDir;

    explicit Battle(int gate) {
        gametest::startHeadless();
        auto b = std::make_unique<engine::NullBackend>();
        backend = b.get();
        driver = std::make_unique<engine::Driver>(std::move(b));
        auto& director = driver->root().add<engine::Director>();
        dataDir = (std::filesystem::temp_directory_path() / ("battle_bench_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dataDir);
        native = std::make_unique<engine::UtilsExtension>(dataDir);
        engine::Scope scope;
        auto menu = gametest::loadPack(*driver, scope, "menu");
        auto common = gametest::loadPack(*driver, scope, "common");
        ctx = std::make_unique<GameContext>(menu, common, &director,
                                            GameContext::Services{&store, &analytics, native.get()});
        ScreenRegistry::registerScreens(*ctx);
        ctx->enterBattleScene(gate);
        for (int i = 0; i < 3000 && !scene; ++i) {
            driver->step();
            if (engine::Entity* top = director.topScene()) scene = top->get<GameScene>();
        }
        for (int i = 0; i < 600 && scene && scene->paused; ++i) driver->step();
    }
    ~Battle() {
        driver->root().get<engine::Director>()->unwindToScene(std::make_unique<engine::Entity>("blank"));
        engine::collectGarbage();
        ctx.reset();
        gametest::resetGame();
        driver.reset();
        std::filesystem::remove_all(dataDir);
    }
};

void fightingUnits(int n) {
    Battle b(1);
    if (!b.scene) {
        std::fprintf(stderr, "battle_bench: gate 1 did not start\n");
        return;
    }
    GameScene& s = *b.scene;
    s.logicScript->stopAll();
    engine::Random place(7);
    for (int i = 0; i < n; ++i) {
        const bool mine = i % 2 == 0;
        auto vo = b.ctx->getObjectData("soldier", mine ? "s001" : "s004", 1);
        auto u = std::make_unique<Soldier>(*s.lib, *vo);
        u->camp = mine ? 1 : -1;
        // They fight for the whole run.
        u->maxHP = 1e12;
        u->HP.set(1e12);
        u->targetPosX = mine ? s.mapWidth : 0;
        u->setXY(600 + place.next() * 1400, s.mapVo->lineWay + place.next() * 60);
        s.AddObject(std::move(u));
    }
    b.driver->step(120);
    std::vector<double> frames;
    long draws = 0;
    const int kFrames = 600;
    for (int i = 0; i < kFrames; ++i) {
        const auto t0 = Clock::now();
        b.driver->step();
        frames.push_back(ms(t0, Clock::now()));
        draws += b.backend->lastDraws;
    }
    std::printf("battle frame N=%d: median %.3f ms, p99 %.3f ms, %ld draws\n", n, percentile(frames, 0.5),
                percentile(frames, 0.99), draws / kFrames);
}

void wholeGate(int gate) {
    Battle b(gate);
    if (!b.scene) {
        std::fprintf(stderr, "battle_bench: gate %d did not start\n", gate);
        return;
    }
    GameScene& s = *b.scene;
    long frames = 0;
    std::vector<double> times;
    const auto t0 = Clock::now();
    // The scripted hero walks right in short steps for 5 s, then stands and
    // fights what comes, for at most 5 minutes.
    while (!s.outcome.showResultDialogLock && frames < 5 * 60 * 60) {
        if (frames < 300 && frames % 90 == 0) b.driver->press("Right");
        if (frames < 340 && frames % 90 == 40) b.driver->release("Right");
        const auto f0 = Clock::now();
        b.driver->step();
        times.push_back(ms(f0, Clock::now()));
        ++frames;
    }
    const double seconds = ms(t0, Clock::now()) / 1000;
    if (getenv("BATTLE_BENCH_LOG"))
        for (const std::string& l : s.log().lines()) std::fprintf(stderr, "%s\n", l.c_str());
    std::printf("gate %d: %ld frames, median %.3f ms, p99 %.3f ms, ended %s\n", gate, frames, percentile(times, 0.5),
                percentile(times, 0.99), s.log().lines().empty() ? "?" : s.log().lines().back().c_str());
    std::printf("gate %d: %.0f frames/s, peak %.0f MB\n", gate, static_cast<double>(frames) / seconds, peakMb());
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
    return 0;
}
