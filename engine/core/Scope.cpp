#include "engine/core/Scope.h"

namespace engine {

Scope::Scope() : token_(std::make_shared<char>(0)) {}

Scope::~Scope() { cut(); }

void Scope::onCut(std::function<void()> cleanup) {
    if (!token_) {
        if (cleanup) cleanup();
        return;
    }
    cleanups_.push_back(std::move(cleanup));
}

void Scope::cut() {
    token_.reset();
    // Cleanups may register more; drain until empty.
    while (!cleanups_.empty()) {
        auto batch = std::move(cleanups_);
        cleanups_.clear();
        for (auto& c : batch)
            if (c) c();
    }
}

}  // namespace engine
