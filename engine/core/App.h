#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Clock.h"
#include "engine/core/Entity.h"
#include "engine/core/KeyScript.h"
#include "engine/core/Keyboard.h"
#include "engine/core/Options.h"
#include "engine/core/Pointer.h"
#include "engine/core/Random.h"
#include "engine/core/Recording.h"
#include "engine/core/RunDigest.h"
#include "engine/core/Signal.h"
#include "engine/core/Timers.h"

namespace engine {

// The runtime: one thread, one frame loop at 60 frames per second. Between
// frames it delivers platform events, scripted keys, timers and posted tasks;
// each frame it updates the scene graph and draws it. Everything disposed is
// freed after each of those steps.
class App {
public:
    App(Options options, std::unique_ptr<Backend> backend);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& instance();
    static bool exists();

    Entity& root() { return *root_; }
    Keyboard& keyboard() { return keyboard_; }
    Pointer& pointer() { return pointer_; }
    Timers& timers() { return timers_; }
    const Clock& clock() const { return *clock_; }
    // The simulated clock in fixed-step mode, else null.
    SimClock* simClock() { return simClock_; }
    Random& random() { return random_; }
    Backend& backend() { return *backend_; }
    const Options& options() const { return options_; }

    int stageWidth() const { return stageW_; }
    int stageHeight() const { return stageH_; }
    void setStageSize(int w, int h);
    Signal<> resize;

    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);
    Signal<bool> hiddenChanged;
    // Calls fn with the current state at once, then on every change.
    Connection watchHidden(Scope& owner, std::function<void(bool)> fn);

    // Runs fn on the game thread between frames; safe from any thread.
    void post(std::function<void()> fn);

    // Device Back that nothing consumed (the app leaves, as the device would).
    void quit() { quitting_ = true; }
    bool quitting() const { return quitting_; }

    // Emits the first resize; run() does it, tests may call it directly.
    void start();
    // One turn of the loop: events, timers, posted tasks, then a frame unless hidden.
    void tick();
    // Draws the scene graph as it stands (tick() does, but headless only for screenshots).
    void draw();
    // Loops until quit or --frames; returns the process exit code (finish()).
    int run();
    // The end of a run: logs what did not come (a wait of the key script, a
    // screenshot, a recorded digest) and gives the exit code: 0, 1 for a
    // failed screenshot or verification, 3 for a wait that never came.
    int finish();
    long tickCount() const { return ticks_; }
    long frameCount() const { return frames_; }

    // Runs fn as one handler (see Dispatch), logging instead of ending the process if it throws.
    static void guarded(const char* where, const std::function<void()>& fn);

    // A screen is shown: logs "screen NAME" (a run's log tells its road) and
    // releases a key script waiting for it.
    void screenShown(const std::string& name);
    const std::string& lastScreen() const { return lastScreen_; }

    // Key events by the loop's turn number, from --keys.
    void setScriptedKeys(std::vector<ScriptedKey> keys) { setKeyScript(KeyScript::fromKeys(std::move(keys))); }
    void setKeyScript(KeyScript script);

    // The parts of the run's digest; the game adds its own.
    RunDigest& digest() { return digest_; }
    // Writes the keys as they happen and a digest every 300 frames; throws
    // std::runtime_error when the file cannot be written.
    void recordTo(const std::string& path);
    // Replays the recording's keys; the first digest that differs ends the run (exit 1).
    void verifyAgainst(Recording recording);
    std::uint64_t seed() const { return seed_; }
    // Applies one named key as the platform would ("Back" goes to Back).
    void platformKey(const std::string& key, bool down);
    // Applies the pointer as the platform would, at a point in window pixels.
    void platformPointer(PointerInput input, float x, float y);
    // The same at a point of the default 1280x720 window (key scripts, recordings).
    void scriptedPointer(PointerInput input, double x, double y);
    // The pointer left the window, or a finger was lifted.
    void pointerLeft();
    static constexpr int kScriptWidth = 1280, kScriptHeight = 720;
    // The root's own size, which fills the default 1280x720 window: script
    // points then go through the root's letterbox whatever the window's
    // shape. Unset, they are scaled to the window.
    void setLogicalStage(double w, double h);

private:
    void deliverPosts();
    double frameDt();
    void checkDigest();
    void writeRecord(const std::string& line);
    // Between window pixels and the pixels of the default window.
    void windowToScript(float x, float y, double& sx, double& sy);
    void scriptToWindow(double sx, double sy, float& x, float& y);

    Options options_;
    std::uint64_t seed_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Clock> clock_;
    SimClock* simClock_ = nullptr;
    Timers timers_;
    Random random_;
    Keyboard keyboard_;
    Pointer pointer_;
    std::unique_ptr<Entity> root_;
    int stageW_ = 0, stageH_ = 0;
    double logicalW_ = 0, logicalH_ = 0;
    bool hidden_ = false;
    bool quitting_ = false;
    bool started_ = false;
    long ticks_ = 0, frames_ = 0;
    double lastFrameMs_ = -1;
    std::string lastScreen_;
    KeyScript script_;
    RunDigest digest_;
    std::ofstream record_;
    std::string recordPath_;
    bool verifying_ = false;
    std::map<long, std::string> expected_;  // digests of the recording being verified
    long verifyEnd_ = -1;
    bool verifyFailed_ = false;
    bool shotFailed_ = false;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posts_;
};

}  // namespace engine
