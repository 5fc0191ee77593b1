#include "engine/core/Component.h"

#include "engine/core/Entity.h"

namespace engine {

Component::~Component() = default;

void Component::dispose() {
    // Removed already, or told with its disposed entity: removal is told once.
    if (!scope_.alive()) return;
    if (owner_)
        owner_->remove(*this);
    else
        scope_.cut();
}

}  // namespace engine
