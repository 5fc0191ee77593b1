#include "game/battle/spell/WhirlwindSpell.h"

#include <cmath>
#include <memory>

#include "engine/core/Action.h"
#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "game/battle/GameObject.h"
#include "game/battle/buf/ComaBuf.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

namespace {
constexpr const char* kToss = "toss";

bool tossed(GameObject& unit) {
    for (engine::Entity* e : unit.owner()->children())
        if (e->name == kToss && !e->disposed()) return true;
    return false;
}
}  // namespace

void WhirlwindSpell::castSpell() {
    Spell::castSpell();
    GameObject* u = caster();
    if (!u) return;
    atkRange = 180;
    atkPos = 200;
    const double cx = u->x.get() + u->dir * atkPos;
    SheetSprite& spears = picture(*scene->coverLayer, "spears", cx, u->y.get());
    spears.alpha.set(0.8);
    spears.play("loop");
    endOnComplete(spears);
    for (GameObject* o : enemies()) {
        if (!(std::abs(o->x.get() - cx) < atkRange)) continue;
        hit(*o, atk1);
        if (!o->alive()) continue;
        o->addBuf(std::make_unique<ComaBuf>(0.8));
        // One toss at a time: a unit already in the air lands from its first.
        if (tossed(*o)) continue;
        // In world time, to the lane the victim stood on: a pause or the slow
        // motion mid-toss still lands it there.
        const double lane = o->y.get();
        auto& toss = o->owner()->addChild(kToss).add<engine::Script>();
        engine::Handle<engine::Entity> te = toss.owner()->handle();
        toss.run(engine::sequence(engine::animateTo(*o, o->y, lane - 200, 0.2), engine::delay(0.3),
                                  engine::animateTo(*o, o->y, lane, 0.2), engine::call([te] {
                                      if (engine::Entity* e = te.get()) e->dispose();
                                  })));
    }
}
