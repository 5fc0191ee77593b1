#pragma once

#include <memory>
#include <string>

#include "engine/core/App.h"

namespace engine {

// Drives an app in-process the way the headless harness does: fixed steps,
// the simulated clock, scripted keys. Tests build one per case.
class Driver {
public:
    explicit Driver(std::unique_ptr<Backend> backend = nullptr, Options options = {});
    ~Driver();

    App& app() { return *app_; }
    Entity& root() { return app_->root(); }
    SimClock& clock() { return *app_->simClock(); }

    void press(const std::string& key) { app_->platformKey(key, true); }
    void release(const std::string& key) { app_->platformKey(key, false); }
    void tap(const std::string& key) {
        press(key);
        release(key);
    }
    // The pointer at a point of the default 1280x720 window, as a key script gives it.
    void pointerMove(double x, double y) { app_->scriptedPointer(PointerInput::Move, x, y); }
    void pointerDown(double x, double y) { app_->scriptedPointer(PointerInput::Press, x, y); }
    void pointerUp(double x, double y) { app_->scriptedPointer(PointerInput::Release, x, y); }
    void click(double x, double y) {
        pointerDown(x, y);
        pointerUp(x, y);
    }
    // Runs n turns of the loop (each 1/60 s).
    void step(int n = 1);
    // Runs until the simulated clock has moved by at least ms.
    void advanceMs(double ms);

private:
    std::unique_ptr<App> app_;
};

}  // namespace engine
