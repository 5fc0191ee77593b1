/*
 * Overrides the unit's x with a circle around the cyclone while the vertigo state is on, and
 * restores the state and picture height in onStop.
 */
#include "game/battle/buf/WindBuf.h"

#include <cmath>

#include "engine/core/Sprite.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"

WindBuf::WindBuf(engine::Handle<engine::Sprite> cyclone, double seconds)
    : windX(std::move(cyclone)), duration(seconds) {
    if (engine::Sprite* c = windX.get()) lastX = c->x.get();
}

void WindBuf::onStart() {
    Buf::onStart();
    GameObject* u = user.get();
    if (!u) {
        release();
        return;
    }
    u->setVertigoState(true);
    started_ = true;
}

void WindBuf::tick(double dt) {
    GameObject* u = user.get();
    if (engine::Sprite* c = windX.get()) lastX = c->x.get();
    // The angle grows per update, not by dt: a full circle takes about 63 updates.
    angle += 0.1;
    u->x.set(100 * std::cos(angle) + lastX);
    if (u->mcPlayer) u->mcPlayer->y.set(50 * std::sin(angle));
    duration -= dt;
    if (duration < 0) release();
}

void WindBuf::onStop() {
    if (!started_) return;
    started_ = false;
    GameObject* u = user.get();
    if (!u) return;
    u->setVertigoState(false);
    // Only the picture's height is reset; the unit stays at the x where the whirl left it.
    if (u->mcPlayer) u->mcPlayer->y.set(0);
}
