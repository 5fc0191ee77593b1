#pragma once

#include <memory>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Component.h"

namespace engine {

// Runs actions on its entity's update (so they follow time scales).
class Script : public Component {
public:
    using Id = std::uint64_t;
    Id run(ActionPtr action);
    void stop(Id id);
    void stopAll();
    bool running(Id id) const;
    std::size_t count() const { return running_.size(); }
    void onUpdate(double dt) override;
    void onRemoved() override { stopAll(); }

private:
    struct Running {
        Id id;
        std::shared_ptr<Action> action;
    };
    std::vector<Running> running_;
    Id nextId_ = 1;
};

}  // namespace engine
