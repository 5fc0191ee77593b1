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
    // Runs n turns of the loop (each 1/60 s).
    void step(int n = 1);
    // Runs until the simulated clock has moved by at least ms.
    void advanceMs(double ms);

private:
    std::unique_ptr<App> app_;
};

}  // namespace engine
