// The game's performance figures in one run, each against its goal, one line
// each: "NAME: VALUE UNIT (goal G)". What a player waits for and the memory
// the game holds are measured on the game binary itself, in real time where a
// player waits; the drawing figures on SDL's OpenGL renderer, in a window of
// a display (an Xvfb started for the purpose when there is none).
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BattleRig.h"
#include "bench/HeadlessRun.h"
#include "bench/Samples.h"
#include "bench/balance_run/BalanceBot.h"
#include "engine/core/Backend.h"
#include "engine/core/Sprite.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlGraphics.h"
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
using Save = std::map<std::string, nlohmann::json>;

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

// The line `--peak-of` ends with: the resident peak of the program it ran.
constexpr const char* kPeakLine = "perf_report: peak resident kB ";

// A child process with its stderr (and stdout) read line by line, in a
// process group of its own (so whatever it starts goes with it).
struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
    rusage usage{};
    int status = 0;
    long reportedPeakKb = -1;  // told by a `--peak-of` child

    // `search`: look the program up on PATH.
    explicit Child(const std::vector<std::string>& args, bool search = false) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = search ? posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ)
                              : posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
        }
        out = fdopen(fds[0], "r");
    }
    ~Child() {
        if (out) {
            kill(-pid, SIGKILL);
            finish();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // The next line, or nothing at the end.
    std::optional<std::string> line() {
        char buf[4096];
        if (!std::fgets(buf, sizeof buf, out)) return std::nullopt;
        std::string s = buf;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        if (s.rfind(kPeakLine, 0) == 0) reportedPeakKb = std::atol(s.c_str() + std::strlen(kPeakLine));
        return s;
    }
    // Asks the child to end as a window's close would.
    void stop() const { kill(pid, SIGTERM); }
    // Reads to the end and waits; true when it exited with 0.
    bool finish() {
        while (line()) {
        }
        std::fclose(out);
        out = nullptr;
        wait4(pid, &status, 0, &usage);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The largest resident size: as the `--peak-of` child told it, else this
    // process's own (which counts the pages of the process that started it).
    double peakMb() const {
        return static_cast<double>(reportedPeakKb >= 0 ? reportedPeakKb : usage.ru_maxrss) * 1024 / 1e6;
    }
    double cpuSeconds() const {
        auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        return s(usage.ru_utime) + s(usage.ru_stime);
    }
};

// A data folder holding a prepared save.
struct DataDir {
    std::string path = tempDir();
    explicit DataDir(const Save& keys) {
        engine::SqliteStore save(engine::SqliteStore::pathIn(path));
        for (const auto& [key, value] : keys) save.set(key, value);
        save.flush();
    }
    ~DataDir() { std::filesystem::remove_all(path); }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = path + "/" + name;
        std::ofstream(file) << text;
        return file;
    }
};

Save returningPlayer() {
    std::vector<int> gates(20, -1);
    gates[0] = 3;
    gates[1] = 0;
    return {{"gateList", gates}, {"curTutStep", 13}};
}

// The title, home's battle button, the map's newest gate and its Start, as
// a player's remote presses them.
const char* const kIntoNewestGate =
    "wait StartScene\n+5 down Enter\n+2 up Enter\n"
    "wait HomeScene\n+20 down Enter\n+2 up Enter\n"
    "wait MapSceneTV\n+40 down Enter\n+2 up Enter\n+20 down Enter\n+2 up Enter\n"
    "wait GameScene\n";

// The game binary, headless, with a prepared save and keys.
std::vector<std::string> gameArgs(const DataDir& dir, const std::string& keys, bool fixedStep, long frames) {
    std::vector<std::string> args{binDir() + "/sanguo-gates", "--headless", "--data-dir", dir.path,
                                  "--keys", keys, "--frames", std::to_string(frames)};
    if (fixedStep) args.push_back("--fixed-step");
    return args;
}

// Process start of the game binary, headless in real time, to the title
// screen of a returning player (its start button focused and listening).
std::optional<double> startToTitle() {
    DataDir dir(returningPlayer());
    const std::string keys = dir.write("keys", "wait StartScene\n");
    Samples runs;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = Clock::now();
        Child game(gameArgs(dir, keys, false, 3000));
        std::optional<double> at;
        while (auto l = game.line())
            if (l->find("screen StartScene") != std::string::npos) {
                at = ms(t0, Clock::now());
                game.stop();
                break;
            }
        game.finish();
        if (!at) {
            std::fprintf(stderr, "perf_report: the game did not reach its title screen\n");
            return std::nullopt;
        }
        runs.add(*at);
    }
    return runs.median();
}

// The map's Start to the battle's first frame, in real time: from the loading
// screen, which the press shows on its own frame, to the battle shown, whose
// first frame is the same turn of the loop.
std::optional<double> startToBattle(const Save& save) {
    DataDir dir(save);
    const std::string keys = dir.write("keys", kIntoNewestGate);
    Samples runs;
    for (int i = 0; i < 5; ++i) {
        Child game(gameArgs(dir, keys, false, 3000));
        std::optional<Clock::time_point> pressed;
        std::optional<double> at;
        while (auto l = game.line()) {
            if (l->find("screen LoadingScene") != std::string::npos) pressed = Clock::now();
            if (pressed && l->find("screen GameScene") != std::string::npos) {
                at = ms(*pressed, Clock::now());
                game.stop();
                break;
            }
        }
        game.finish();
        if (!at) return std::nullopt;
        runs.add(*at);
    }
    return runs.median();
}

// The game binary through the map into the newest gate and the whole battle,
// played as the recorded replay plays (walk, stand and strike, the ultimate
// on Enter; Enter on the result dialog leads home). Fixed step: the memory is
// the same and the battle takes seconds, not minutes. A battle these keys do
// not decide (the hero walks on past the enemy castle while the lane's
// soldiers, spawned behind him, stand at the fallen castle of his own and
// pile up) is left through the pause window's home button once it has run
// twice as long as the balance bot's battle of that gate, and 10 s more: a
// player would have turned back by then.
struct GateMemory {
    int gate = 0;
    std::string loadout;
    double peakMb = 0;
    bool ended = false;  // the battle reached its result (else it was left through the pause window)
};

// Frames of the keys' cycle below.
constexpr long kCycleFrames = 132;

std::optional<GateMemory> battleMemory(int gate, const Save& save, const std::string& loadout, double botSeconds) {
    DataDir dir(save);
    std::string script = kIntoNewestGate;
    // The banner and a story's lines come before the bot's battle clock starts.
    const long frames = static_cast<long>(botSeconds * 60 * 2) + 600;
    for (long f = 0; f < frames; f += kCycleFrames) script += "+30 down Right\n+40 up Right\n+60 down Enter\n+2 up Enter\n";
    // Undecided by then: Back opens the pause window, its third button leads home.
    script += "+30 down Back\n+2 up Back\n+30 down Down\n+2 up Down\n+10 down Down\n+2 up Down\n+10 down Enter\n+2 up Enter\n";
    const std::string keys = dir.write("keys", script);
    std::vector<std::string> args = gameArgs(dir, keys, true, 70000);
    args.insert(args.begin(), {binDir() + "/perf_report", "--peak-of"});
    Child game(args);
    bool inBattle = false;
    GateMemory m{gate, loadout, 0, false};
    while (auto l = game.line()) {
        if (l->find("screen GameScene") != std::string::npos) inBattle = true;
        if (inBattle && l->find("screen HomeScene") != std::string::npos) {
            game.stop();
            break;
        }
    }
    game.finish();
    if (!inBattle) return std::nullopt;
    m.peakMb = game.peakMb();
    std::ifstream log(dir.path + "/battle.log");
    for (std::string line; std::getline(log, line);)
        if (line.find("\"event\":\"end\"") != std::string::npos) m.ended = true;
    return m;
}

// The saves a player has at the start of each gate: the balance bot's, who
// plays the twenty in order and spends between them.
struct Loadouts {
    std::vector<Save> saves;
    std::vector<std::string> names;
    std::vector<double> seconds;  // the bot's battle
};

Loadouts botLoadouts() {
    Loadouts out;
    gametest::GameHarness game(gametest::GameHarness::Setup().withSeed(1).withSave(BalanceBot::newPlayer()));
    BalanceBot bot(game);
    if (!bot.reachHome()) return out;
    for (int g = 1; g <= 20; ++g) {
        bot.shop();
        out.saves.push_back(bot.savedKeys());
        const BalanceBot::GateRun run = bot.playGate(g, BalanceBot::Style::Remote);
        out.names.push_back(run.loadout);
        out.seconds.push_back(run.seconds);
        if (!bot.failure().empty()) break;
        if (!run.won) bot.openNext(g);
    }
    return out;
}

// `perf_report --peak-of PROGRAM ARGS...`: runs the program and ends with
// the line kPeakLine and its resident peak. A process started straight from
// this one would count this one's pages in its peak (the kernel keeps the
// peak of the memory a process had before it took up the program); started
// from this small process, the peak is the program's own.
volatile pid_t runningChild = -1;

int peakOfMain(char** args) {
    struct sigaction pass {};
    pass.sa_handler = [](int sig) {
        if (runningChild > 0) kill(runningChild, sig);
    };
    sigaction(SIGTERM, &pass, nullptr);
    sigaction(SIGINT, &pass, nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], nullptr, nullptr, args, environ);
    if (rc != 0) {
        std::fprintf(stderr, "perf_report: cannot start %s: %s\n", args[0], std::strerror(rc));
        return 127;
    }
    runningChild = pid;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    std::printf("%s%ld\n", kPeakLine, usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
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

// --- Drawing on OpenGL (the child's side, in a window of a display) ---

// The battle tree drawn as the game draws it against the same geometry
// calls sent from a bare loop; both timed from the frame's start to the last
// call queued, the frame then presented untimed.
struct Submission {
    double engineMs = 0, bareMs = 0;
    long calls = 0, quads = 0;
    // The engine with every tree walked (nothing kept), and with the game
    // stepped a frame between draws (what was kept of the changed subtrees
    // drawn again), and the share of that frame's quads sent from kept drawing.
    double walkedMs = 0, steppedMs = 0, steppedKept = 0;
};

Submission submission(engine::Driver& driver, int repeats) {
    auto& backend = static_cast<engine::SdlBackend&>(driver.app().backend());
    std::vector<engine::SdlGraphics::SentCall> sent;
    {
        auto& g = static_cast<engine::SdlGraphics&>(backend.beginFrame());
        g.recordInto(&sent);
        engine::Sprite::render(driver.root(), g);
        g.flush();
        g.recordInto(nullptr);
        backend.endFrame();
    }
    Submission s;
    s.calls = backend.lastGeometryCalls();
    s.quads = backend.lastQuads();
    SDL_Renderer* r = backend.renderer();
    Samples engineTimes, bareTimes;
    for (int i = 0; i < repeats; ++i) {
        {
            auto& g = static_cast<engine::SdlGraphics&>(backend.beginFrame());
            const auto t0 = Clock::now();
            engine::Sprite::render(driver.root(), g);
            g.flush();
            engineTimes.add(ms(t0, Clock::now()));
            backend.endFrame();
        }
        {
            auto& g = static_cast<engine::SdlGraphics&>(backend.beginFrame());
            const std::vector<int>& indices = g.quadIndices();
            const auto t0 = Clock::now();
            for (const auto& c : sent) {
                SDL_RenderSetClipRect(r, c.clipped ? &c.clip : nullptr);
                SDL_SetTextureBlendMode(c.tex, c.blend);
                SDL_RenderGeometry(r, c.tex, c.verts.data(), static_cast<int>(c.verts.size()), indices.data(),
                                   static_cast<int>(c.verts.size() / 4 * 6));
            }
            bareTimes.add(ms(t0, Clock::now()));
            backend.endFrame();
        }
    }
    s.engineMs = engineTimes.median();
    s.bareMs = bareTimes.median();
    auto engineOnly = [&](bool keep, bool step) {
        Samples times;
        long quads = 0, kept = 0;
        for (int i = 0; i < repeats; ++i) {
            if (step) driver.step();
            auto& g = static_cast<engine::SdlGraphics&>(backend.beginFrame());
            g.keepDrawing(keep);
            const auto t0 = Clock::now();
            engine::Sprite::render(driver.root(), g);
            g.flush();
            times.add(ms(t0, Clock::now()));
            quads += g.quads();
            kept += g.resentQuads();
            backend.endFrame();
            g.keepDrawing(true);
        }
        return std::pair{times.median(), quads > 0 ? static_cast<double>(kept) / static_cast<double>(quads) : 0.0};
    };
    s.walkedMs = engineOnly(false, false).first;
    const auto stepped = engineOnly(true, true);
    s.steppedMs = stepped.first;
    s.steppedKept = stepped.second;
    return s;
}

void printSubmission(const char* what, const Submission& s) {
    std::printf("gl %s %.4f %.4f %ld %ld %.4f %.4f %.3f\n", what, s.engineMs, s.bareMs, s.calls, s.quads, s.walkedMs,
                s.steppedMs, s.steppedKept);
}

std::unique_ptr<engine::Backend> openGlWindow(std::string& skip) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    engine::Options windowed;
    auto backend = std::make_unique<engine::SdlBackend>(windowed);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(backend->renderer(), &info) != 0 || std::string(info.name) != "opengl") {
        skip = std::string("the renderer is ") + (info.name ? info.name : "unknown") + ", not OpenGL";
        return nullptr;
    }
    return backend;
}

int glChildMain(int busyGate, long busyFrame) {
    // Frames are stepped without drawing; each figure draws the tree it reached.
    engine::Options options;
    options.headless = true;
    try {
        std::string skip;
        {
            auto backend = openGlWindow(skip);
            if (!backend) {
                std::printf("gl skip %s\n", skip.c_str());
                return 0;
            }
            BattleRig rig(busyGate, std::move(backend), options);
            if (!rig.scene()) return 1;
            rig.playToEnd(busyFrame + 1);
            std::printf("gl units %zu\n", rig.scene()->ObjectArr.size());
            printSubmission("busiest", submission(rig.driver(), 30));
        }
        auto backend = openGlWindow(skip);
        BattleRig rig(1, std::move(backend), options);
        if (!rig.scene()) return 1;
        printSubmission("loaded", submission(rig.driver(), 30));
        rig.addFighters(200);
        rig.driver().step(120);
        printSubmission("200", submission(rig.driver(), 30));
        rig.addFighters(800);
        rig.driver().step(120);
        printSubmission("1000", submission(rig.driver(), 20));
    } catch (const std::exception& e) {
        std::printf("gl skip %s\n", e.what());
    }
    std::fflush(stdout);
    return 0;
}

// An Xvfb of our own, on the display number it picks, while no display is given.
struct OwnDisplay {
    std::unique_ptr<Child> server;
    std::string name;
    OwnDisplay() {
        try {
            server = std::make_unique<Child>(
                std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                true);
        } catch (const std::exception&) {
            return;
        }
        // Its warnings share the pipe: the display number is the line of digits alone.
        for (int i = 0; i < 100; ++i) {
            const auto l = server->line();
            if (!l) break;
            if (!l->empty() && std::all_of(l->begin(), l->end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                name = ":" + *l;
                break;
            }
        }
    }
    ~OwnDisplay() {
        if (server) {
            server->stop();
            server->finish();
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
};

struct GlRun {
    std::map<std::string, Submission> got;
    std::string skip;
    std::size_t units = 0;
    bool ok = false;
};

GlRun glChild(const Busiest& busiest) {
    GlRun run;
    Child child({binDir() + "/perf_report", "--gl", std::to_string(busiest.gate), std::to_string(busiest.frame)});
    while (auto l = child.line()) {
        std::istringstream in(*l);
        std::string tag, what;
        in >> tag >> what;
        if (tag != "gl") continue;
        if (what == "skip") {
            std::getline(in, run.skip);
            if (!run.skip.empty() && run.skip[0] == ' ') run.skip.erase(0, 1);
        } else if (what == "units") {
            in >> run.units;
        } else {
            Submission s;
            in >> s.engineMs >> s.bareMs >> s.calls >> s.quads >> s.walkedMs >> s.steppedMs >> s.steppedKept;
            run.got[what] = s;
        }
    }
    run.ok = child.finish();
    return run;
}

void drawingFigures(const Busiest& busiest) {
    const char* display = std::getenv("DISPLAY");
    const bool given = display && *display;
    GlRun run;
    bool own = false;
    // An Xvfb of our own; a second one if the first could not be reached
    // (another may have taken its number meanwhile).
    for (int attempt = 0; attempt < (given ? 1 : 2); ++attempt) {
        std::unique_ptr<OwnDisplay> server;
        if (!given) {
            server = std::make_unique<OwnDisplay>();
            if (server->name.empty()) {
                std::printf("drawing on OpenGL: skipped (no display and no Xvfb to start)\n");
                return;
            }
            setenv("DISPLAY", server->name.c_str(), 1);
            own = true;
        }
        run = glChild(busiest);
        if (!given) unsetenv("DISPLAY");
        if (run.skip.empty()) break;
    }
    if (!run.skip.empty()) {
        std::printf("drawing on OpenGL: skipped (%s)\n", run.skip.c_str());
        return;
    }
    std::map<std::string, Submission>& got = run.got;
    if (!run.ok || got.size() < 4) {
        std::fprintf(stderr, "perf_report: the OpenGL figures could not be measured\n");
        return;
    }
    const std::size_t units = run.units;
    const Submission& b = got["busiest"];
    std::printf("busiest battle frame on OpenGL: gate %d, frame %ld, %zu units, %ld quads%s\n", busiest.gate,
                busiest.frame, units, b.quads, own ? " (Xvfb, Mesa)" : "");
    figure("draw calls in the busiest battle frame", static_cast<double>(b.calls), "calls", "40 or fewer");
    // The figure is the frame of play: the game stepped a frame between
    // draws, so the units that moved or turned are walked again. Beside it,
    // the same tree drawn again unchanged (all of it sent from what it kept)
    // and every tree walked.
    auto ratio = [&](const char* key, const char* name, const char* goal) {
        const Submission& s = got[key];
        auto x = [&](double engineMs) { return s.bareMs > 0 ? engineMs / s.bareMs : 0; };
        std::printf("%s: the engine %.3f ms with a frame stepped between draws (%.0f%% of the quads sent from kept "
                    "drawing), the bare loop %.3f ms (x%.2f), %ld calls, %ld quads\n",
                    name, s.steppedMs, 100 * s.steppedKept, s.bareMs, x(s.steppedMs), s.calls, s.quads);
        std::printf("  the tree unchanged between draws: %.3f ms (x%.2f); every tree walked (nothing kept): %.3f ms "
                    "(x%.2f)\n",
                    s.engineMs, x(s.engineMs), s.walkedMs, x(s.walkedMs));
        if (goal) figure(name, x(s.steppedMs), "x the bare loop", goal);
    };
    ratio("loaded", "draw submission of gate 1 as loaded", "1.5 or less");
    ratio("200", "draw submission with 200 fighters", nullptr);
    ratio("1000", "draw submission with 1000 fighters", "2 or less");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--peak-of") return peakOfMain(argv + 2);
    if (argc == 4 && std::string(argv[1]) == "--gl") return glChildMain(std::atoi(argv[2]), std::atol(argv[3]));
    if (!gametest::havePacks()) {
        std::fprintf(stderr, "perf_report: no generated packs in %s\n", gametest::kAssets.c_str());
        return 1;
    }
    bool ok = true;
    auto fail = [&ok](const char* what) {
        std::fprintf(stderr, "perf_report: %s could not be measured\n", what);
        ok = false;
    };

    if (auto t = startToTitle()) figure("start to title, real time", *t, "ms", "200"); else fail("start to title");

    const Loadouts loadouts = botLoadouts();
    if (loadouts.saves.size() < 20) fail("the balance bot's loadouts");
    std::optional<GateMemory> worst;
    std::string perGate;
    for (std::size_t i = 0; i < loadouts.saves.size(); ++i) {
        const int gate = static_cast<int>(i) + 1;
        const auto m = battleMemory(gate, loadouts.saves[i], loadouts.names[i], loadouts.seconds[i]);
        if (!m) {
            std::fprintf(stderr, "perf_report: gate %d did not start in the game binary\n", gate);
            ok = false;
            continue;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%d %.0f%s", perGate.empty() ? "" : ", ", gate, m->peakMb,
                      m->ended ? "" : " (left undecided)");
        perGate += buf;
        if (!worst || m->peakMb > worst->peakMb) worst = m;
    }

    if (!loadouts.saves.empty()) {
        if (auto t = startToBattle(loadouts.saves[0])) figure("map Start to gate 1's first frame, real time", *t, "ms", "150");
        else fail("map Start to gate 1");
    }
    if (worst) {
        if (auto t = startToBattle(loadouts.saves[static_cast<std::size_t>(worst->gate - 1)])) {
            std::printf("the heaviest gate: %d, carrying %s\n", worst->gate, worst->loadout.c_str());
            figure("map Start to the heaviest gate's first frame, real time", *t, "ms", "150");
        } else {
            fail("map Start to the heaviest gate");
        }
        std::printf("peak memory by gate, MB: %s\n", perGate.c_str());
        std::printf("the worst: gate %d, carrying %s\n", worst->gate, worst->loadout.c_str());
        figure("peak memory of a whole battle, the worst gate", worst->peakMb, "MB", "under 120");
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

    if (busiest.frame >= 0) drawingFigures(busiest);

    const bench::HeadlessRun drawn = bench::runHeadless(true, true, 600);
    figure("headless frames per CPU second, every frame drawn", drawn.perCpuSecond(), "frames/s", "60 or more");
    const bench::HeadlessRun updated = bench::runHeadless(true, false, 3600);
    std::printf("headless frames per CPU second, only updated: %.0f\n", updated.perCpuSecond());
    return ok ? 0 : 1;
}
