#pragma once

#include <memory>

namespace engine {

// A reference that reads as empty once its target is disposed. Targets hand
// them out through their life token (Entity::handle, Component::handle).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target, std::weak_ptr<void> life) : target_(target), life_(std::move(life)) {}

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        target_ = nullptr;
        life_.reset();
    }
    template <class U>
    Handle<U> cast() const {
        return Handle<U>(dynamic_cast<U*>(get()), life_);
    }

private:
    T* target_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
