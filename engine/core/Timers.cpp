#include "engine/core/Timers.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

TimerId Timers::schedule(Scope& owner, double ms, double interval, std::function<void()> fn) {
    if (!owner.alive()) return 0;
    Timer t;
    t.id = nextId_++;
    t.deadline = clock_.nowMs() + std::max(0.0, ms);
    t.interval = interval;
    t.seq = seq_++;
    t.owner = owner.token();
    t.fn = std::make_shared<std::function<void()>>(std::move(fn));
    timers_.push_back(std::move(t));
    return timers_.back().id;
}

TimerId Timers::after(Scope& owner, double ms, std::function<void()> fn) {
    return schedule(owner, ms, 0, std::move(fn));
}

TimerId Timers::every(Scope& owner, double ms, std::function<void()> fn) {
    // A zero interval would fire forever in one pass.
    return schedule(owner, ms, std::max(1.0, ms), std::move(fn));
}

void Timers::cancel(TimerId id) {
    for (auto& t : timers_)
        if (t.id == id) t.cancelled = true;
}

bool Timers::pending(TimerId id) const {
    for (auto& t : timers_)
        if (t.id == id) return !t.cancelled && !t.owner.expired();
    return false;
}

std::size_t Timers::size() const {
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) {
        return !t.cancelled && !t.owner.expired();
    }));
}

double Timers::nextDeadline() const {
    double best = -1;
    for (auto& t : timers_)
        if (!t.cancelled && !t.owner.expired() && (best < 0 || t.deadline < best)) best = t.deadline;
    return best;
}

void Timers::fire() {
    const double now = clock_.nowMs();
    for (;;) {
        std::erase_if(timers_, [](const Timer& t) { return t.cancelled || t.owner.expired(); });
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->deadline <= now &&
                (due == timers_.end() || it->deadline < due->deadline ||
                 (it->deadline == due->deadline && it->seq < due->seq)))
                due = it;
        if (due == timers_.end()) return;
        auto fn = due->fn;
        if (due->interval > 0) {
            due->deadline += due->interval;
            due->seq = seq_++;
        } else {
            due->cancelled = true;
        }
        try {
            (*fn)();
        } catch (const std::exception& e) {
            logError(std::string("in timer: ") + e.what());
        } catch (...) {
            logError("in timer: unknown error");
        }
    }
}

}  // namespace engine
