/*
 * Points the entity at its scale while attached; removal clears the pointer only if it still names
 * this one.
 */
#include "engine/core/TimeScale.h"

#include "engine/core/Entity.h"

namespace engine {

void TimeScale::onAdded() { owner()->timeScale_ = this; }

void TimeScale::onRemoved() {
    if (owner() && owner()->timeScale_ == this) owner()->timeScale_ = nullptr;
}

}  // namespace engine
