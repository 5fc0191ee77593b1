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
    // A cleanup that is dropped unrun once `watch` expires (its other side is
    // gone), so short-lived connections do not pile up on a long-lived owner.
    void onCut(std::function<void()> cleanup, std::weak_ptr<void> watch);
    void cut();
    bool alive() const { return token_ != nullptr; }
    // Expires when the scope is cut.
    std::weak_ptr<void> token() const { return token_; }
    // Cleanups held (ones whose other side went may wait for the next sweep).
    std::size_t size() const { return cleanups_.size(); }

private:
    struct Cleanup {
        std::function<void()> fn;
        std::weak_ptr<void> watch;
        bool watched = false;
    };
    void add(Cleanup cleanup);

    std::shared_ptr<void> token_;
    std::vector<Cleanup> cleanups_;
    std::size_t sweepAt_ = 16;
};

}  // namespace engine
