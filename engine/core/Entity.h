#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Graphics.h"
#include "engine/core/Handle.h"
#include "engine/core/Scope.h"

namespace engine {

class Sprite;
class TimeScale;

// A node of the scene graph: ordered children and at most one component of
// each kind. The graph owns its entities; dispose() detaches at once and
// frees at the next safe point (collectGarbage), so code running on after a
// listener disposed its own entity still touches valid memory.
//
// A component added while its entity is live starts (onStart) on the next
// update of that entity, not inside add(). A child added while its parent
// updates its children is first updated in the next frame.
class Entity {
    // What drawing reads of every entity, first and together.
    Sprite* sprite_ = nullptr;
    std::vector<std::unique_ptr<Entity>> children_;
    // Drawn, and unchanged since: what the subtree queued (kept_, for an
    // entity with children) may be sent again. Cleared up the tree on a
    // change; an entity already cleared stands for its ancestors.
    bool drawn_ = false;
    // Kept last time it was drawn and changed since, or walked without keeping.
    bool busy_ = false;
    std::unique_ptr<KeptDrawing> kept_;

public:
    using Order = std::function<bool(const Entity&, const Entity&)>;

    Entity() = default;
    explicit Entity(std::string name) : name(std::move(name)) {}
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    template <class T, class... A>
    T& add(A&&... args) {
        return static_cast<T&>(add(std::make_unique<T>(std::forward<A>(args)...)));
    }
    // Replaces a component of the same slot kind, if any.
    Component& add(std::unique_ptr<Component> component);
    void remove(Component& component);

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (c)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    Entity& addChild(std::unique_ptr<Entity> child, bool append = true);
    Entity& addChild(std::string childName = {});
    // Detaches a child without disposing it (it stops if it was running).
    std::unique_ptr<Entity> removeChild(Entity& child);
    void disposeChildren();
    void dispose();
    // Stable sort of the children (later ones draw on top). While the children
    // are being updated it applies at the end of that pass. No stop or start
    // notifications are sent.
    void sortChildren(Order less);

    // The entity's sprite, if it has one (any sprite kind).
    Sprite* sprite() const { return sprite_; }

    Entity* parent() const { return parent_; }
    std::vector<Entity*> children() const;
    std::size_t childCount() const;
    Entity* firstChild() const;
    Entity* lastChild() const;
    // Depth-first search by name below this entity.
    Entity* find(const std::string& childName);

    bool disposed() const { return disposed_; }
    // True when the entity hangs below a running root.
    bool onStage() const;
    void makeRoot();

    // One frame: own components in the order added, then the children. A
    // component that throws is logged (once per entity) and the rest of the
    // tree goes on.
    void update(double dt);

    // Something this entity or its subtree draws changed: it and the
    // ancestors whose kept drawing holds it are drawn again.
    void drawingChanged() {
        for (Entity* e = this; e && e->drawn_; e = e->parent_) e->drawn_ = false;
    }

    Scope& scope() { return scope_; }
    Handle<Entity> handle() { return Handle<Entity>(this, scope_.token()); }

    // Raw slots for traversals that call no game code (drawing); may hold nulls.
    const std::vector<std::unique_ptr<Entity>>& childSlots() const { return children_; }

    std::string name;

private:
    friend class TimeScale;
    friend class Sprite;
    friend struct EntityPass;
    void stopTree();
    void markDisposed(bool running);
    std::unique_ptr<Entity> takeChild(Entity& child);
    void tidy();
    void compact();
    void reindex(std::size_t from);
    void updateComponents(double dt);
    void reportThrow(const char* what);

    Entity* parent_ = nullptr;
    std::size_t slot_ = 0;  // index in the parent's children_
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t holes_ = 0;  // null slots in children_
    // The running children pass: its position and end, moved by front inserts.
    std::size_t* cursor_ = nullptr;
    std::size_t* end_ = nullptr;
    Order pendingOrder_;
    TimeScale* timeScale_ = nullptr;
    Scope scope_;
    bool disposed_ = false;
    bool root_ = false;
    bool componentHoles_ = false;
    bool threw_ = false;
    int iterating_ = 0;
};

// Frees everything disposed since the last call. The app calls it after each
// event dispatch and each frame; tests may call it directly.
void collectGarbage();
std::size_t pendingGarbage();

}  // namespace engine
