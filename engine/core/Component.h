#pragma once

#include <typeindex>

#include "engine/core/Handle.h"
#include "engine/core/Scope.h"

namespace engine {

class Entity;

// Behaviour attached to an entity. An entity holds at most one component of
// each slot kind; adding another of the same kind replaces it.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The kind that decides replacement; sprite kinds share one.
    virtual std::type_index slot() const { return typeid(*this); }
    virtual bool isSprite() const { return false; }

    // Attached to an entity.
    virtual void onAdded() {}
    // The entity is (or became) part of the running scene graph.
    virtual void onStart() {}
    virtual void onUpdate(double dt) { (void)dt; }
    // Left the running scene graph.
    virtual void onStop() {}
    // Detached from its entity (removed, replaced or disposed).
    virtual void onRemoved() {}

    Entity* owner() const { return owner_; }
    bool disposed() const { return !scope_.alive(); }
    // Removes the component from its entity; freed at the next safe point.
    void dispose();

    // Connections, timers and callbacks cut when this component goes.
    Scope& scope() { return scope_; }
    template <class T = Component>
    Handle<T> handle() {
        return Handle<T>(dynamic_cast<T*>(this), scope_.token());
    }

private:
    friend class Entity;
    Entity* owner_ = nullptr;
    bool started_ = false;
    Scope scope_;
};

}  // namespace engine
