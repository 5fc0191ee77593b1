#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scope.h"

namespace engine {

// What a run's state comes to at a frame, for --record and --verify: the
// parts the game adds (the top screen, the save, a battle's random state...),
// each "name=value", in the order they were added.
class RunDigest {
public:
    // A part that lasts as long as its owner.
    void add(Scope& owner, std::string name, std::function<std::string()> value);
    // "screen=StartScene save=1f0c..."; a part that throws reads "name=?".
    std::string text() const;
    std::size_t size() const;

private:
    struct Part {
        std::string name;
        std::function<std::string()> value;
        std::weak_ptr<void> owner;
    };
    mutable std::vector<Part> parts_;
};

}  // namespace engine
