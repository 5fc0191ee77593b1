#pragma once

#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ease.h"
#include "engine/core/Entity.h"

namespace engine {

// Keeps a stack of scene entities under its own container entity and
// replaces the whole stack with a new scene, optionally fading it in over
// the old one. Put it on an entity; the container becomes that entity's child.
class Director : public Component {
public:
    struct Fade {
        double seconds = 0;
        Ease ease = ease::linear;
    };

    Director();
    void onAdded() override;
    void onRemoved() override;
    void onUpdate(double dt) override;

    // Replaces every scene with this one. With a fade the old scenes stay
    // until it ends; a second change during a fade finishes the first at once.
    Entity& unwindToScene(std::unique_ptr<Entity> scene, std::optional<Fade> fade = std::nullopt);

    Entity* topScene() const;
    std::size_t sceneCount() const;
    bool transitioning() const { return static_cast<bool>(fading_); }
    Entity& container() { return *container_; }

private:
    void finishFade();

    std::unique_ptr<Entity> pendingContainer_;  // held until attached
    Entity* container_ = nullptr;
    Handle<Entity> fading_;  // the scene fading in; it may dispose itself
    double fadeElapsed_ = 0;
    Fade fade_;
};

}  // namespace engine
