#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"

namespace engine {

// Runs actions on its entity's update (so they follow time scales). An
// action may run under a tag, to be stopped with the others of its tag.
class Script : public Component {
public:
    using Id = std::uint64_t;
    using Tag = int;
    static constexpr Tag kNoTag = -1;

    Id run(ActionPtr action, Tag tag = kNoTag);
    // Calls fn once after this many seconds of the entity's time (world time
    // under a time scale: it waits while the world is paused).
    Id after(double seconds, std::function<void()> fn, Tag tag = kNoTag);
    void stop(Id id);
    void stopTag(Tag tag);
    void stopAll();
    bool running(Id id) const;
    bool runningTag(Tag tag) const;
    std::size_t count() const;
    void onUpdate(double dt) override;
    void onRemoved() override { stopAll(); }

private:
    struct Running {
        Id id;
        Tag tag;
        ActionPtr action;
        bool stopped = false;
    };
    void sweep();

    std::vector<Running> running_;
    Id nextId_ = 1;
    bool updating_ = false;
    bool stoppedSome_ = false;
};

}  // namespace engine
