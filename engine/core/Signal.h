#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Scope.h"

namespace engine {

// A handle to one listener; disconnecting is idempotent and safe after the
// signal is gone.
class Connection {
public:
    Connection() = default;
    Connection(std::function<void()> disconnect, std::weak_ptr<bool> flag)
        : disconnect_(std::move(disconnect)), flag_(std::move(flag)) {}
    void disconnect() {
        if (disconnect_) {
            auto d = std::move(disconnect_);
            disconnect_ = nullptr;
            d();
        }
    }
    bool connected() const {
        auto f = flag_.lock();
        return f && *f;
    }

private:
    std::function<void()> disconnect_;
    std::weak_ptr<bool> flag_;
};

// Listeners run in the order connected. One connected during an emission is
// first called at the next emission; one disconnected during an emission is
// still called in it if its turn has not come. An emission started from a
// listener of the same signal is queued and runs after the current one.
template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Fn fn) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(fn);
        slot->connected = std::make_shared<bool>(true);
        if (!state_) state_ = std::make_shared<State>();  // made on first use: most signals never get a listener
        state_->slots.push_back(slot);
        std::weak_ptr<State> ws = state_;
        std::weak_ptr<Slot> wslot = slot;
        return Connection(
            [ws, wslot] {
                auto s = ws.lock();
                auto sl = wslot.lock();
                if (!sl) return;
                *sl->connected = false;
                if (!s) return;
                auto& v = s->slots;
                for (auto it = v.begin(); it != v.end(); ++it)
                    if (*it == sl) {
                        v.erase(it);
                        break;
                    }
            },
            slot->connected);
    }

    // Connection cut together with its owner.
    Connection connect(Scope& owner, Fn fn) {
        Connection c = connect(std::move(fn));
        // Dropped from the owner once the listener is gone (disconnected, or the signal died).
        owner.onCut([c]() mutable { c.disconnect(); }, state_->slots.back()->connected);
        return c;
    }

    void emit(Args... args) {
        if (!state_) return;
        auto state = state_;  // keeps the slots alive if the signal dies mid-emission
        if (state->emitting) {
            state->queue.emplace_back(args...);
            return;
        }
        state->emitting = true;
        // A listener that throws ends the emission, and the ones queued behind
        // it with it: none is delivered later as if it were new.
        struct Reset {
            State* s;
            ~Reset() {
                s->emitting = false;
                s->queue.clear();
            }
        } reset{state.get()};
        run(*state, args...);
        while (!state->queue.empty()) {
            auto next = std::move(state->queue.front());
            state->queue.pop_front();
            std::apply([&](auto&... a) { run(*state, a...); }, next);
        }
    }

    bool hasListeners() const { return state_ && !state_->slots.empty(); }
    std::size_t listenerCount() const { return state_ ? state_->slots.size() : 0; }

private:
    struct Slot {
        Fn fn;
        std::shared_ptr<bool> connected;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        bool emitting = false;
        std::deque<std::tuple<std::decay_t<Args>...>> queue;
    };

    static void run(State& state, const std::decay_t<Args>&... args) {
        auto snapshot = state.slots;
        for (auto& slot : snapshot) slot->fn(args...);
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
