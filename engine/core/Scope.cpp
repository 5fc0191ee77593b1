/*
 * Keeps the cleanups of an owner and runs them when the scope is cut, while the token shows others
 * by weak pointer whether the scope still stands. Both onCut forms go through add().
 */
#include "engine/core/Scope.h"

#include <algorithm>

namespace engine {

Scope::Scope() : token_(std::make_shared<char>(0)) {}

Scope::~Scope() { cut(); }

void Scope::onCut(std::function<void()> cleanup) { add({std::move(cleanup), {}, false}); }

void Scope::onCut(std::function<void()> cleanup, std::weak_ptr<void> watch) {
    add({std::move(cleanup), std::move(watch), true});
}

void Scope::add(Cleanup cleanup) {
    if (!token_) {
        if (cleanup.fn && !(cleanup.watched && cleanup.watch.expired())) cleanup.fn();
        return;
    }
    if (cleanups_.size() >= sweepAt_) {
        // Sweeping only when the list has doubled keeps it linear in total.
        std::erase_if(cleanups_, [](const Cleanup& c) { return c.watched && c.watch.expired(); });
        // With 40 left after a sweep, the next one waits until 80 are held.
        sweepAt_ = std::max<std::size_t>(16, cleanups_.size() * 2);
    }
    cleanups_.push_back(std::move(cleanup));
}

void Scope::cut() {
    // Reset first, so that a cleanup registered from here on runs at once in add().
    token_.reset();
    // Cleanups may register more; drain until empty.
    while (!cleanups_.empty()) {
        auto batch = std::move(cleanups_);
        cleanups_.clear();
        for (auto& c : batch)
            if (c.fn && !(c.watched && c.watch.expired())) c.fn();
    }
}

}  // namespace engine
