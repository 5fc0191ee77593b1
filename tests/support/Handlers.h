#pragma once

// The kinds of handler the loop runs, for tests that ask something of one:
// two handlers of a kind set up to run one after the other in the next turn.
#include <functional>
#include <string>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Driver.h"
#include "engine/core/Entity.h"

namespace gametest {

enum class Handler { Key, Timer, PostedTask, FrameUpdate };

inline const char* handlerName(Handler h) {
    switch (h) {
        case Handler::Key:
            return "Key";
        case Handler::Timer:
            return "Timer";
        case Handler::PostedTask:
            return "PostedTask";
        case Handler::FrameUpdate:
            return "FrameUpdate";
    }
    return "?";
}

// Calls its function at its first update.
class OnFirstUpdate : public engine::Component {
public:
    explicit OnFirstUpdate(std::function<void()> fn) : fn_(std::move(fn)) {}
    void onUpdate(double) override {
        if (auto fn = std::exchange(fn_, nullptr)) fn();
    }

private:
    std::function<void()> fn_;
};

// Sets a and then b up as two handlers of the kind in the driver's next turn:
// two keys of one turn (a key script; X and Y, as the game reads B as
// Back), two timers due together, two posted tasks, two components updated
// in one frame.
inline void twoHandlers(engine::Driver& d, Handler kind, std::function<void()> a, std::function<void()> b) {
    engine::App& app = d.app();
    engine::Scope& scope = d.root().scope();
    switch (kind) {
        case Handler::Key: {
            app.keyboard().down.connect(scope, [a = std::move(a), b = std::move(b)](const std::string& key) {
                (key == "X" ? a : b)();
            });
            engine::ScriptedKey first, second;
            first.frame = second.frame = app.tickCount();
            first.key = "X";
            second.key = "Y";
            app.setScriptedKeys({first, second});
            break;
        }
        case Handler::Timer:
            app.timers().after(scope, 0, std::move(a));
            app.timers().after(scope, 0, std::move(b));
            break;
        case Handler::PostedTask:
            app.post(std::move(a));
            app.post(std::move(b));
            break;
        case Handler::FrameUpdate:
            d.root().addChild("first").add<OnFirstUpdate>(std::move(a));
            d.root().addChild("second").add<OnFirstUpdate>(std::move(b));
            break;
    }
}

}  // namespace gametest
