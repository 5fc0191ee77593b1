/*
 * Keeps a list of running actions and advances each one once per update of the entity. Stopping
 * only marks an entry; sweep() erases the marked ones, at once or, during an update, when the pass
 * ends. The queries therefore skip marked entries.
 */
#include "engine/core/Script.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace engine {

Script::Id Script::run(ActionPtr action, Tag tag) {
    const Id id = nextId_++;
    // A null action still uses up an id, but one that running() reports as false.
    if (action) running_.push_back({id, tag, std::move(action)});
    return id;
}

Script::Id Script::after(double seconds, std::function<void()> fn, Tag tag) {
    return run(sequence(delay(seconds), call(std::move(fn))), tag);
}

// An action stopped while actions run is freed once the pass is over: it may
// be the one running.
void Script::stop(Id id) {
    for (auto& r : running_)
        if (r.id == id) {
            r.stopped = true;
            stoppedSome_ = true;
        }
    sweep();
}

void Script::stopTag(Tag tag) {
    // Untagged actions all carry kNoTag, so without this check they would all be stopped together.
    if (tag == kNoTag) return;
    for (auto& r : running_)
        if (r.tag == tag) {
            r.stopped = true;
            stoppedSome_ = true;
        }
    sweep();
}

void Script::stopAll() {
    for (auto& r : running_) r.stopped = true;
    stoppedSome_ = !running_.empty();
    sweep();
}

void Script::sweep() {
    // Erasing during a pass would shift the indices onUpdate() is using; stoppedSome_ stays set
    // for the sweep in ~Pass().
    if (updating_ || !stoppedSome_) return;
    stoppedSome_ = false;
    std::erase_if(running_, [](const Running& r) { return r.stopped; });
}

bool Script::running(Id id) const {
    return std::any_of(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id && !r.stopped; });
}

bool Script::runningTag(Tag tag) const {
    return tag != kNoTag &&
           std::any_of(running_.begin(), running_.end(), [tag](const Running& r) { return r.tag == tag && !r.stopped; });
}

std::size_t Script::count() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.stopped; }));
}

void Script::onUpdate(double dt) {
    // Actions may stop or start actions, or dispose the entity, while running;
    // ones started now run from the next update.
    struct Pass {
        Script& s;
        explicit Pass(Script& s) : s(s) { s.updating_ = true; }
        ~Pass() {
            s.updating_ = false;
            s.sweep();
        }
    } pass(*this);
    // Fixed before the loop, so actions appended by a running one wait for the next update.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (disposed() || !owner()) return;
        if (running_[i].stopped) continue;
        Action* a = running_[i].action.get();
        if (Action::run(*a, dt, *owner()) >= 0) {
            // Looked up by index again, since an action that starts another may have made the
            // vector move its entries.
            running_[i].stopped = true;
            stoppedSome_ = true;
        }
    }
}

}  // namespace engine
