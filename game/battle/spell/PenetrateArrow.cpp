/*
 * Draws a bow as the charge starts and looses one arrow from a frame script of that picture, not
 * from castSpell. Each update then hits the enemies in the stretch the arrow crossed since the
 * last one.
 */
#include "game/battle/spell/PenetrateArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void PenetrateArrow::readySpell() {
    GameObject* u = caster();
    const double px = u->x.get(), py = u->y.get() - 100;
    SheetSprite& bow = picture(*scene->coverLayer, "penetrateArrow", px, py);
    bow.scaleX.set(u->dir * 1.5);
    bow.scaleY.set(1.5);
    bow.loop("loop");
    bow.play("ready");
    engine::Handle<Spell> self = handle<Spell>();
    bow.addFrameScript("ready", 8, [self, px, py](int) {
        if (auto* s = static_cast<PenetrateArrow*>(self.get())) s->loose(px, py);
    });
    Spell::readySpell();
}

void PenetrateArrow::loose(double px, double py) {
    // Keeps the spell to one arrow if the frame script fires again.
    if (loosed_) return;
    loosed_ = true;
    GameObject* u = user.get();
    const int d = u ? u->dir : 1;
    SheetSprite& a = picture(*scene->coverLayer, "penetrateArrow", px, py);
    a.scaleX.set(d);
    a.loop("arrow");
    a.x.animateBy(static_cast<int>(d * 1000.0), 1);
    arrow_ = a.handle<SheetSprite>();
    lastX_ = px;
    endAfter(1);
}

void PenetrateArrow::onUpdate(double dt) {
    Spell::onUpdate(dt);
    SheetSprite* a = arrow_.get();
    if (!a) return;
    const double now = a->x.get();
    // The test takes hi but not lo, so neighbouring stretches share no point: flying from 100 to
    // 117, an enemy at 117 is hit now and not in the next update.
    const double lo = std::min(lastX_, now), hi = std::max(lastX_, now);
    lastX_ = now;
    if (hi == lo) return;
    for (GameObject* o : enemies())
        if (o->x.get() > lo && o->x.get() <= hi) hit(*o, atk1);
}
