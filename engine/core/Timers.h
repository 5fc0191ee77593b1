#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scope.h"

namespace engine {

using TimerId = std::uint64_t;

// One-shot and repeating timers in milliseconds on a wall clock. They ignore
// time scales, fire between frames in deadline order (ties in the order set)
// and never fire once their owner's scope is cut. A timer set while timers
// fire waits for the next pass; a repeating timer that missed periods fires
// once and goes on at its next period after now.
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
    void clear();

private:
    struct Timer {
        double interval;  // 0 for one-shot
        std::weak_ptr<void> owner;
        std::function<void()> fn;
        std::uint64_t pass;  // the pass it was set in; it waits for a later one
    };
    // Deadline order, ties in the order set; stale entries are skipped.
    struct Due {
        double deadline;
        std::uint64_t seq;
        TimerId id;
        bool operator>(const Due& o) const { return deadline != o.deadline ? deadline > o.deadline : seq > o.seq; }
    };
    TimerId schedule(Scope& owner, double ms, double interval, std::function<void()> fn);
    void push(double deadline, TimerId id);
    bool live(const Timer& t) const { return !t.owner.expired(); }
    // Drops dead entries off the top of the queue.
    void prune() const;

    const Clock& clock_;
    std::unordered_map<TimerId, Timer> timers_;
    mutable std::vector<Due> queue_;  // a min-heap
    TimerId nextId_ = 1;
    std::uint64_t seq_ = 0;
    std::uint64_t pass_ = 0;  // counts passes of fire(); odd while one runs
    bool firing_ = false;
};

}  // namespace engine
