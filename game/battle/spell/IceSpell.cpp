/*
 * Picks its victims once, at the cast, and pauses them; an enemy that walks in later is not
 * frozen. A script timer then thaws them and plays the closing animations, and the cover picture's
 * end finishes the spell. onStop thaws as well, so an early end does not leave units paused.
 */
#include "game/battle/spell/IceSpell.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void IceSpell::castSpell() {
    Spell::castSpell();
    GameObject* u = caster();
    if (!u) return;
    atkRange = 350;
    atkPos = 300;
    // A caster at 500 facing 1 centres the ice on 800 and freezes enemies strictly between 450 and
    // 1150.
    const double cx = u->x.get() + u->dir * atkPos;
    SheetSprite& floor = picture(*scene->floorLayer, "ice", cx, u->y.get());
    floor.loop("loop");
    floor.play("iceWave");
    SheetSprite& cover = picture(*scene->coverLayer, "ice", cx, u->y.get());
    cover.loop("freeze");
    cover.play("iceUp");
    for (GameObject* o : enemies()) {
        if (!(std::abs(o->x.get() - cx) < atkRange)) continue;
        o->bNormal = false;
        o->Pause(true);
        frozen_.push_back(o->unitHandle());
    }
    engine::Handle<SheetSprite> fh = floor.handle<SheetSprite>();
    engine::Handle<SheetSprite> ch = cover.handle<SheetSprite>();
    // The thaw does not wait for the caster: it runs on the spell's own clock.
    script().after(FREEZE, [this, fh, ch] {
        thaw();
        if (SheetSprite* f = fh.get()) f->play("iceWave");
        SheetSprite* c = ch.get();
        // With no cover picture there is no animation end to wait for, so the spell releases
        // itself.
        if (!c) {
            release();
            return;
        }
        c->play("iceOut");
        endOnComplete(*c);
    });
}

void IceSpell::thaw() {
    // Both the timer and onStop call this; the flag keeps the second call from resuming units that
    // something else has paused since.
    if (thawed_) return;
    thawed_ = true;
    for (auto& h : frozen_) {
        if (GameObject* o = h.get()) {
            o->bNormal = true;
            o->Pause(false);
        }
    }
    frozen_.clear();
}

void IceSpell::onStop() {
    // A battle left mid-freeze takes the units with it; a spell cut short thaws them.
    thaw();
    Spell::onStop();
}
