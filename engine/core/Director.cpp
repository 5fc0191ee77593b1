/*
 * Swaps whole sets of scenes inside a container entity that exists from construction and is handed
 * to the owner on attachment. unwindToScene() appends the new scene, which makes it the last child
 * and so the top one, then disposes the others at once or leaves that to onUpdate() and
 * finishFade().
 */
#include "engine/core/Director.h"

#include "engine/core/Sprite.h"

namespace engine {

Director::Director() : pendingContainer_(std::make_unique<Entity>("director")) { container_ = pendingContainer_.get(); }

void Director::onAdded() {
    if (pendingContainer_) owner()->addChild(std::move(pendingContainer_));
}

void Director::onRemoved() {
    if (container_ && !container_->disposed()) container_->dispose();
}

Entity* Director::topScene() const { return container_ ? container_->lastChild() : nullptr; }

std::size_t Director::sceneCount() const { return container_ ? container_->childCount() : 0; }

Entity& Director::unwindToScene(std::unique_ptr<Entity> scene, std::optional<Fade> fade) {
    // Ending the earlier fade first disposes the scenes beneath it, so fades never overlap.
    if (fading_) finishFade();
    Entity& added = container_->addChild(std::move(scene));
    if (!fade || fade->seconds <= 0) {
        for (Entity* old : container_->children())
            if (old != &added) old->dispose();
        return added;
    }
    // The fade animates a sprite's alpha, so a scene without one gets an empty sprite.
    Sprite* s = added.sprite();
    if (!s) s = &added.add<Sprite>();
    s->alpha.set(0);
    fading_ = added.handle();
    fadeElapsed_ = 0;
    fade_ = *fade;
    if (!fade_.ease) fade_.ease = ease::linear;
    return added;
}

void Director::finishFade() {
    Entity* scene = fading_.get();
    fading_.reset();
    if (!scene) return;
    // Sets full alpha whatever value the ease gave last.
    if (Sprite* s = scene->sprite()) s->alpha.set(1);
    for (Entity* old : container_->children())
        if (old != scene) old->dispose();
}

void Director::onUpdate(double dt) {
    Entity* scene = fading_.get();
    if (!scene) {
        fading_.reset();
        return;
    }
    fadeElapsed_ += dt;
    if (fadeElapsed_ + 1e-9 >= fade_.seconds) {  // fixed steps do not sum exactly
        finishFade();
        return;
    }
    if (Sprite* s = scene->sprite()) s->alpha.set(fade_.ease(fadeElapsed_ / fade_.seconds));
}

}  // namespace engine
