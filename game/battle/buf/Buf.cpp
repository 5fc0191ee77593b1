/*
 * Finds the unit by climbing the entity tree to the nearest GameObject sprite, then steps the
 * effect through tick while that unit lives.
 */
#include "game/battle/buf/Buf.h"

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"

void Buf::onStart() {
    for (engine::Entity* e = owner(); e && !user; e = e->parent())
        if (auto* u = dynamic_cast<GameObject*>(e->sprite())) user = u->unitHandle();
    if (GameObject* u = user.get()) scene = u->scene;
}

void Buf::onUpdate(double dt) {
    GameObject* u = user.get();
    if (!u || !u->alive()) {
        release();
        return;
    }
    tick(dt);
}

void Buf::release() {
    // The disposed check makes a second release harmless.
    if (owner() && !owner()->disposed()) owner()->dispose();
}
