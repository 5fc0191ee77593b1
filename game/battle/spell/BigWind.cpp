/*
 * Sends a cyclone picture ahead of the caster and, on each update, checks which enemies are near
 * its present x. A newly reached enemy is noted in caught_, takes the hit and, if it survives,
 * gets a WindBuf tied to the cyclone.
 */
#include "game/battle/spell/BigWind.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/battle/buf/WindBuf.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void BigWind::castSpell() {
    Spell::castSpell();
    GameObject* u = caster();
    if (!u) return;
    atkRange = RANGE;
    duration = TIME;
    SheetSprite& c = picture(*scene->coverLayer, "cyclone", firePos.x, firePos.y);
    c.x.animateBy(u->dir * TRAVEL, TIME);
    cyclone_ = c.handle<SheetSprite>();
    endAfter(TIME);
}

void BigWind::onUpdate(double dt) {
    Spell::onUpdate(dt);
    SheetSprite* c = cyclone_.get();
    if (!c) return;
    // Sets how long a whirl lasts: an enemy caught 0.5 s in gets the remaining 1.5 s, so the
    // whirls end about when the cyclone does.
    elapsed_ += dt;
    const double cx = c->x.get();
    for (GameObject* o : enemies()) {
        if (!(std::abs(o->x.get() - cx) < atkRange)) continue;
        if (std::any_of(caught_.begin(), caught_.end(), [o](const auto& h) { return h.get() == o; })) continue;
        caught_.push_back(o->unitHandle());
        hit(*o, atk1);
        // A corpse is not whirled: it would stand up in "beat".
        if (o->alive())
            o->addBuf(std::make_unique<WindBuf>(cyclone_.cast<engine::Sprite>(), std::max(0.0, duration - elapsed_)));
    }
}
