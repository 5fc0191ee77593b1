/*
 * Runs a poison on one unit: the constructor turns a time and a total into a tick count and a hit
 * size, onStart hangs a pulsing picture above the unit, and tick deals the hits until the count is
 * used up. onStop takes the picture down through its handle.
 */
#include "game/battle/buf/PoisonBuf.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

PoisonBuf::PoisonBuf(double t, double d) {
    if (std::isfinite(t) && t > 0) {
        // With t = 6 and d = 60 this makes 3 ticks of 10. A t of 1 gives time 0, yet tick still
        // hits once before its count test releases the poison.
        time = static_cast<int>(t / 2);
        damage = d / t;
    } else {
        // D / 0 would be infinite and 0 / 0 would heal nothing for ever.
        time = 1;
        damage = std::isfinite(d) ? d : 0;
    }
}

void PoisonBuf::onStart() {
    Buf::onStart();
    GameObject* u = user.get();
    if (!u || !scene) return;
    auto& e = u->aboveLayer->addChild("poison");
    auto& s = static_cast<SheetSprite&>(e.add(scene->getMovie("poison")));
    s.loop("poison");
    s.setXY(u->hudPos.x, u->hudPos.y + 20);
    e.add<engine::Script>().run(engine::repeat(engine::sequence(
        engine::parallel(engine::animateTo(s.scaleX, 0.6, 0.5), engine::animateTo(s.scaleY, 0.6, 0.5)),
        engine::parallel(engine::animateTo(s.scaleX, 1, 0.5), engine::animateTo(s.scaleY, 1, 0.5)))));
    mcEntity = e.handle();
}

void PoisonBuf::tick(double dt) {
    delayT += dt;
    if (delayT <= interval) return;
    delayT = 0;
    timeNum += 1;
    if (GameObject* u = user.get()) u->spellHurt(damage, false, 1, caster);
    if (timeNum >= time) release();
}

void PoisonBuf::onStop() {
    if (engine::Entity* e = mcEntity.get()) e->dispose();
}
