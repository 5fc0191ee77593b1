#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scope.h"

namespace engine {

using TimerId = std::uint64_t;

// One-shot and repeating timers in milliseconds on a wall clock. They ignore
// time scales, fire between frames in deadline order (ties in the order set)
// and never fire once their owner's scope is cut.
class Timers {
public:
    explicit Timers(const Clock& clock) : clock_(clock) {}

    TimerId after(Scope& owner, double ms, std::function<void()> fn);
    TimerId every(Scope& owner, double ms, std::function<void()> fn);
    void cancel(TimerId id);
    bool pending(TimerId id) const;
    std::size_t size() const;

    // Fires every timer due by the clock's now.
    void fire();
    // Deadline of the next live timer, or -1 when there is none.
    double nextDeadline() const;
    void clear() { timers_.clear(); }

private:
    struct Timer {
        TimerId id;
        double deadline;
        double interval;  // 0 for one-shot
        std::uint64_t seq;
        std::weak_ptr<void> owner;
        std::shared_ptr<std::function<void()>> fn;
        bool cancelled = false;
    };
    TimerId schedule(Scope& owner, double ms, double interval, std::function<void()> fn);

    const Clock& clock_;
    std::vector<Timer> timers_;
    TimerId nextId_ = 1;
    std::uint64_t seq_ = 0;
};

}  // namespace engine
