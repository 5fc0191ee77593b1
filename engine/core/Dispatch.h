#pragma once

#include <functional>

namespace engine {

// One handler the loop runs: a key, the pointer, a timer, a posted task, the
// frame's update. Work put off while one runs is done as the outermost one
// returns, before the loop delivers anything else (and before what was
// disposed is freed); put off outside any handler, it is done at once.
class Dispatch {
public:
    Dispatch();
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

    // Whether a handler is running.
    static bool running();
    // Runs fn once the running handler has returned; work put off by that
    // work runs in the same turn, in order. An error is logged, not thrown.
    static void afterward(std::function<void()> fn);
};

}  // namespace engine
