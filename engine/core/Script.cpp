#include "engine/core/Script.h"

#include "engine/core/Entity.h"

namespace engine {

Script::Id Script::run(ActionPtr action) {
    const Id id = nextId_++;
    running_.push_back({id, std::shared_ptr<Action>(std::move(action))});
    return id;
}

void Script::stop(Id id) {
    std::erase_if(running_, [id](const Running& r) { return r.id == id; });
}

void Script::stopAll() { running_.clear(); }

bool Script::running(Id id) const {
    for (auto& r : running_)
        if (r.id == id) return true;
    return false;
}

void Script::onUpdate(double dt) {
    // Actions may stop or start actions, or dispose the entity, while running.
    auto snapshot = running_;
    for (auto& r : snapshot) {
        if (disposed() || !owner()) return;
        if (!running(r.id)) continue;
        if (r.action->update(dt, *owner()) >= 0) stop(r.id);
    }
}

}  // namespace engine
