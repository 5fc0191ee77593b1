/*
 * Owns the scene tree's children and components, updates them parent first, and lets handlers add
 * or remove them in the middle of a pass. Removal leaves an empty slot instead of shifting the
 * vectors, and the holes are closed once no pass holds that entity. What is disposed gets its
 * notifications at once but is parked in a shared trash, so pointers further up the call stack
 * stay valid until collectGarbage() runs. That call must therefore come when no entity or
 * component code is running.
 */
#include "engine/core/Entity.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/TimeScale.h"

namespace engine {

namespace {

struct Trash {
    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<std::unique_ptr<Component>> components;
};

Trash& trash() {
    static Trash t;
    return t;
}

}  // namespace

// Holds an entity's slots still while code runs over them; tidies on the way
// out, whatever way that is.
struct EntityPass {
    explicit EntityPass(Entity& e) : e(e) { ++e.iterating_; }
    ~EntityPass() {
        --e.iterating_;
        e.tidy();
    }
    EntityPass(const EntityPass&) = delete;
    EntityPass& operator=(const EntityPass&) = delete;
    Entity& e;
};

void collectGarbage() {
    auto& t = trash();
    // Destructors may dispose more objects, which lands them in the trash again. The lists are
    // moved out before clearing so such additions never touch a vector being emptied, and the loop
    // goes on until nothing new arrives.
    while (!t.entities.empty() || !t.components.empty()) {
        auto entities = std::move(t.entities);
        auto components = std::move(t.components);
        t.entities.clear();
        t.components.clear();
        entities.clear();
        components.clear();
    }
}

std::size_t pendingGarbage() { return trash().entities.size() + trash().components.size(); }

Entity::~Entity() {
    if (!disposed_) markDisposed(onStage());
}

Component& Entity::add(std::unique_ptr<Component> component) {
    Component* c = component.get();
    for (auto& existing : components_)
        if (existing && existing->slot() == c->slot()) {
            // Outside a pass, remove() erases the slot on its way out and invalidates this loop's
            // iterator, so the break must follow directly.
            remove(*existing);
            break;
        }
    components_.push_back(std::move(component));
    c->owner_ = this;
    if (c->isSprite()) {
        sprite_ = static_cast<Sprite*>(c);
        drawingChanged();
    }
    // A disposed entity still takes ownership, but the component is cut off at once and never
    // hears onAdded().
    if (disposed_) {
        c->scope_.cut();
        return *c;
    }
    c->onAdded();
    return *c;
}

void Entity::remove(Component& component) {
    for (auto& slot : components_) {
        if (slot.get() != &component) continue;
        Component* c = slot.get();
        // A component of a disposed entity was told already; it goes with the entity.
        if (!c->scope_.alive()) return;
        EntityPass pass(*this);
        if (c->started_) {
            c->started_ = false;
            c->onStop();
        }
        c->onRemoved();
        c->scope_.cut();
        c->owner_ = nullptr;
        if (sprite_ == c) {
            sprite_ = nullptr;
            drawingChanged();
        }
        // The notifications may have touched components_; find the slot again.
        for (auto& s : components_)
            if (s.get() == c) {
                // Parked rather than destroyed, since the component may be removing itself and
                // still be on the call stack.
                trash().components.push_back(std::move(s));
                break;
            }
        componentHoles_ = true;
        return;
    }
}

Entity& Entity::addChild(std::unique_ptr<Entity> child, bool append) {
    Entity* e = child.get();
    drawingChanged();
    if (append) {
        e->slot_ = children_.size();
        children_.push_back(std::move(child));
    } else {
        children_.insert(children_.begin(), std::move(child));
        reindex(0);
        // The running pass keeps its place and does not reach the newcomer.
        if (cursor_) {
            // With the cursor at 2 and the end at 5, inserting in front gives 3 and 6, so the
            // child being updated is still the one under the cursor. An appended child leaves the
            // end alone and waits for the next update.
            ++*cursor_;
            ++*end_;
        }
    }
    e->parent_ = this;
    if (disposed_) e->markDisposed(false);
    return *e;
}

Entity& Entity::addChild(std::string childName) {
    return addChild(std::make_unique<Entity>(std::move(childName)));
}

std::unique_ptr<Entity> Entity::takeChild(Entity& child) {
    // slot_ normally gives the place directly; the linear search is the fallback when it does not
    // match.
    std::size_t k = child.slot_;
    if (k >= children_.size() || children_[k].get() != &child) {
        k = 0;
        while (k < children_.size() && children_[k].get() != &child) ++k;
        if (k == children_.size()) return nullptr;
    }
    drawingChanged();
    std::unique_ptr<Entity> out = std::move(children_[k]);
    ++holes_;
    // Outside a pass, compact once half the slots are empty: linear in total.
    if (iterating_ == 0 && holes_ * 2 > children_.size()) compact();
    return out;
}

std::unique_ptr<Entity> Entity::removeChild(Entity& child) {
    if (child.parent_ != this) return nullptr;
    std::unique_ptr<Entity> out = takeChild(child);
    if (!out) return nullptr;
    out->parent_ = nullptr;
    // Asked of this entity, because the child has no parent any more. stopTree() clears the
    // started flags, so the components get onStart() again if the subtree is later updated
    // elsewhere.
    if (onStage()) out->stopTree();
    return out;
}

void Entity::disposeChildren() {
    EntityPass pass(*this);
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (Entity* c = children_[i].get()) c->dispose();
}

void Entity::dispose() {
    if (disposed_) return;
    // Must come before the parent link is cleared: onStage() climbs through it to learn whether
    // onStop() is due. An entity without a parent is only marked, and stays with whoever owns it.
    markDisposed(onStage());
    if (parent_) {
        if (auto slot = parent_->takeChild(*this)) trash().entities.push_back(std::move(slot));
        parent_ = nullptr;
    }
}

void Entity::sortChildren(Order less) {
    if (!less) return;
    // During a pass the order waits for the pass to end, and a later call replaces one still
    // waiting.
    pendingOrder_ = std::move(less);
    tidy();
}

void Entity::markDisposed(bool running) {
    // Set before any notification, so a handler that calls dispose() again returns at once.
    // `running` is handed down because onStage() already answers false below a root that is being
    // disposed.
    disposed_ = true;
    EntityPass pass(*this);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c || !c->scope_.alive()) continue;
        if (running && c->started_) {
            c->started_ = false;
            c->onStop();
        }
        c->onRemoved();
        // The dead scope marks the component as told, which keeps remove() and this loop from
        // notifying it twice.
        c->scope_.cut();
    }
    scope_.cut();
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (Entity* ch = children_[i].get(); ch && !ch->disposed_) ch->markDisposed(running);
}

void Entity::tidy() {
    if (iterating_ > 0) return;
    if (componentHoles_) {
        componentHoles_ = false;
        std::erase_if(components_, [](auto& c) { return !c; });
    }
    if (holes_ > 0 || pendingOrder_) compact();
}

void Entity::compact() {
    if (holes_ > 0) {
        std::erase_if(children_, [](auto& c) { return !c; });
        holes_ = 0;
        reindex(0);
    }
    if (!pendingOrder_) return;
    // Taken out of the member because an order applies once; children added later are not sorted
    // by it.
    Order less = std::move(pendingOrder_);
    pendingOrder_ = nullptr;
    try {
        std::stable_sort(children_.begin(), children_.end(),
                         [&less](const auto& a, const auto& b) { return less(*a, *b); });
    } catch (const std::exception& e) {
        logError("sorting the children of \"" + name + "\": " + e.what());
    }
    // The slots still hold the old places: a child elsewhere now is drawn in another order.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->slot_ != i) {
            drawingChanged();
            break;
        }
    reindex(0);
}

void Entity::reindex(std::size_t from) {
    for (std::size_t i = from; i < children_.size(); ++i)
        if (children_[i]) children_[i]->slot_ = i;
}

std::vector<Entity*> Entity::children() const {
    std::vector<Entity*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        if (c) out.push_back(c.get());
    return out;
}

std::size_t Entity::childCount() const { return children_.size() - holes_; }

Entity* Entity::firstChild() const {
    for (auto& c : children_)
        if (c) return c.get();
    return nullptr;
}

Entity* Entity::lastChild() const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (*it) return it->get();
    return nullptr;
}

Entity* Entity::find(const std::string& childName) {
    for (auto& c : children_) {
        if (!c) continue;
        if (c->name == childName) return c.get();
        // Depth first: a child's whole subtree is searched before its next sibling. The entity's
        // own name is not tested.
        if (Entity* e = c->find(childName)) return e;
    }
    return nullptr;
}

bool Entity::onStage() const {
    for (const Entity* e = this; e; e = e->parent_)
        if (e->root_) return !e->disposed_;
    return false;
}

void Entity::makeRoot() { root_ = true; }

void Entity::stopTree() {
    EntityPass pass(*this);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c && c->started_) {
            c->started_ = false;
            c->onStop();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (Entity* ch = children_[i].get()) ch->stopTree();
}

void Entity::updateComponents(double dt) {
    // Components added from here on start at the next update.
    const std::size_t n = components_.size();
    // The caller's pass keeps slots from shifting, so n stays a valid bound; disposed_ is read
    // each turn because a component may dispose the entity.
    for (std::size_t i = 0; i < n && !disposed_; ++i) {
        Component* c = components_[i].get();
        if (!c) continue;
        if (!c->started_) {
            c->started_ = true;
            c->onStart();
            // onStart() may have removed this very component, which clears its owner, or disposed
            // the entity; either way it gets no update.
            if (c->owner_ != this || disposed_) continue;
        }
        c->onUpdate(dt);
    }
}

void Entity::reportThrow(const char* what) {
    // Logged once per entity, or a component that throws in every frame would flood the log.
    if (threw_) return;
    threw_ = true;
    logError("in update of \"" + name + "\": " + what);
}

void Entity::update(double dt) {
    if (disposed_) return;
    EntityPass pass(*this);
    try {
        if (timeScale_) {
            timeScale_->scale.update(dt);
            const double s = timeScale_->scale.get();
            // A scale of zero stops the whole subtree, as the children are not reached either.
            // Otherwise scales multiply downwards: 0.5 under 0.5 leaves a grandchild a quarter of
            // the time.
            if (s <= 0) return;
            dt *= s;
        }
        updateComponents(dt);
    } catch (const std::exception& e) {
        // A throw skips the entity's remaining components for this turn, but its children are
        // still updated.
        reportThrow(e.what());
    } catch (...) {
        reportThrow("unknown error");
    }
    std::size_t i = 0, end = children_.size();
    struct Cursor {
        Entity& e;
        std::size_t *cursor, *end;
        // Restores the outer pass's pointers on every way out, so addChild() never writes through
        // pointers to locals that are gone.
        ~Cursor() {
            e.cursor_ = cursor;
            e.end_ = end;
        }
    } restore{*this, cursor_, end_};
    cursor_ = &i;
    end_ = &end;
    for (; i < end && !disposed_; ++i)
        if (Entity* ch = children_[i].get()) ch->update(dt);
}

}  // namespace engine
