/*
 * Shows a thunder picture from the start of the charge and strikes from its frame script, with the
 * spot fixed when the charge began. The base class runs the charge beside it, and the picture's
 * first completion ends the spell.
 */
#include "game/battle/spell/RockFall.h"

#include <cmath>
#include <memory>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/battle/buf/ComaBuf.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void RockFall::readySpell() {
    GameObject* u = caster();
    atkRange = 300;
    atkPos = 300;
    const double cx = u->x.get() + u->dir * atkPos;
    SheetSprite& thunder = picture(*scene->coverLayer, "thunder", cx, u->y.get());
    thunder.scaleY.set(1.5);
    thunder.loop("loop", true);
    engine::Handle<Spell> self = handle<Spell>();
    thunder.addFrameScript("loop", 30, [self, cx](int) {
        if (auto* s = static_cast<RockFall*>(self.get())) s->strike(cx);
    });
    endOnComplete(thunder);
    Spell::readySpell();
}

void RockFall::strike(double cx) {
    for (GameObject* o : enemies()) {
        if (!(std::abs(o->x.get() - cx) < atkRange)) continue;
        // The stun goes on before the damage.
        o->addBuf(std::make_unique<ComaBuf>(atk1));
        hit(*o, atk2);
    }
}
