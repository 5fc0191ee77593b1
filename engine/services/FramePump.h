#pragma once

#include <functional>
#include <memory>

namespace engine {

// Runs a step once every turn of the app's loop, between frames, starting
// with the next turn (never inside the call that starts it), for as long as
// the step returns true and `life` has not expired. Game thread only.
class FramePump {
public:
    static void start(std::weak_ptr<void> life, std::function<bool()> step);
};

}  // namespace engine
