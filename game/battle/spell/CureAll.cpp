/*
 * Heals a living caster at once, plays a water dragon whose first completion ends the spell, and
 * floats a green number above the caster when the font is there.
 */
#include "game/battle/spell/CureAll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/Art.h"
#include "game/Main.h"
#include "game/battle/GameObject.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void CureAll::castSpell() {
    Spell::castSpell();
    GameObject* u = caster();
    if (!u) return;
    SheetSprite& dragon = picture(*scene->coverLayer, "waterDragon", u->x.get(), u->y.get() + 10);
    dragon.scaleY.set(0.6);
    endOnComplete(dragon);
    // Capped at the maximum: 950 of 1000 HP with atk1 100 gives 1000, while the text still reads
    // "+100".
    u->HP.set(std::min(u->maxHP, u->HP.get() + atk1));
    if (!scene->art().infoNumGreenFont) return;
    // The text outlives the spell on its own entity and wall-clock timer.
    auto& e = scene->coverLayer->addChild("cureText");
    auto& text = e.add<engine::TextSprite>(scene->art().infoNumGreenFont,
                                           "+" + std::to_string(static_cast<long>(std::lround(atk1))),
                                           engine::TextLayoutOptions{engine::TextAlign::Center});
    text.setXY(u->x.get(), u->y.get() - 100);
    text.y.animateBy(-100, 1);
    text.alpha.animateBy(-0.8, 1);
    engine::Handle<engine::Entity> te = e.handle();
    // 1000 ms matches the 1 s rise and fade above, and the entity's scope ties the timer to the
    // text.
    Main::runningApp().timers().after(e.scope(), 1000, [te] {
        if (engine::Entity* n = te.get()) n->dispose();
    });
}
