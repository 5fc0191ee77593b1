#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/Http.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "game/GameContext.h"
#include "game/HttpSystem.h"
#include "game/SaveData.h"
#include "tests/support/GameTestKit.h"

inline const char* kDefaultUser = "c2FuZ3VvLWdhdGVzIG9mZmxpbmUgcGxheWVyOiBubyBsb2dpbiBoYXMgYW5zd2VyZWQgeWV0Li4u";

// Turns an upload's raw text back into the snapshot's bytes: six bits a
// character of the alphabet, eight bits a byte, as the server reads it.
inline std::string unscramble(const std::string& raw, const std::string& alphabet) {
    std::string out;
    unsigned bits = 0, count = 0;
    for (char c : raw) {
        bits = (bits << 6) | static_cast<unsigned>(alphabet.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Log lines seen while a world lives.
inline std::vector<std::string>& loggedLines() { return gametest::logLines(); }

// Another save over its own in-memory store, without the game server.
struct PlainSave {
    explicit PlainSave(GameContext& c) : ctx(c) {}
    GameContext& ctx;
    engine::MemoryStore store;
    engine::RecordingAnalytics analytics;
    std::unique_ptr<SaveData> load() { return std::make_unique<SaveData>(ctx, ctx, store, analytics, nullptr); }
};

// The tables, a game loop on the simulated clock, the in-memory store, the
// recording analytics and a fake game-server transport.
struct SaveWorld {
    gametest::TestProcess process;  // opened first, reset last
    engine::Driver driver;
    std::shared_ptr<engine::FakeTransport> fake = std::make_shared<engine::FakeTransport>();
    engine::MemoryStore store;
    engine::RecordingAnalytics analytics;
    std::unique_ptr<GameContext> ctx;
    HttpSystem* http = nullptr;

    SaveWorld() {
        process.open();
        engine::Http::install(fake);
        http = &HttpSystem::resetSingleton({"http://game.test", kDefaultUser});
        http->attach(&store, [] { return std::string("device 1"); });
        ctx = GameContext::tablesOnly(std::string(SG_SOURCE_ROOT) + "/assets/common/cfg");
    }

    std::unique_ptr<SaveData> load() { return std::make_unique<SaveData>(*ctx, *ctx, store, analytics, http); }

    std::unique_ptr<PlainSave> fresh() { return std::make_unique<PlainSave>(*ctx); }

    // A login as if the server had answered.
    void logIn(const std::string& user = "U1") {
        http->onLogin(R"({"out":{"token":"T1","u":")" + user + R"("}})");
    }

    // Lets the replies handed to the fake transport arrive.
    void pump() { driver.step(2); }

    bool logged(const std::string& part) const { return process.logged(part); }
};
