/*
 * Channels two fireballs 100 px either side of a fixed centre and burns the enemies around it each
 * time the first one completes. The base class's channel timer, or an interrupt, ends the spell.
 */
#include "game/battle/spell/PhoenixSpell.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void PhoenixSpell::init(const SkillVo& vo) {
    Spell::init(vo);
    // Set after Spell::init, which would overwrite them with the table's values; onStart later
    // needs atkPos for firePos.
    chantTime = 5;
    atkRange = 300;
    atkPos = 300;
}

void PhoenixSpell::castSpell() {
    GameObject* u = caster();
    if (!u) return;
    Spell::castSpell();
    picture(*u->backLayer, "chant", 0, 0);
    const double cx = u->x.get() + u->dir * atkPos;
    SheetSprite& first = picture(*scene->coverLayer, "fireball", cx - 100, u->y.get());
    picture(*scene->coverLayer, "fireball", cx + 100, u->y.get());
    engine::Handle<Spell> self = handle<Spell>();
    first.onComplete.connect(scope(), [self, cx] {
        Spell* s = self.get();
        if (!s) return;
        auto* me = static_cast<PhoenixSpell*>(s);
        for (GameObject* o : me->enemies(true))
            if (std::abs(o->x.get() - cx) < me->atkRange) me->hit(*o, me->atk1);
    });
}
