#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Owns the connections, timers and callbacks made on behalf of an object.
// Cutting the scope (on dispose or destruction) runs every cleanup and expires
// the token, so nothing registered here fires into a dead owner.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Registers a cleanup; on a cut scope it runs at once.
    void onCut(std::function<void()> cleanup);
    void cut();
    bool alive() const { return token_ != nullptr; }
    // Expires when the scope is cut.
    std::weak_ptr<void> token() const { return token_; }

private:
    std::shared_ptr<void> token_;
    std::vector<std::function<void()>> cleanups_;
};

}  // namespace engine
