/*
 * Swings a unit round a cyclone. onStart puts it into the vertigo state, tick moves it on a circle
 * about the cyclone's last known x, and onStop gives back the state and the picture's height.
 */
#include "game/battle/buf/WindBuf.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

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
    // Refreshed while the handle resolves; after that lastX keeps its value and the circle stays
    // centred there.
    if (engine::Sprite* c = windX.get()) lastX = c->x.get();
    angle += 0.1;
    // The whirl carries it along the lane, never off it.
    double nx = 100 * std::cos(angle) + lastX;
    if (u->scene) nx = std::clamp(nx, 0.0, static_cast<double>(u->scene->mapWidth));
    u->x.set(nx);
    if (u->mcPlayer) u->mcPlayer->y.set(50 * std::sin(angle));
    duration -= dt;
    if (duration < 0) release();
}

void WindBuf::onStop() {
    // onStart may release before it took the vertigo state; only a whirl that really started gives
    // it back.
    if (!started_) return;
    started_ = false;
    GameObject* u = user.get();
    if (!u) return;
    u->setVertigoState(false);
    if (u->mcPlayer) u->mcPlayer->y.set(0);
}
