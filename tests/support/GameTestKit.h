#pragma once

// Shared set-up of the tests that run the game headless over the generated
// packs: the process-wide services it needs, the reset between tests, and
// loading a whole pack through the real loader.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/Pointer.h"
#include "engine/core/Sprite.h"
#include "engine/services/AssetList.h"
#include "engine/services/AssetPack.h"
#include "engine/services/Audio.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "engine/services/Loader.h"
#include "engine/services/Manifest.h"
#include "engine/services/RecordingAudio.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/Main.h"
#include "game/SoundManager.h"
#include "game/scene/PreloadScene.h"
#include "game/scene/Prompt.h"
#include "game/util/NativeUtils.h"
#include "game/util/Utils.h"

namespace gametest {

// The root's point (window pixels) at the centre of an entity's picture.
inline std::pair<float, float> centreOf(const engine::Entity& e) {
    const engine::Sprite* s = e.sprite();
    float x = 0, y = 0;
    engine::Pointer::toRoot(e, s ? s->naturalWidth() / 2 : 0, s ? s->naturalHeight() / 2 : 0, x, y);
    return {x, y};
}

// A stored gate list: the first `open` gates won, the next one open, the rest locked.
inline nlohmann::json gatesUpTo(int open) {
    nlohmann::json g = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) g.push_back(i < open ? 1 : i == open ? 0 : -1);
    return g;
}

inline const std::string kAssets = SG_ASSET_DIR;

inline bool havePacks() { return std::filesystem::exists(kAssets + "/asset-list.json"); }

// Log lines seen since captureLog(), errors and warnings tagged "[error] " and "[warning] ".
inline std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}
inline void captureLog() {
    logLines().clear();
    engine::setLogHook([](engine::LogLevel level, const std::string& line) {
        const char* tag = level == engine::LogLevel::Error  ? "[error] "
                          : level == engine::LogLevel::Warn ? "[warning] "
                                                            : "";
        logLines().push_back(tag + line);
    });
}

// Quiet logs, recording audio, the generated asset list, a fake game-server
// transport and a fresh game-server client.
inline engine::Audio& startHeadless() {
    engine::setLogQuiet(true);
    engine::Audio& audio = engine::Audio::install(std::make_unique<engine::RecordingAudio>());
    Utils::useAssetList(engine::AssetList::load(kAssets));
    engine::Http::install(std::make_shared<engine::FakeTransport>());
    HttpSystem::resetSingleton({"http://game.test", std::string(76, 'A')});
    Prompt::reset();
    return audio;
}

// Forgets everything process-wide that the game keeps.
inline void resetGame() {
    Main::reset();
    engine::Http::shutdown();
    engine::Audio::shutdown();
    engine::setLogHook(nullptr);
    engine::setLogQuiet(false);
}

// Runs frames until pred holds (checked before each frame), at most `limit`; whether it came.
inline bool stepUntil(engine::Driver& driver, const std::function<bool()>& pred, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (pred()) return true;
        driver.step();
    }
    return pred();
}

// Down, the frames, up: how a key is held on the remote.
inline void holdKey(engine::Driver& driver, const std::string& key, int frames) {
    driver.press(key);
    driver.step(frames);
    driver.release(key);
}

// How often a name stands in a list (analytics events, sounds).
inline int countOf(const std::vector<std::string>& names, const std::string& name) {
    int n = 0;
    for (const std::string& e : names) n += e == name;
    return n;
}

// The name of the director's top screen, "" before the first.
inline std::string topNameOf(const engine::Director* director) {
    const engine::Entity* top = director ? director->topScene() : nullptr;
    return top ? top->name : std::string();
}

// What a test or benchmark sets up process-wide around one game: the headless
// services, the log kept in memory, native calls faked (recorded; an exit
// counts in `exits`), and on close the reset that forgets it all.
class TestProcess {
public:
    using NativeAnswer = std::function<std::optional<std::string>(const std::string&)>;

    TestProcess() = default;
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    ~TestProcess() { close(); }

    // `answer` answers the native calls; unset: "fake:<call>".
    void open(NativeAnswer answer = {}) {
        audio = &startHeadless();
        captureLog();
        answer_ = std::move(answer);
        NativeUtils::fake(
            [this](const std::string& name) -> std::optional<std::string> {
                nativeCalls.push_back(name);
                return answer_ ? answer_(name) : std::optional<std::string>("fake:" + name);
            },
            [this] { ++exits; });
        open_ = true;
    }
    bool isOpen() const { return open_; }
    void close() {
        if (!open_) return;
        open_ = false;
        resetGame();
    }

    const std::vector<std::string>& logs() const { return logLines(); }
    bool logged(const std::string& part) const {
        for (const std::string& l : logLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The last error logged, "none" without one.
    std::string lastError() const {
        const std::vector<std::string>& lines = logLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind("[error] ", 0) == 0) return it->substr(8);
        return "none";
    }

    engine::Audio* audio = nullptr;
    std::vector<std::string> nativeCalls;
    int exits = 0;

private:
    NativeAnswer answer_;
    bool open_ = false;
};

// Loads a manifest over the driver's turns; a failed file is added to
// `errors` when given (and stops the wait).
inline std::shared_ptr<engine::AssetPack> loadManifest(engine::Driver& driver, engine::Scope& scope,
                                                       const engine::Manifest& manifest,
                                                       std::vector<std::string>* errors = nullptr) {
    std::shared_ptr<engine::AssetPack> pack;
    bool failed = false;
    engine::Loader(kAssets).load(scope, manifest,
                                 {nullptr, [&](std::shared_ptr<engine::AssetPack> p) { pack = std::move(p); },
                                  [&](const std::string& asset, const std::string& message) {
                                      failed = true;
                                      if (errors) errors->push_back(asset + ": " + message);
                                  }});
    for (int i = 0; i < 10000 && !pack && !failed; ++i) driver.step();
    return pack;
}

// The same for a whole pack of the generated list.
inline std::shared_ptr<engine::AssetPack> loadPack(engine::Driver& driver, engine::Scope& scope,
                                                   const std::string& name,
                                                   std::vector<std::string>* errors = nullptr) {
    return loadManifest(driver, scope, engine::Manifest::fromPack(Utils::assetList(), name), errors);
}

}  // namespace gametest
