#include "engine/core/Entity.h"

#include <algorithm>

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

void collectGarbage() {
    auto& t = trash();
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
            remove(*existing);
            break;
        }
    components_.push_back(std::move(component));
    c->owner_ = this;
    if (c->isSprite()) sprite_ = static_cast<Sprite*>(c);
    if (disposed_) {
        c->scope_.cut();
        return *c;
    }
    c->onAdded();
    if (c->owner_ == this && !c->started_ && onStage()) {
        c->started_ = true;
        c->onStart();
    }
    return *c;
}

void Entity::remove(Component& component) {
    for (auto& slot : components_) {
        if (slot.get() != &component) continue;
        Component* c = slot.get();
        if (c->started_) {
            c->started_ = false;
            c->onStop();
        }
        c->onRemoved();
        c->scope_.cut();
        c->owner_ = nullptr;
        if (sprite_ == c) sprite_ = nullptr;
        // The loop above may have touched components_; find the slot again.
        for (auto& s : components_)
            if (s.get() == c) {
                trash().components.push_back(std::move(s));
                break;
            }
        dirty_ = true;
        compact();
        return;
    }
}

Entity& Entity::addChild(std::unique_ptr<Entity> child, bool append) {
    Entity* e = child.get();
    if (append)
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin(), std::move(child));
    e->parent_ = this;
    if (disposed_)
        e->markDisposed(false);
    else if (onStage())
        e->startTree();
    return *e;
}

Entity& Entity::addChild(std::string childName) {
    return addChild(std::make_unique<Entity>(std::move(childName)));
}

void Entity::sortChildren(const std::function<bool(const Entity&, const Entity&)>& less) {
    // Freed slots go last.
    std::stable_sort(children_.begin(), children_.end(), [&less](const auto& a, const auto& b) {
        if (!a || !b) return a && !b;
        return less(*a, *b);
    });
}

std::unique_ptr<Entity> Entity::removeChild(Entity& child) {
    for (auto& slot : children_) {
        if (slot.get() != &child) continue;
        std::unique_ptr<Entity> out = std::move(slot);
        dirty_ = true;
        compact();
        out->parent_ = nullptr;
        if (onStage()) out->stopTree();
        return out;
    }
    return nullptr;
}

void Entity::disposeChildren() {
    for (Entity* c : children()) c->dispose();
}

void Entity::dispose() {
    if (disposed_) return;
    markDisposed(onStage());
    if (parent_) {
        Entity* p = parent_;
        for (auto& slot : p->children_)
            if (slot.get() == this) {
                trash().entities.push_back(std::move(slot));
                break;
            }
        p->dirty_ = true;
        p->compact();
        parent_ = nullptr;
    }
}

void Entity::markDisposed(bool running) {
    disposed_ = true;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c) continue;
        if (running && c->started_) {
            c->started_ = false;
            c->onStop();
        }
        c->onRemoved();
        c->scope_.cut();
    }
    scope_.cut();
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (Entity* ch = children_[i].get(); ch && !ch->disposed_) ch->markDisposed(running);
}

void Entity::compact() {
    if (iterating_ > 0 || !dirty_) return;
    dirty_ = false;
    std::erase_if(components_, [](auto& c) { return !c; });
    std::erase_if(children_, [](auto& c) { return !c; });
}

std::vector<Entity*> Entity::children() const {
    std::vector<Entity*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        if (c) out.push_back(c.get());
    return out;
}

std::size_t Entity::childCount() const {
    return static_cast<std::size_t>(std::count_if(children_.begin(), children_.end(), [](auto& c) { return c != nullptr; }));
}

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
        if (Entity* e = c->find(childName)) return e;
    }
    return nullptr;
}

bool Entity::onStage() const {
    for (const Entity* e = this; e; e = e->parent_)
        if (e->root_) return !e->disposed_;
    return false;
}

void Entity::makeRoot() {
    root_ = true;
    startTree();
}

void Entity::startTree() {
    ++iterating_;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c && !c->started_ && !disposed_) {
            c->started_ = true;
            c->onStart();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (Entity* ch = children_[i].get(); ch && !disposed_) ch->startTree();
    --iterating_;
    compact();
}

void Entity::stopTree() {
    ++iterating_;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c && c->started_) {
            c->started_ = false;
            c->onStop();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (Entity* ch = children_[i].get()) ch->stopTree();
    --iterating_;
    compact();
}

void Entity::update(double dt) {
    if (disposed_) return;
    if (timeScale_) {
        timeScale_->scale.update(dt);
        const double s = timeScale_->scale.get();
        if (s <= 0) return;
        dt *= s;
    }
    ++iterating_;
    for (std::size_t i = 0; i < components_.size() && !disposed_; ++i) {
        Component* c = components_[i].get();
        if (!c) continue;
        if (!c->started_) {
            c->started_ = true;
            c->onStart();
            if (c->owner_ != this || disposed_) continue;
        }
        c->onUpdate(dt);
    }
    for (std::size_t i = 0; i < children_.size() && !disposed_; ++i)
        if (Entity* ch = children_[i].get()) ch->update(dt);
    --iterating_;
    compact();
}

}  // namespace engine
