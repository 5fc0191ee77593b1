#include "engine/core/App.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Sprite.h"

namespace engine {

namespace {
App* current = nullptr;
constexpr double kFrameMs = 1000.0 / 60.0;

std::unique_ptr<Clock> makeClock(const Options& o) {
    if (o.fixedStep) return std::make_unique<SimClock>();
    return std::make_unique<SystemClock>();
}
}  // namespace

App::App(Options options, std::unique_ptr<Backend> backend)
    : options_(std::move(options)),
      backend_(std::move(backend)),
      clock_(makeClock(options_)),
      simClock_(options_.fixedStep ? static_cast<SimClock*>(clock_.get()) : nullptr),
      timers_(*clock_),
      random_(options_.seedGiven ? options_.seed
                                 : (options_.fixedStep ? 1
                                                       : static_cast<std::uint64_t>(
                                                             std::chrono::steady_clock::now()
                                                                 .time_since_epoch()
                                                                 .count()))),
      root_(std::make_unique<Entity>("root")) {
    if (current) throw std::logic_error("only one App at a time");
    current = this;
    root_->makeRoot();
    stageW_ = backend_->width();
    stageH_ = backend_->height();
}

App::~App() {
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
    if (started_) guarded("resize", [this] { resize.emit(); });
}

void App::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) keyboard_.releaseAll();
    guarded("hidden", [this, hidden] { hiddenChanged.emit(hidden); });
    lastFrameMs_ = -1;
}

Connection App::watchHidden(Scope& owner, std::function<void(bool)> fn) {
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
        batch.swap(posts_);
    }
    for (auto& fn : batch) {
        guarded("posted task", fn);
        collectGarbage();
    }
}

void App::guarded(const char* where, const std::function<void()>& fn) {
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
}

void App::setScriptedKeys(std::vector<ScriptedKey> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    scripted_ = std::move(keys);
    scriptedNext_ = 0;
}

void App::platformKey(const std::string& key, bool down) {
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

void App::start() {
    if (started_) return;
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
    return std::clamp(dt, 0.0, 1.0);
}

void App::tick() {
    start();
    backend_->pollEvents(*this);
    collectGarbage();
    while (scriptedNext_ < scripted_.size() && scripted_[scriptedNext_].frame <= ticks_) {
        const ScriptedKey k = scripted_[scriptedNext_++];
        platformKey(k.key, k.down);
    }
    timers_.fire();
    collectGarbage();
    deliverPosts();
    if (!hidden_) {
        const double dt = frameDt();
        guarded("frame update", [&] { root_->update(dt); });
        collectGarbage();
        Graphics& g = backend_->beginFrame();
        Sprite::render(*root_, g);
        backend_->endFrame();
        for (auto& shot : options_.screenshots) {
            if (shot.frame != ticks_) continue;
            std::string error;
            if (backend_->screenshot(shot.path, error))
                logInfo("screenshot of frame " + std::to_string(ticks_) + " written to " + shot.path);
            else
                logError("screenshot " + shot.path + " not written: " + error);
        }
        ++frames_;
    }
    if (simClock_) simClock_->advance(kFrameMs);
    ++ticks_;
    if (options_.frames >= 0 && ticks_ >= options_.frames) quit();
}

int App::run() {
    start();
    const bool pace = !(options_.headless && options_.fixedStep);
    while (!quitting_) {
        const auto t0 = std::chrono::steady_clock::now();
        tick();
        if (!pace || quitting_) continue;
        if (backend_->vsync() && !hidden_) continue;
        const auto next = t0 + std::chrono::microseconds(static_cast<long>(kFrameMs * 1000));
        std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace engine
