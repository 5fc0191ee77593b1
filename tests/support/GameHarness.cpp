/*
 * Boots the whole game inside a test and takes it down again. The constructor installs the fake
 * services, fills the store, builds the driver and only then runs Main::main; afterwards the game
 * moves only when a test steps the driver. Log lines, native calls and exit requests collect in
 * members that the waiting and query methods read. The destructor undoes the process-wide set-up
 * in a fixed order, so a second harness can follow once the first is gone.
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

namespace gametest {

namespace {

GameHarness* current = nullptr;
// keepLine carries no state of its own, so it finds the running harness's lines through this
// pointer.
std::vector<std::string>* currentLogs = nullptr;

// The tag is part of the stored line; runUntil and the tests recognise errors by its exact text at
// the start.
void keepLine(engine::LogLevel level, const std::string& line) {
    if (!currentLogs) return;
    const char* tag = level == engine::LogLevel::Error ? "[error] " : level == engine::LogLevel::Warn ? "[warning] " : "";
    currentLogs->push_back(tag + line);
}

}  // namespace

GameHarness::GameHarness() : GameHarness(Setup{}) {}

GameHarness::GameHarness(Setup setup) : setup_(std::move(setup)) {
    // Thrown before anything is touched, so the harness already running keeps its services.
    if (current) throw std::logic_error("one GameHarness at a time");
    current = this;
    startHeadless();
    // Has to follow startHeadless, which installs a transport of its own; in the other order
    // server() would not see the game's requests.
    engine::Http::install(server_);
    // startHeadless has already loaded the list in kAssets, so only another folder needs loading.
    if (setup_.assets != kAssets) Utils::useAssetList(engine::AssetList::load(setup_.assets));
    currentLogs = &logs_;
    engine::setLogHook(keepLine);
    // Both callbacks hold this, which stays valid because the harness cannot be copied and
    // resetGame resets NativeUtils before the members go.
    NativeUtils::fake(
        [this](const std::string& name) -> std::optional<std::string> {
            nativeCalls_.push_back(name);
            return setup_.nativeCall ? setup_.nativeCall(name) : std::optional<std::string>("fake:" + name);
        },
        [this] { ++exits_; });

    // The save is committed before Main::main, so the game finds it as if left by an earlier run.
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
    // The services are pointers to members; the destructor body releases the context before those
    // members are destroyed.
    Main::setServices({&store_, &analytics_, nullptr});
    Main::main();
}

GameHarness::~GameHarness() {
    // The screens go before the context they were built on, the context
    // before the services and the app.
    if (Main::director) Main::director->unwindToScene(std::make_unique<engine::Entity>("blank"));
    engine::collectGarbage();
    resetGame();
    driver_.reset();
    // resetGame has removed the log hook by now, so nothing logged while the driver went away is
    // kept.
    currentLogs = nullptr;
    current = nullptr;
}

::testing::AssertionResult GameHarness::runUntil(const std::function<bool()>& pred, int maxFrames,
                                                 const std::string& what) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return ::testing::AssertionSuccess();
        driver_->step();
    }
    // The condition is tested once more after the last frame, so a limit of 0 runs no frame but
    // still checks once.
    if (pred()) return ::testing::AssertionSuccess();
    std::string lastError = "none";
    // Searched from the newest line back; substr(8) cuts off the eight characters of the tag.
    for (auto it = logs_.rbegin(); it != logs_.rend(); ++it)
        if (it->rfind("[error] ", 0) == 0) {
            lastError = it->substr(8);
            break;
        }
    return ::testing::AssertionFailure() << "waited " << maxFrames << " frames for " << what
                                         << " (frame " << frame() << "); top screen \"" << topScreen()
                                         << "\"; last error: " << lastError;
}

::testing::AssertionResult GameHarness::runUntilScreen(const std::string& name, int maxFrames) {
    return runUntil([&] { return topScreen() == name; }, maxFrames, "the screen " + name);
}

void GameHarness::hold(const std::string& key, int frames) {
    press(key);
    step(frames);
    release(key);
}

engine::Entity* GameHarness::topScene() const { return Main::director ? Main::director->topScene() : nullptr; }

std::string GameHarness::topScreen() const {
    engine::Entity* top = topScene();
    return top ? top->name : std::string();
}

GameContext* GameHarness::context() const { return Main::context(); }

SaveData& GameHarness::save() const {
    GameContext* ctx = context();
    if (!ctx || !ctx->saveData) {
        // A reference cannot be empty, so the failure is recorded with the top screen and the
        // throw ends the call.
        ADD_FAILURE() << "no save yet: the game has not built its context (top screen \"" << topScreen() << "\")";
        throw std::logic_error("no save yet");
    }
    return *ctx->saveData;
}

engine::RecordingAudio& GameHarness::audio() const {
    // The cast is unchecked and relies on the RecordingAudio that startHeadless installed still
    // being the backend.
    return static_cast<engine::RecordingAudio&>(engine::Audio::instance().backend());
}

std::vector<std::string> GameHarness::sounds() const { return audio().played(); }

bool GameHarness::logged(const std::string& part) const {
    // Tags are searched too, so asking for "[error] " finds any logged error.
    for (const std::string& l : logs_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::string GameHarness::screenshot(const std::string& name) {
    const std::string path = outputDir() + "/" + name + ".png";
    std::string error;
    driver_->app().draw();
    // A failed write marks the test as failed, but the path is returned all the same.
    EXPECT_TRUE(driver_->app().backend().screenshot(path, error)) << "screenshot " << path << ": " << error;
    return path;
}

std::string GameHarness::outputDir() { return testOutputDir(); }

}  // namespace gametest
