// The game's performance figures in one run, each against its goal, one line
// each: "NAME: VALUE UNIT (goal G)". Figures that need a process of their own
// (start-up, peak memory) run the game binary or this program again as a child.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/BattleRig.h"
#include "bench/Samples.h"
#include "engine/core/Backend.h"
#include "engine/render/SdlBackend.h"
#include "engine/services/AssetKind.h"
#include "engine/services/ImageDecoder.h"
#include "engine/services/Manifest.h"
#include "engine/services/SqliteStore.h"
#include "game/GameContext.h"
#include "game/scene/GameScene.h"
#include "game/util/Utils.h"
#include "tests/support/GameTestKit.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void figure(const char* name, double value, const char* unit, const char* goal) {
    std::printf("%s: %.*f %s (goal %s)\n", name, value < 10 ? 3 : 0, value, unit, goal);
    std::fflush(stdout);
}

std::string binDir() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

std::string tempDir() {
    std::string dir = (std::filesystem::temp_directory_path() / "perf_report_XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a folder under " + dir);
    return dir;
}

// A child process with its stderr (and stdout) read line by line.
struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
    rusage usage{};
    int status = 0;

    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
        }
        out = fdopen(fds[0], "r");
    }
    // The next line, or nothing at the end.
    std::optional<std::string> line() {
        char buf[4096];
        if (!std::fgets(buf, sizeof buf, out)) return std::nullopt;
        std::string s = buf;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Reads to the end and waits; true when it exited with 0.
    bool finish() {
        while (line()) {
        }
        std::fclose(out);
        out = nullptr;
        wait4(pid, &status, 0, &usage);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    double peakMb() const { return static_cast<double>(usage.ru_maxrss) * 1024 / 1e6; }
};

// Process start of the game binary, headless on the fixed step, to the title
// screen of a returning player (its start button focused and listening).
std::optional<double> startToTitle() {
    const std::string dir = tempDir();
    {
        engine::SqliteStore save(engine::SqliteStore::pathIn(dir));
        std::vector<int> gates(20, -1);
        gates[0] = 3;
        gates[1] = 0;
        save.set("gateList", gates);
        save.set("curTutStep", 13);
        save.flush();
    }
    const std::string keys = dir + "/keys";
    std::ofstream(keys) << "wait StartScene\n+1 down Back\n";
    Samples runs;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = Clock::now();
        Child game({binDir() + "/sanguo-gates", "--headless", "--fixed-step", "--frames", "3000", "--data-dir", dir,
                    "--keys", keys});
        std::optional<double> at;
        while (auto l = game.line())
            if (!at && l->find("screen StartScene") != std::string::npos) at = ms(t0, Clock::now());
        if (!game.finish() || !at) {
            std::fprintf(stderr, "perf_report: the game did not reach its title screen\n");
            std::filesystem::remove_all(dir);
            return std::nullopt;
        }
        runs.add(*at);
    }
    std::filesystem::remove_all(dir);
    return runs.median();
}

// Megabytes of decoded pixels the pictures of these manifests hold.
double pictureMb(const std::vector<engine::Manifest>& manifests) {
    std::set<std::string> seen;
    double bytes = 0;
    for (const engine::Manifest& m : manifests)
        for (const auto& e : m.entries()) {
            if (!engine::isImage(e.kind) || !seen.insert(e.name).second) continue;
            std::ifstream in(gametest::kAssets + "/" + engine::Manifest::pathOf(e.address), std::ios::binary);
            std::string head(64, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            if (const auto size = engine::ImageDecoder::headerSize(head)) bytes += 4.0 * size->first * size->second;
        }
    return bytes / 1e6;
}

// The pages of the program and its libraries now in memory.
double fileBackedMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssFile:", 0) == 0) return std::atof(line.c_str() + 8) * 1024 / 1e6;
    return 0;
}

// The child's side of battleChild(): a gate headless in the software
// renderer, as the game runs it; prints its start and ends the battle.
int battleChildMain(int gate, bool whole) {
    engine::Options options;
    options.headless = true;
    options.fixedStep = true;
    auto backend = std::make_unique<engine::SdlBackend>(options);
    BattleRig rig(gate, std::move(backend), options);
    if (!rig.scene()) return 1;
    // The first frame drawn, as a window would.
    const auto t0 = Clock::now();
    rig.driver().app().draw();
    std::printf("start %.3f\n", rig.startMs() + ms(t0, Clock::now()));
    if (whole) {
        std::printf("frames %ld\n", rig.playToEnd(5 * 60 * 60));
    } else {
        // What a battle cannot do without: its pictures and the common pack's, and the program's pages.
        const double pictures = pictureMb(
            {engine::Manifest::fromPack(Utils::assetList(), "common"), rig.context().collectBattleManifest(gate)});
        std::printf("held %.1f %.1f\n", pictures, fileBackedMb());
    }
    std::fflush(stdout);
    return 0;
}

struct BattleRun {
    double startMs = 0;
    double peakMb = 0;
    double picturesMb = 0;  // decoded pixels of the pictures a battle holds
    double programMb = 0;   // resident pages of the program and its libraries
};

std::optional<BattleRun> battleChild(int gate, bool whole) {
    Child child({binDir() + "/perf_report", "--battle", std::to_string(gate), whole ? "whole" : "start"});
    BattleRun run;
    bool started = false;
    while (auto l = child.line())
        if (l->rfind("start ", 0) == 0) {
            run.startMs = std::atof(l->c_str() + 6);
            started = true;
        } else if (l->rfind("held ", 0) == 0) {
            std::sscanf(l->c_str() + 5, "%lf %lf", &run.picturesMb, &run.programMb);
        }
    if (!child.finish() || !started) return std::nullopt;
    run.peakMb = child.peakMb();
    return run;
}

struct Busiest {
    int gate = 0;
    long frame = -1;
    std::size_t units = 0;
};

// The frame of all the gates, played by the scripted hero, with the most units alive.
Busiest findBusiest() {
    Busiest best;
    engine::Options options;
    options.headless = true;
    for (int gate = 1; gate <= 20; ++gate) {
        BattleRig rig(gate, std::make_unique<engine::NullBackend>(), options);
        if (!rig.scene()) continue;
        rig.playToEnd(5 * 60 * 60, [&](long f) {
            rig.driver().step();
            const std::size_t n = rig.scene()->ObjectArr.size();
            if (n > best.units) best = {gate, f, n};
        });
    }
    return best;
}

// Update plus draw submission of the frames around the busiest, over replays.
Samples busiestFrames(const Busiest& b) {
    Samples times;
    engine::Options options;
    options.headless = true;
    for (int replay = 0; replay < 10; ++replay) {
        BattleRig rig(b.gate, std::make_unique<engine::NullBackend>(), options);
        if (!rig.scene()) break;
        rig.playToEnd(b.frame + 30, [&](long f) {
            const auto t0 = Clock::now();
            rig.driver().step();
            rig.driver().app().draw();
            if (f >= b.frame - 30) times.add(ms(t0, Clock::now()));
        });
    }
    return times;
}

// Logic only (the frame's update, nothing drawn) of 1000 fighting units.
Samples thousandUnits() {
    engine::Options options;
    options.headless = true;
    BattleRig rig(1, std::make_unique<engine::NullBackend>(), options);
    Samples times;
    if (!rig.scene()) return times;
    rig.addFighters(1000);
    rig.driver().step(120);
    for (int i = 0; i < 600; ++i) {
        const auto t0 = Clock::now();
        rig.driver().step();
        times.add(ms(t0, Clock::now()));
    }
    return times;
}

std::optional<double> drawRatio() {
    Child bench({binDir() + "/render_bench"});
    std::optional<double> ratio;
    while (auto l = bench.line())
        if (l->rfind("draw ratio: ", 0) == 0) ratio = std::atof(l->c_str() + 12);
    if (!bench.finish()) return std::nullopt;
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--battle") return battleChildMain(std::atoi(argv[2]), std::string(argv[3]) == "whole");
    if (!gametest::havePacks()) {
        std::fprintf(stderr, "perf_report: no generated packs in %s\n", gametest::kAssets.c_str());
        return 1;
    }
    bool ok = true;
    auto fail = [&ok](const char* what) {
        std::fprintf(stderr, "perf_report: %s could not be measured\n", what);
        ok = false;
    };

    if (auto t = startToTitle()) figure("start to title", *t, "ms", "250"); else fail("start to title");

    Samples starts;
    std::optional<double> peak;
    BattleRun held;
    for (int i = 0; i < 5; ++i)
        if (auto run = battleChild(1, i == 0)) {
            starts.add(run->startMs);
            if (i == 0) peak = run->peakMb;
            if (i == 1) held = *run;
        }
    if (starts.size()) figure("start to battle", starts.median(), "ms", "150"); else fail("start to battle");
    if (peak) {
        figure("peak memory of a whole battle", *peak, "MB", "under 120");
        std::printf("held through a battle: pictures %.0f MB (gate 1's and the common pack's, decoded), "
                    "program and libraries %.0f MB\n",
                    held.picturesMb, held.programMb);
    } else {
        fail("peak memory");
    }

    const Busiest busiest = findBusiest();
    const Samples frames = busiestFrames(busiest);
    if (frames.size()) {
        std::printf("busiest battle frame: gate %d, frame %ld, %zu units alive\n", busiest.gate, busiest.frame,
                    busiest.units);
        figure("busiest battle frame median", frames.median(), "ms", "0.5");
        figure("busiest battle frame p99", frames.p99(), "ms", "1");
    } else {
        fail("busiest battle frame");
    }

    const Samples units = thousandUnits();
    if (units.size()) figure("1000 units logic per frame", units.median(), "ms", "under 2"); else fail("1000 units");

    if (auto r = drawRatio()) figure("draw ratio", *r, "", "1.2 or less"); else fail("draw ratio");
    return ok ? 0 : 1;
}
