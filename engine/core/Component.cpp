#include "engine/core/Component.h"

#include "engine/core/Entity.h"

namespace engine {

Component::~Component() = default;

void Component::dispose() {
    if (owner_)
        owner_->remove(*this);
    else
        scope_.cut();
}

}  // namespace engine
