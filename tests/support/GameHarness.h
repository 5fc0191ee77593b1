#pragma once

// The whole game in-process, booted through Main::main over the generated
// packs, for tests that walk the screens as a player would.
//
//   if (!gametest::havePacks()) GTEST_SKIP();
//   gametest::GameHarness game(GameHarness::Setup().withSeed(7).withSave({{"curTutStep", 13}}));
//   ASSERT_TRUE(game.runUntilScreen("StartScene", 3000));
//   game.hold("Enter", 2);                      // press, 2 frames, release
//   ASSERT_TRUE(game.runUntil([&] { return game.logged("GameScene"); }, 600, "the battle"));
//   EXPECT_EQ(game.save().get_curTutStep(), 3);
//   EXPECT_EQ(game.analyticsNames().front(), "configure");
//   game.screenshot("title");                   // with withPictures(); under the build tree
//
// A wait that never comes fails at its frame limit with the top screen and the
// last error logged. One harness at a time: it owns the process-wide state of
// the game and forgets it when destroyed. Link the test with sg_harness.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Driver.h"
#include "engine/services/FakeTransport.h"
#include "engine/services/MemoryStore.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudio.h"
#include "tests/support/GameTestKit.h"

class GameContext;
class SaveData;

namespace gametest {

class GameHarness {
public:
    struct Setup {
        std::uint64_t seed = 1;
        // Stored keys of the save before the game starts (e.g. "curTutStep").
        std::map<std::string, nlohmann::json> save;
        int width = 1280, height = 720;
        // The headless software renderer, so screenshot() has pixels (it draws the frame it takes).
        bool pictures = false;
        // The folder of the asset list and packs.
        std::string assets = kAssets;
        // Answers of the native extension; unset: "fake:<call>".
        std::function<std::optional<std::string>(const std::string&)> nativeCall;

        Setup& withSeed(std::uint64_t s) { return seed = s, *this; }
        Setup& withSave(std::map<std::string, nlohmann::json> keys) { return save = std::move(keys), *this; }
        Setup& withSize(int w, int h) { return width = w, height = h, *this; }
        Setup& withPictures() { return pictures = true, *this; }
        Setup& withAssets(std::string folder) { return assets = std::move(folder), *this; }
    };

    GameHarness();
    explicit GameHarness(Setup setup);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Runs frames until pred holds (checked before each frame), at most maxFrames.
    ::testing::AssertionResult runUntil(const std::function<bool()>& pred, int maxFrames,
                                        const std::string& what = "the condition");
    ::testing::AssertionResult runUntilScreen(const std::string& name, int maxFrames);
    void step(int frames = 1) { driver_->step(frames); }
    // Down, the frames, up: how a key is held on the remote.
    void hold(const std::string& key, int frames = 1);
    void press(const std::string& key) { driver_->press(key); }
    void release(const std::string& key) { driver_->release(key); }

    // Name of the top screen's entity ("StartScene", "LoadingScene", ...), "" before the first.
    std::string topScreen() const;
    engine::Entity* topScene() const;
    // The game's context, null until the preload screen has built it.
    GameContext* context() const;
    // The running save; fails the test (and throws) before the context exists.
    SaveData& save() const;
    engine::MemoryStore& store() { return store_; }
    // The game server's side of every request the game sent; none answers by itself.
    engine::FakeTransport& server() { return *server_; }

    engine::RecordingAnalytics& analytics() { return analytics_; }
    std::vector<std::string> analyticsNames() const { return analytics_.names(); }
    engine::RecordingAudio& audio() const;
    // The names of the sounds played, in order.
    std::vector<std::string> sounds() const;

    // Every log line since start, and whether one contains `part`.
    const std::vector<std::string>& logs() const { return process_.logs(); }
    bool logged(const std::string& part) const { return process_.logged(part); }
    // Native extension calls by name, and how often the game asked to close.
    const std::vector<std::string>& nativeCalls() const { return process_.nativeCalls; }
    int exits() const { return process_.exits; }

    engine::Driver& driver() { return *driver_; }
    long frame() const { return driver_->app().tickCount(); }

    // Draws the frame as it stands and writes it as NAME.png in outputDir(); returns the path.
    std::string screenshot(const std::string& name);
    // A folder of this test's own under the build tree.
    static std::string outputDir();

private:
    Setup setup_;
    TestProcess process_;
    engine::MemoryStore store_;
    std::shared_ptr<engine::FakeTransport> server_ = std::make_shared<engine::FakeTransport>();
    engine::RecordingAnalytics analytics_;
    std::unique_ptr<engine::Driver> driver_;
};

}  // namespace gametest
