/*
 * Sets the unit's vertigo state and shows a picture on its above layer; tick counts the time and
 * onStop undoes both.
 */
#include "game/battle/buf/ComaBuf.h"

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void ComaBuf::onStart() {
    // Must come first: it fills user and scene, which the check below needs.
    Buf::onStart();
    GameObject* u = user.get();
    // A corpse is not stunned: it would loop "beat" where it lies.
    if (!u || !u->alive() || !scene) {
        release();
        return;
    }
    auto& e = u->aboveLayer->addChild("vertigo");
    static_cast<engine::Sprite&>(e.add(scene->getMovie("vertigo"))).setXY(0, u->hudPos.y);
    mcLayer = e.handle();
    u->setVertigoState(true);
    started_ = true;
}

void ComaBuf::tick(double dt) {
    delayT += dt;
    if (delayT > duration) release();
}

void ComaBuf::onStop() {
    if (engine::Entity* e = mcLayer.get()) e->dispose();
    // A start that was refused never set the state, so it must not clear it either.
    if (!started_) return;
    started_ = false;
    if (GameObject* u = user.get()) u->setVertigoState(false);
}
