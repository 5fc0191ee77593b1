/*
 * Keeps timers in two structures: a map holds the callback and owner under an id, and a min-heap
 * of deadlines says which comes next. Cancelling or the owner's end leaves the heap alone, so
 * prune() drops stale entries once they reach the top. fire() takes due entries one at a time and
 * holds back those set while it runs.
 */
#include "engine/core/Timers.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Dispatch.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
const auto later = [](const auto& a, const auto& b) { return a > b; };
}  // namespace

TimerId Timers::schedule(Scope& owner, double ms, double interval, std::function<void()> fn) {
    // A dead owner gets id 0, which no timer has, since ids start at 1.
    if (!owner.alive()) return 0;
    const TimerId id = nextId_++;
    // Set during a pass, it belongs to the next one.
    timers_.emplace(id, Timer{interval, owner.token(), std::move(fn), firing_ ? pass_ : ~std::uint64_t{0}});
    push(clock_.nowMs() + std::max(0.0, ms), id);
    return id;
}

void Timers::push(double deadline, TimerId id) {
    queue_.push_back({deadline, seq_++, id});
    std::push_heap(queue_.begin(), queue_.end(), later);
}

TimerId Timers::after(Scope& owner, double ms, std::function<void()> fn) {
    return schedule(owner, ms, 0, std::move(fn));
}

TimerId Timers::every(Scope& owner, double ms, std::function<void()> fn) {
    // A zero interval would fire forever in one pass.
    return schedule(owner, ms, std::max(1.0, ms), std::move(fn));
}

void Timers::cancel(TimerId id) { timers_.erase(id); }

bool Timers::pending(TimerId id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && live(it->second);
}

std::size_t Timers::size() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [this](const auto& kv) { return live(kv.second); }));
}

void Timers::clear() {
    timers_.clear();
    queue_.clear();
}

void Timers::prune() const {
    while (!queue_.empty()) {
        auto it = timers_.find(queue_.front().id);
        if (it != timers_.end() && live(it->second)) return;
        std::pop_heap(queue_.begin(), queue_.end(), later);
        queue_.pop_back();
    }
}

double Timers::nextDeadline() const {
    prune();
    return queue_.empty() ? -1 : queue_.front().deadline;
}

void Timers::fire() {
    // A callback that calls fire() gets nothing more from it: the outer pass carries on.
    if (firing_) return;
    const double now = clock_.nowMs();
    firing_ = true;
    const std::uint64_t pass = pass_;
    std::vector<Due> waiting;  // set during this pass
    for (;;) {
        // Repeated before every pop, since the last callback may have cancelled a timer or ended
        // its owner; at() below relies on the entry being there.
        prune();
        if (queue_.empty() || queue_.front().deadline > now) break;
        const Due due = queue_.front();
        std::pop_heap(queue_.begin(), queue_.end(), later);
        queue_.pop_back();
        Timer& t = timers_.at(due.id);
        if (t.pass == pass) {
            waiting.push_back(due);
            continue;
        }
        std::function<void()> fn;
        if (t.interval > 0) {
            // Copied, as the callback may cancel its own timer and so destroy the stored function
            // while it runs.
            fn = t.fn;
            // Missed periods are not made up: once, then the next period after now.
            const double missed = std::floor((now - due.deadline) / t.interval);
            // With deadline 100, interval 50 and now 230, missed is 2 and the next deadline is
            // 250.
            push(due.deadline + (missed + 1) * t.interval, due.id);
        } else {
            fn = std::move(t.fn);
            // Erased before the call, so pending() is already false inside the callback.
            timers_.erase(due.id);
        }
        const Dispatch dispatch;
        try {
            fn();
        } catch (const std::exception& e) {
            logError(std::string("in timer: ") + e.what());
        } catch (...) {
            logError("in timer: unknown error");
        }
    }
    for (const Due& d : waiting) {
        // The old sequence number goes back too, so ties keep the order set.
        queue_.push_back(d);
        std::push_heap(queue_.begin(), queue_.end(), later);
    }
    ++pass_;
    firing_ = false;
}

}  // namespace engine
