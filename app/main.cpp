// The game binary: reads the command line, picks the back end and runs.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/KeyScript.h"
#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "engine/core/Recording.h"
#include "engine/render/SdlBackend.h"
#include "engine/services/Audio.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/SqliteStore.h"
#include "game/Main.h"
#include "game/util/NativeUtils.h"

namespace {

// For the road tests only: --kill-at POINT ends the process with SIGKILL at
// that point, as a power cut would, so a test kills the game exactly where
// it means to and never races it. POINT is "frame:N" (as frame N begins),
// "screen:NAME" or "screen:NAME:K" (the frame after the K-th showing of the
// screen), "commit:K" (right after the K-th flush of the store committed)
// "row:K" (inside a flush, right after the K-th row of the run was written)
// or "stored:KEY=VALUE" (right after the flush that stored the JSON VALUE under KEY).
struct KillPoint {
    enum class Kind { None, Frame, Screen, Commit, Row, Stored } kind = Kind::None;
    long count = 0;
    std::string screen;  // or the key
    nlohmann::json value;

    static KillPoint parse(const std::string& text) {
        KillPoint k;
        const auto colon = text.find(':');
        const std::string kind = text.substr(0, colon);
        const std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
        if (kind == "screen") {
            k.kind = Kind::Screen;
            const auto second = rest.find(':');
            k.screen = rest.substr(0, second);
            k.count = second == std::string::npos
                          ? 1
                          : engine::parseWholeNumber(rest.substr(second + 1), "--kill-at");
            if (k.screen.empty()) throw std::invalid_argument("--kill-at screen: needs a screen name");
        } else if (kind == "stored") {
            k.kind = Kind::Stored;
            const auto eq = rest.find('=');
            if (eq == std::string::npos || eq == 0)
                throw std::invalid_argument("--kill-at stored: wants KEY=VALUE");
            k.screen = rest.substr(0, eq);
            k.value = nlohmann::json::parse(rest.substr(eq + 1), nullptr, false);
            if (k.value.is_discarded())
                throw std::invalid_argument("--kill-at stored: the value is not JSON");
            k.count = 1;
        } else if (kind == "frame" || kind == "commit" || kind == "row") {
            k.kind = kind == "frame" ? Kind::Frame : kind == "commit" ? Kind::Commit : Kind::Row;
            k.count = engine::parseWholeNumber(rest, "--kill-at " + kind);
        } else {
            throw std::invalid_argument(
                "--kill-at wants frame:N, screen:NAME[:K], commit:K, row:K or stored:KEY=VALUE, got " + text);
        }
        if (k.count < 1 && k.kind != Kind::Frame)
            throw std::invalid_argument("--kill-at: a count of at least 1");
        return k;
    }
};

KillPoint killPoint;
// For the same tests: --commit-log FILE writes, after each flush of the
// store, one JSON line with the frame and every stored key.
std::string commitLogPath;
long killSeen = 0;
bool killDue = false;

[[noreturn]] void killNow() {
    raise(SIGKILL);
    std::abort();
}

void countScreen(engine::LogLevel, const std::string& line) {
    if (line == "screen " + killPoint.screen && ++killSeen == killPoint.count) killDue = true;
}

// In the frame update: kills at the frame asked for, or in the one
// after the screen asked for was shown.
class KillSwitch : public engine::Component {
public:
    void onUpdate(double) override {
        if (killDue || (killPoint.kind == KillPoint::Kind::Frame &&
                        engine::App::instance().tickCount() >= killPoint.count))
            killNow();
    }
};

void armKill(engine::App& app, engine::SqliteStore& store) {
    std::function<void()> logCommit;
    if (!commitLogPath.empty()) {
        auto out = std::make_shared<std::ofstream>(commitLogPath, std::ios::trunc);
        logCommit = [out, &app, &store] {
            nlohmann::json keys = nlohmann::json::object();
            for (const auto& [key, text] : store.texts())
                keys[key] = nlohmann::json::parse(text, nullptr, false);
            *out << nlohmann::json{{"tick", app.tickCount()}, {"store", keys}}.dump() << std::endl;
        };
    }
    std::function<void()> killAfterCommit;
    switch (killPoint.kind) {
        case KillPoint::Kind::None:
            break;
        case KillPoint::Kind::Frame:
            app.root().addChild("killSwitch").add<KillSwitch>();
            break;
        case KillPoint::Kind::Screen:
            engine::setLogHook(countScreen);
            app.root().addChild("killSwitch").add<KillSwitch>();
            break;
        case KillPoint::Kind::Commit:
            killAfterCommit = [] {
                if (++killSeen == killPoint.count) killNow();
            };
            break;
        case KillPoint::Kind::Stored:
            killAfterCommit = [&store] {
                if (store.get(killPoint.screen) == killPoint.value) killNow();
            };
            break;
        case KillPoint::Kind::Row:
            store.onFlushRow = [](std::size_t) {
                if (++killSeen == killPoint.count) killNow();
            };
            break;
    }
    if (logCommit || killAfterCommit)
        store.onCommitted = [logCommit, killAfterCommit] {
            if (logCommit) logCommit();
            if (killAfterCommit) killAfterCommit();
        };
}

}  // namespace

int main(int argc, char** argv) {
    engine::Options options;
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // The road tests' own options, taken out before the game's.
        for (auto it = args.begin(); it != args.end();) {
            if (*it != "--kill-at" && *it != "--commit-log") {
                ++it;
                continue;
            }
            if (it + 1 == args.end()) throw std::invalid_argument(*it + " needs a value");
            if (*it == "--kill-at")
                killPoint = KillPoint::parse(*(it + 1));
            else
                commitLogPath = *(it + 1);
            it = args.erase(it, it + 2);
        }
        options = engine::parseOptions(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "sanguo-gates: " << e.what() << "\n" << engine::usage();
        return 2;
    }
    if (options.help) {
        std::cout << engine::usage();
        return 0;
    }
    if (options.dataDir.empty()) options.dataDir = engine::defaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "sanguo-gates: cannot create the data directory " << options.dataDir << ": " << ec.message()
                  << "\n";
        return 1;
    }
    engine::setLogFile(options.dataDir + "/game.log");

    // Everything read from outside is checked before the run starts.
    engine::KeyScript keys;
    std::optional<engine::Recording> recording;
    try {
        if (!options.keysFile.empty()) keys = engine::KeyScript::load(options.keysFile);
        if (!options.verifyFile.empty()) {
            recording = engine::Recording::load(options.verifyFile);
            if (recording->seed && options.seedGiven && *recording->seed != options.seed)
                throw std::invalid_argument("--seed " + std::to_string(options.seed) + " differs from the seed " +
                                            std::to_string(*recording->seed) + " of " + options.verifyFile);
            if (recording->seed) {
                options.seed = *recording->seed;
                options.seedGiven = true;
            }
        }
        for (const engine::ScreenshotRequest& shot : options.screenshots) {
            const std::filesystem::path folder = std::filesystem::absolute(shot.path).parent_path();
            if (!std::filesystem::is_directory(folder, ec))
                throw std::invalid_argument("--screenshot " + shot.path + ": no folder " + folder.string());
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "sanguo-gates: " << e.what() << "\n";
        return 2;
    }

    try {
        engine::App app(options, engine::createSdlBackend(options));
        app.setKeyScript(std::move(keys));
        if (recording) app.verifyAgainst(std::move(*recording));
        if (!options.recordFile.empty()) app.recordTo(options.recordFile);
        engine::SqliteStore store(engine::SqliteStore::pathIn(options.dataDir));
        armKill(app, store);
        engine::LocalAnalytics analytics(options.dataDir);
        NativeUtils::setDataDir(options.dataDir);
        // The game's context goes before the services it stands on.
        struct ContextRelease {
            ~ContextRelease() { Main::releaseContext(); }
        } release;
        Main::setServices({&store, &analytics, &NativeUtils::context()});
        Main::main();
        const int code = app.run();
        engine::Audio::shutdown();
        engine::logInfo("quit after " + std::to_string(app.frameCount()) + " frames");
        return code;
    } catch (const std::exception& e) {
        engine::logError(e.what());
        return 1;
    }
}
