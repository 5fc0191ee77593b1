// The scene graph under battle load: updates of N sprite entities each with
// a looping action, the same with a tenth of them disposed and replaced every
// frame, disposal of many siblings, timers firing among many pending ones,
// and a million short-lived connections on one owner (memory kept after).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Clock.h"
#include "engine/core/Entity.h"
#include "engine/core/Scope.h"
#include "engine/core/Script.h"
#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"
#include "engine/core/Timers.h"

namespace {

constexpr double kFrame = 1.0 / 60;

engine::Entity& addUnit(engine::Entity& layer, int i) {
    engine::Entity& e = layer.addChild("unit");
    e.add<engine::Sprite>().setXY(i % 960, i % 540);
    e.add<engine::Script>().run(engine::repeat(
        engine::sequence(engine::moveBy({}, 20, 0, 0.5), engine::moveBy({}, -20, 0, 0.5))));
    return e;
}

// A stage with N units, warmed up so every component has started.
struct World {
    explicit World(int n) {
        root.makeRoot();
        layer = &root.addChild("world");
        for (int i = 0; i < n; ++i) units.push_back(&addUnit(*layer, i));
        root.update(kFrame);
        engine::collectGarbage();
    }
    engine::Entity root;
    engine::Entity* layer = nullptr;
    std::vector<engine::Entity*> units;
};

void UpdateLoopingSprites(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.root.update(kFrame);
        engine::collectGarbage();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UpdateLoopingSprites)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Every frame a tenth of the units goes and as many new ones come.
void UpdateWithTenPercentChurn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w(n);
    int frame = 0;
    for (auto _ : state) {
        for (int i = frame % 10; i < n; i += 10) {
            w.units[static_cast<std::size_t>(i)]->dispose();
            w.units[static_cast<std::size_t>(i)] = &addUnit(*w.layer, i);
        }
        ++frame;
        w.root.update(kFrame);
        engine::collectGarbage();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(UpdateWithTenPercentChurn)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Disposing every child of a layer, one by one, outside a pass.
void DisposeAllSiblings(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World w(n);
        state.ResumeTiming();
        for (engine::Entity* e : w.units) e->dispose();
        engine::collectGarbage();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(DisposeAllSiblings)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// One frame's timers: one due among N pending (floating numbers' 5 s timers).
void FireOneOfManyTimers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::SimClock clock(0);
    engine::Timers timers(clock);
    engine::Scope owner;
    int fired = 0;
    for (int i = 0; i < n; ++i) timers.after(owner, 5000 + i, [&fired] { ++fired; });
    for (auto _ : state) {
        timers.after(owner, 0, [&fired] { ++fired; });
        clock.advance(0.001);
        timers.fire();
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(FireOneOfManyTimers)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// 10^6 units' signals connected to one scene scope, each unit gone at once.
void MillionShortLivedConnections(benchmark::State& state) {
    for (auto _ : state) {
        const long before = residentKiB();
        engine::Scope scene;
        int calls = 0;
        for (int i = 0; i < 1000000; ++i) {
            engine::Signal<> died;
            died.connect(scene, [&calls] { ++calls; });
            died.emit();
        }
        benchmark::DoNotOptimize(calls);
        state.counters["cleanups_held"] = static_cast<double>(scene.size());
        state.counters["rss_growth_MiB"] = static_cast<double>(residentKiB() - before) / 1024.0;
    }
}
BENCHMARK(MillionShortLivedConnections)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
