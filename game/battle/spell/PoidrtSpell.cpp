/*
 * Plays a spray at the caster and, in the same call, hits and poisons the enemies in range on
 * either side. The spell ends when the spray first completes.
 */
#include "game/battle/spell/PoidrtSpell.h"

#include <cmath>
#include <memory>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/battle/buf/PoisonBuf.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void PoidrtSpell::castSpell() {
    Spell::castSpell();
    GameObject* u = caster();
    if (!u) return;
    atkRange = 380;
    SheetSprite& spray = picture(*scene->coverLayer, "poison", u->x.get(), u->y.get() + u->hudPos.y + 40);
    spray.scaleX.set(u->dir);
    spray.loop("loop");
    spray.play("spray");
    endOnComplete(spray);
    for (GameObject* o : enemies()) {
        if (!(std::abs(o->x.get() - u->x.get()) < atkRange)) continue;
        hit(*o, atk1);
        if (!o->alive()) continue;
        auto poison = std::make_unique<PoisonBuf>(atk2, atk3);
        // The ticks pass this id to spellHurt, so they need neither the spell nor the caster to be
        // there still.
        poison->caster = casterSerial();
        o->addBuf(std::move(poison));
    }
}
