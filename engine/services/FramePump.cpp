#include "engine/services/FramePump.h"

#include "engine/core/App.h"

namespace engine {

namespace {

void schedule(std::weak_ptr<void> life, std::shared_ptr<std::function<bool()>> step) {
    // A task posted from a posted task runs on the next turn.
    App::instance().post([life, step] {
        if (life.expired()) return;
        const bool again = (*step)();
        if (again && !life.expired()) schedule(life, step);
    });
}

}  // namespace

void FramePump::start(std::weak_ptr<void> life, std::function<bool()> step) {
    schedule(std::move(life), std::make_shared<std::function<bool()>>(std::move(step)));
}

}  // namespace engine
