/*
 * Steers a soldier in one pass: with no enemy found it walks to targetPosX, otherwise it closes in
 * to atkRange, halts and attacks on its cool-down.
 */
#include "game/battle/Soldier.h"

#include <cmath>

#include "game/scene/GameScene.h"

void Soldier::onLogic(double dt) {
    GameObject::onLogic(dt);
    // This part runs also while staggered; the cool-down counts the battle clock.
    atkInterval += dt;
    GameObject* t = GetNearEmeny();
    if (t) {
        curTarget = t->unitHandle();
    } else {
        curTarget.reset();
    }
    if (!t) {
        // The band of 10 keeps it from stepping back and forth over the destination.
        if (std::abs(targetPosX - x.get()) > 10) {
            bArrive = false;
            move(targetPosX > x.get() ? 1 : -1);
        } else if (!bArrive) {
            bArrive = true;
            move(0);
        }
        return;
    }
    if (std::abs(t->x.get() - x.get()) > atkRange) {
        bArrive = false;
        move(t->x.get() > x.get() ? 1 : -1);
        return;
    }
    // bArrive lets move(0) go out once per halt, not on each pass.
    if (!bArrive) {
        bArrive = true;
        move(0);
    }
    if (atkInterval > atkRate) {
        atkInterval = scene->random().next() * 0.1;
        Play("attack", false);
    }
}
