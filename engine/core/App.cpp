/*
 * Drives the game frame by frame: tick() takes platform and scripted input, fires timers, runs
 * posted tasks, then updates and draws the entity tree. Input, updates and posted tasks reach game
 * code through guarded(), so an exception is logged and the loop goes on. Both kinds of input meet
 * in platformKey() and platformPointer(), which record them under the tick count. With a fixed
 * step the clock moves one frame per tick, so a replay can be compared with the digests of its
 * recording.
 */
#include "engine/core/App.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace engine {

namespace {
App* current = nullptr;
constexpr double kFrameMs = 1000.0 / 60.0;

// A given seed wins. A fixed-step run without one gets 1, so it repeats, and other runs take
// theirs from the clock.
std::uint64_t seedOf(const Options& o) {
    if (o.seedGiven) return o.seed;
    if (o.fixedStep) return 1;
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::unique_ptr<Clock> makeClock(const Options& o) {
    if (o.fixedStep) return std::make_unique<SimClock>();
    return std::make_unique<SystemClock>();
}
}  // namespace

// simClock_ and timers_ are built from clock_, and random_ from seed_, so the class must declare
// those sources first. The cast to SimClock holds because makeClock() tests the same flag.
App::App(Options options, std::unique_ptr<Backend> backend)
    : options_(std::move(options)),
      seed_(seedOf(options_)),
      backend_(std::move(backend)),
      clock_(makeClock(options_)),
      simClock_(options_.fixedStep ? static_cast<SimClock*>(clock_.get()) : nullptr),
      timers_(*clock_),
      random_(seed_),
      root_(std::make_unique<Entity>("root")) {
    // A throw here leaves current on the first App, since a half-built object's destructor does
    // not run.
    if (current) throw std::logic_error("only one App at a time");
    current = this;
    root_->makeRoot();
    stageW_ = backend_->width();
    stageH_ = backend_->height();
}

App::~App() {
    // The tree goes while current is still set, so code run by its disposal can still call
    // instance().
    root_.reset();
    collectGarbage();
    timers_.clear();
    current = nullptr;
}

App& App::instance() {
    if (!current) throw std::logic_error("no App is running");
    return *current;
}

bool App::exists() { return current != nullptr; }

void App::setStageSize(int w, int h) {
    if (w == stageW_ && h == stageH_) return;
    stageW_ = w;
    stageH_ = h;
    // Before the start the size is only stored, as start() emits resize itself.
    if (started_) guarded("resize", [this] { resize.emit(); });
}

void App::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        keyboard_.releaseAll();
        guarded("pointer handler", [this] { pointer_.cancel(); });
    }
    guarded("hidden", [this, hidden] { hiddenChanged.emit(hidden); });
    // Makes frameDt() begin again at 1/60 s, so the time spent hidden is not played back as one
    // long step.
    lastFrameMs_ = -1;
}

Connection App::watchHidden(Scope& owner, std::function<void(bool)> fn) {
    // Gives the owner the present state before any change. A throw here goes to the caller, and
    // nothing is connected.
    fn(hidden_);
    return hiddenChanged.connect(owner, std::move(fn));
}

void App::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posts_.push_back(std::move(fn));
}

void App::deliverPosts() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // The tasks run outside the lock, so one that posts again does not deadlock. Its new task
        // waits for the next delivery.
        batch.swap(posts_);
    }
    for (auto& fn : batch) {
        guarded("posted task", fn);
        collectGarbage();
    }
}

// The caller is not told of a failure: fn may have stopped halfway, and what follows the call runs
// all the same.
void App::guarded(const char* where, const std::function<void()>& fn) {
    const Dispatch dispatch;
    try {
        fn();
    } catch (const std::exception& e) {
        logError(std::string("in ") + where + ": " + e.what());
    } catch (...) {
        logError(std::string("in ") + where + ": unknown error");
    }
}

void App::screenShown(const std::string& name) {
    lastScreen_ = name;
    logInfo("screen " + name);
    script_.screenShown(name, ticks_);
}

void App::setKeyScript(KeyScript script) { script_ = std::move(script); }

void App::recordTo(const std::string& path) {
    record_.open(path, std::ios::trunc);
    if (!record_) throw std::runtime_error("cannot write the recording " + path);
    recordPath_ = path;
    writeRecord(Recording::seedLine(seed_));
}

// The recorded keys replace any key script set earlier.
void App::verifyAgainst(Recording recording) {
    verifying_ = true;
    script_ = std::move(recording.keys);
    expected_ = std::move(recording.digests);
    verifyEnd_ = recording.endFrame;
}

void App::writeRecord(const std::string& line) {
    if (!record_.is_open()) return;
    // Line by line, so a run that crashes leaves its recording up to there.
    record_ << line << '\n' << std::flush;
    if (!record_) logError("recording " + recordPath_ + ": cannot write");
}

// Called after the tick count goes up, so the digest under n describes the state after n ticks.
void App::checkDigest() {
    if (ticks_ % Recording::kDigestFrames != 0 || (!record_.is_open() && !verifying_)) return;
    const std::string now = digest_.text();
    writeRecord(Recording::digestLine(ticks_, now));
    if (!verifying_) return;
    const auto it = expected_.find(ticks_);
    if (it == expected_.end()) return;
    if (it->second != now) {
        logError("the run differs from the recording at frame " + std::to_string(ticks_) + "\n  recorded: " +
                 it->second + "\n  this run: " + now);
        verifyFailed_ = true;
        quit();
    }
    // What is still in the map at the end is a digest the run never reached, which finish()
    // reports.
    expected_.erase(it);
}

void App::platformKey(const std::string& key, bool down) {
    // Written before the handlers run, so a key that brings the game down is still in the
    // recording. Scripted keys come through here too.
    writeRecord(Recording::keyLine(ticks_, down, key));
    guarded("key handler", [&] {
        if (key == "Back") {
            if (!down) {
                keyboard_.backReleased();
            } else if (!keyboard_.backPressed()) {
                logInfo("Back not taken by the game: leaving");
                quit();
            }
        } else if (down) {
            keyboard_.keyDown(key);
        } else {
            keyboard_.keyUp(key);
        }
    });
    collectGarbage();
}

void App::platformPointer(PointerInput input, float x, float y) {
    if (input == PointerInput::None) return;
    if (record_.is_open()) {
        double sx = 0, sy = 0;
        // Recorded in script units rather than window pixels, so a replay in a window of another
        // size can hit the same place on the stage.
        windowToScript(x, y, sx, sy);
        writeRecord(Recording::pointerLine(ticks_, input, sx, sy));
    }
    guarded("pointer handler", [&] {
        if (input == PointerInput::Move)
            pointer_.move(*root_, x, y);
        else if (input == PointerInput::Press)
            pointer_.press(*root_, x, y);
        else
            pointer_.release(*root_, x, y);
    });
    collectGarbage();
}

void App::setLogicalStage(double w, double h) {
    logicalW_ = w;
    logicalH_ = h;
}

void App::windowToScript(float x, float y, double& sx, double& sy) {
    if (logicalW_ > 0 && logicalH_ > 0) {
        float lx = 0, ly = 0;
        // If the point cannot be brought into the root's space, the plain window scaling below is
        // used.
        if (Pointer::toLocal(*root_, x, y, lx, ly)) {
            sx = lx * kScriptWidth / logicalW_;
            sy = ly * kScriptHeight / logicalH_;
            return;
        }
    }
    // Half the stage width becomes half of kScriptWidth. With no width yet, x passes unscaled
    // rather than being divided by zero.
    sx = stageW_ > 0 ? static_cast<double>(x) * kScriptWidth / stageW_ : x;
    sy = stageH_ > 0 ? static_cast<double>(y) * kScriptHeight / stageH_ : y;
}

// The inverse of windowToScript(), and it must change along with it, or replayed pointers land
// elsewhere.
void App::scriptToWindow(double sx, double sy, float& x, float& y) {
    if (logicalW_ > 0 && logicalH_ > 0) {
        Pointer::toRoot(*root_, static_cast<float>(sx * logicalW_ / kScriptWidth),
                        static_cast<float>(sy * logicalH_ / kScriptHeight), x, y);
        return;
    }
    x = static_cast<float>(sx * stageW_ / kScriptWidth);
    y = static_cast<float>(sy * stageH_ / kScriptHeight);
}

void App::scriptedPointer(PointerInput input, double sx, double sy) {
    float x = 0, y = 0;
    scriptToWindow(sx, sy, x, y);
    platformPointer(input, x, y);
}

void App::pointerLeft() {
    guarded("pointer handler", [&] { pointer_.leave(); });
    collectGarbage();
}

void App::start() {
    if (started_) return;
    // Set before the signal, so a handler that calls start() again returns at once. tick() calls
    // it too, so run() is not needed to begin.
    started_ = true;
    stageW_ = backend_->width();
    stageH_ = backend_->height();
    guarded("resize", [this] { resize.emit(); });
    collectGarbage();
}

double App::frameDt() {
    if (options_.fixedStep) return 1.0 / 60.0;
    const double now = clock_->nowMs();
    const double dt = lastFrameMs_ < 0 ? 1.0 / 60.0 : (now - lastFrameMs_) / 1000.0;
    lastFrameMs_ = now;
    // After a stall of 5 s the game moves on by 1 s, and a clock that steps back gives 0.
    return std::clamp(dt, 0.0, 1.0);
}

void App::tick() {
    start();
    backend_->pollEvents(*this);
    collectGarbage();
    script_.deliver(ticks_, [this](const ScriptedKey& k) {
        if (k.pointer != PointerInput::None)
            scriptedPointer(k.pointer, k.x, k.y);
        else
            platformKey(k.key, k.down);
    });
    timers_.fire();
    collectGarbage();
    deliverPosts();
    // Hidden, the game still takes input, timers and posts; only updating, drawing and screenshots
    // stop.
    if (!hidden_) {
        const double dt = frameDt();
        guarded("frame update", [&] { root_->update(dt); });
        collectGarbage();
        // Headless, nobody sees a frame that is not screenshotted: drawing it
        // would only cost time. Updates run all the same.
        const bool shotDue = std::any_of(options_.screenshots.begin(), options_.screenshots.end(),
                                         [this](const ScreenshotRequest& r) { return r.frame == ticks_; });
        if (!options_.headless || shotDue) draw();
        for (auto& shot : options_.screenshots) {
            if (shot.frame != ticks_) continue;
            std::string error;
            if (backend_->screenshot(shot.path, error)) {
                logInfo("screenshot of frame " + std::to_string(ticks_) + " written to " + shot.path);
            } else {
                logError("screenshot " + shot.path + " not written: " + error);
                shotFailed_ = true;
            }
        }
        ++frames_;
    }
    // Moves on even while hidden, so timers on the simulated clock still come due.
    if (simClock_) simClock_->advance(kFrameMs);
    ++ticks_;
    checkDigest();
    // With frames at 60, ticks 0 to 59 run. A negative number sets no limit.
    if (options_.frames >= 0 && ticks_ >= options_.frames) quit();
    if (verifyEnd_ >= 0 && ticks_ >= verifyEnd_) quit();
}

void App::draw() {
    Graphics& g = backend_->beginFrame();
    Sprite::render(*root_, g);
    backend_->endFrame();
}

int App::run() {
    start();
    // Only a run both headless and fixed-step goes at full speed.
    const bool pace = !(options_.headless && options_.fixedStep);
    while (!quitting_) {
        const auto t0 = std::chrono::steady_clock::now();
        tick();
        if (!pace || quitting_) continue;
        // Vsync paces the loop only when a frame is drawn. Hidden, the loop must sleep or it would
        // spin.
        if (backend_->vsync() && !hidden_) continue;
        // Counted from the start of the tick, so its work is taken off: after 6 ms of work it
        // sleeps about 10.7 ms, and after a late tick not at all.
        const auto next = t0 + std::chrono::microseconds(static_cast<long>(kFrameMs * 1000));
        std::this_thread::sleep_until(next);
    }
    return finish();
}

int App::finish() {
    writeRecord(Recording::endLine(ticks_));
    record_.close();
    for (const ScreenshotRequest& shot : options_.screenshots) {
        // After 100 ticks the last frame was 99, so a shot of frame 100 is reported here.
        if (shot.frame < ticks_) continue;
        logError("screenshot " + shot.path + " not written: the run ended at frame " + std::to_string(ticks_));
        shotFailed_ = true;
    }
    if (verifying_ && !verifyFailed_ && !expected_.empty()) {
        logError("the run ended at frame " + std::to_string(ticks_) + ", before the recorded digest of frame " +
                 std::to_string(expected_.begin()->first));
        verifyFailed_ = true;
    }
    if (verifying_ && !verifyFailed_) logInfo("the run matches the recording " + options_.verifyFile);
    // A failed check or screenshot outranks a script still waiting for its screen, so 3 is
    // returned only when neither failed.
    if (verifyFailed_ || shotFailed_) return 1;
    if (const auto wait = script_.pendingWait()) {
        logError("key script " + *wait + ": the screen never came (last screen " +
                 (lastScreen_.empty() ? std::string("none") : lastScreen_) + ", frame " + std::to_string(ticks_) +
                 ")");
        return 3;
    }
    return 0;
}

}  // namespace engine
