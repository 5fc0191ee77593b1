/*
 * Counts nested handlers in one shared state and drains the queue of put-off work as the outermost
 * one ends. The constructor raises the depth; the destructor runs the queue and then lowers it.
 * Nothing here locks, so all of it belongs on one thread.
 */
#include "engine/core/Dispatch.h"

#include <deque>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct State {
    int depth = 0;
    std::deque<std::function<void()>> later;
};

State& state() {
    static State s;
    return s;
}

void runLogged(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        logError(std::string("in work put off to the end of a handler: ") + e.what());
    } catch (...) {
        logError("in work put off to the end of a handler: unknown error");
    }
}

}  // namespace

Dispatch::Dispatch() {
    ++state().depth;
}

Dispatch::~Dispatch() {
    State& s = state();
    // Still counted as running: what this work puts off joins the queue.
    if (s.depth == 1) {
        while (!s.later.empty()) {
            // Moved out and popped before it runs, because fn may push more work onto the same
            // deque.
            std::function<void()> fn = std::move(s.later.front());
            s.later.pop_front();
            runLogged(fn);
        }
    }
    --s.depth;
}

bool Dispatch::running() {
    return state().depth > 0;
}

void Dispatch::afterward(std::function<void()> fn) {
    if (!fn) return;
    if (!running()) return runLogged(fn);
    state().later.push_back(std::move(fn));
}

}  // namespace engine
