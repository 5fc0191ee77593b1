/*
 * Boots the game in-process for a test, drives it frame by frame and reads back what it did. The
 * constructor installs the fakes, fills the store, builds the driver and only then enters
 * Main::main; the destructor undoes this from the screens down. In between, the waits and key
 * holds step the driver, while the accessors read Main's static state or the recording services.
 * That shared state is why one instance may exist at a time.
 */
#include "tests/support/GameHarness.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/SdlBackend.h"
#include "game/GameContext.h"
#include "game/Main.h"
#include "game/SaveData.h"
#include "game/util/NativeUtils.h"
#include "tests/support/TestOutput.h"
#include "tests/support/Waits.h"

namespace gametest {

namespace {

GameHarness* current = nullptr;

}  // namespace

GameHarness::GameHarness() : GameHarness(Setup{}) {}

GameHarness::GameHarness(Setup setup) : setup_(std::move(setup)) {
    // Throws before anything is installed, so the harness already running keeps its services.
    if (current) throw std::logic_error("one GameHarness at a time");
    current = this;
    process_.open(setup_.nativeCall);
    // Must follow open(), which installs a FakeTransport of its own; in the other order server()
    // would watch a transport the game no longer uses.
    engine::Http::install(server_);
    // open() has already loaded the list of kAssets, so only another folder needs a load here.
    if (setup_.assets != kAssets) Utils::useAssetList(engine::AssetList::load(setup_.assets));

    for (const auto& [key, value] : setup_.save) store_.set(key, value);
    store_.flush();

    engine::Options options;
    options.seed = setup_.seed;
    options.seedGiven = true;
    // Frames are drawn only for screenshot(), as a headless run does.
    options.headless = true;
    std::unique_ptr<engine::Backend> backend;
    if (setup_.pictures) {
        backend = std::make_unique<engine::SdlBackend>(options, setup_.width, setup_.height);
    } else {
        backend = std::make_unique<engine::NullBackend>(setup_.width, setup_.height);
    }
    driver_ = std::make_unique<engine::Driver>(std::move(backend), options);
    Main::setServices({&store_, &analytics_, nullptr});
    Main::main();
}

GameHarness::~GameHarness() {
    // The screens go before the context they were built on, the context
    // before the services and the app.
    if (Main::director) Main::director->unwindToScene(std::make_unique<engine::Entity>("blank"));
    engine::collectGarbage();
    process_.close();
    driver_.reset();
    current = nullptr;
}

::testing::AssertionResult GameHarness::runUntil(const std::function<bool()>& pred, int maxFrames,
                                                 const std::string& what) {
    // With maxFrames 3 the condition is checked up to four times: before each frame and once after
    // the last.
    return waitFor(*driver_, pred, maxFrames, what, Main::director, process_);
}

::testing::AssertionResult GameHarness::runUntilScreen(const std::string& name, int maxFrames) {
    return runUntil([&] { return topScreen() == name; }, maxFrames, "the screen " + name);
}

void GameHarness::hold(const std::string& key, int frames) { holdKey(*driver_, key, frames); }

engine::Entity* GameHarness::topScene() const { return Main::director ? Main::director->topScene() : nullptr; }

std::string GameHarness::topScreen() const { return topNameOf(Main::director); }

GameContext* GameHarness::context() const { return Main::context(); }

SaveData& GameHarness::save() const {
    GameContext* ctx = context();
    // A reference cannot be null, so the failure is recorded for the report and the throw ends the
    // call.
    if (!ctx || !ctx->saveData) {
        ADD_FAILURE() << "no save yet: the game has not built its context (top screen \"" << topScreen() << "\")";
        throw std::logic_error("no save yet");
    }
    return *ctx->saveData;
}

engine::RecordingAudio& GameHarness::audio() const {
    // The cast holds because open() installed a RecordingAudio as the backend.
    return static_cast<engine::RecordingAudio&>(engine::Audio::instance().backend());
}

std::vector<std::string> GameHarness::sounds() const { return audio().played(); }

std::string GameHarness::screenshot(const std::string& name) {
    const std::string path = outputDir() + "/" + name + ".png";
    std::string error;
    driver_->app().draw();
    // A failed write fails the test without stopping it, and the path is still returned.
    EXPECT_TRUE(driver_->app().backend().screenshot(path, error)) << "screenshot " << path << ": " << error;
    return path;
}

std::string GameHarness::outputDir() { return testOutputDir(); }

}  // namespace gametest
