/*
 * Freezes the battle while a charge picture plays, then sends a wave from the caster that hits the
 * enemies it overtakes. castSpell fixes the direction and the list of targets, the charge's first
 * completion calls startWave, and onUpdate strikes targets off the list as the wave passes. The
 * freeze is given back at startWave, or at onStop if the spell ends before that.
 */
#include "game/battle/spell/UltimateSkill.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Script.h"
#include "game/TutorialStepsController.h"
#include "game/battle/Boss.h"
#include "game/battle/GameObject.h"
#include "game/display/MyPatternSprite.h"
#include "game/display/ScaleImage.h"
#include "game/movie/ItemSymbol.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/MovieSymbol.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"

void UltimateSkill::castSpell() {
    Spell::castSpell();
    GameObject* u = caster();
    if (!u) return;
    // Must come before dir_ is read, because turning the caster decides which side the wave and
    // the targets are on.
    if (tutorialCast()) faceTheGeneral(*u);
    dir_ = u->dir;
    scene->freezeObjects(true);
    frozen_ = true;
    showOverlay();
    SheetSprite& store = picture(*scene->coverLayer, "ultimateSkill", u->x.get(), u->y.get());
    store.scaleX.set(dir_);
    store.loop("empty");
    store.play("store");
    const double ux = u->x.get();
    // The list is fixed here: only enemies strictly ahead of the caster are in it, and one that
    // arrives later is not hit.
    for (GameObject* o : enemies())
        if (dir_ > 0 ? o->x.get() > ux : o->x.get() < ux) targets_.push_back(o->unitHandle());
    // The store's length is the freeze.
    engine::Handle<SheetSprite> sh = store.handle<SheetSprite>();
    onFirstComplete(store, [sh](Spell& me) {
        if (SheetSprite* s = sh.get()) s->owner()->dispose();
        static_cast<UltimateSkill&>(me).startWave();
    });
}

bool UltimateSkill::tutorialCast() const {
    const TutorialStepsController* tsc = scene->tutorial();
    return tsc && tsc->getCurrentStepDesc() == "YINGMING1";
}

void UltimateSkill::faceTheGeneral(GameObject& u) {
    // A newcomer may stand past the soldiers, facing away from the general
    // this ultimate has to bring down.
    GameObject* nearest = nullptr;
    // With no Boss among the enemies the caster keeps its direction.
    for (GameObject* o : enemies())
        if (dynamic_cast<Boss*>(o) &&
            (!nearest || std::abs(o->x.get() - u.x.get()) < std::abs(nearest->x.get() - u.x.get())))
            nearest = o;
    if (nearest) u.setDirection(nearest->x.get() > u.x.get() ? 1 : -1);
}

void UltimateSkill::showOverlay() {
    auto symbol = scene->lib->getSymbol("ultimateSkill");
    auto texture = [&](const char* key) {
        auto rec = symbol ? symbol->findImage(key) : nullptr;
        return rec ? rec->getSubTexture() : nullptr;
    };
    auto bg = texture("effectBg"), bg1 = texture("effectBg1"), bg2 = texture("effectBg2");
    // Without all three pictures the overlay is left out and the cast goes on.
    if (!bg || !bg1 || !bg2) return;
    auto& overlay = scene->screenLayer->addChild("ultimateOverlay");
    overlay.add<engine::Sprite>();
    overlay.addChild("effectBg").add<ScaleImage>(bg).setSize(960, 540);
    // A 2880 px strip slid by 1920 still covers the 960 px screen at both ends of its run; the
    // second strip does the same the other way.
    auto& s1 = overlay.addChild("effectBg1").add<MyPatternSprite>(bg1, 2880);
    s1.x.animateBy(-1920, OVERLAY);
    auto& s2 = overlay.addChild("effectBg2").add<MyPatternSprite>(bg2, 2880);
    s2.x.set(-1920);
    s2.x.animateBy(1920, OVERLAY);
    // The overlay keeps its own clock: the spell's stands still during the freeze.
    engine::Handle<engine::Entity> oh = overlay.handle();
    overlay.add<engine::Script>().after(OVERLAY, [oh] {
        if (engine::Entity* e = oh.get()) e->dispose();
    });
}

void UltimateSkill::startWave() {
    // Comes first, so the units move again even when the caster is gone and no wave follows.
    unfreeze();
    GameObject* u = user.get();
    if (!u || !scene) {
        release();
        return;
    }
    // The last character of the id picks the wave: an id ending in 3 plays "wave3" and then
    // "loop3".
    const std::string k = u->id.empty() ? "1" : u->id.substr(u->id.size() - 1);
    SheetSprite& w = picture(*scene->coverLayer, "ultimateSkill", u->x.get(), u->y.get());
    w.scaleX.set(dir_);
    w.loop("loop" + k);
    w.play("wave" + k);
    w.x.animateBy(dir_ * TRAVEL, WAVE);
    wave_ = w.handle<SheetSprite>();
    endAfter(WAVE);
}

void UltimateSkill::onUpdate(double dt) {
    Spell::onUpdate(dt);
    SheetSprite* w = wave_.get();
    if (!w) return;
    const double wx = w->x.get();
    const bool tutorial = dir_ > 0 && tutorialCast();
    for (auto it = targets_.begin(); it != targets_.end();) {
        GameObject* o = it->get();
        if (!o) {
            it = targets_.erase(it);
            continue;
        }
        if (!(dir_ > 0 ? o->x.get() < wx : o->x.get() > wx)) {
            ++it;
            continue;
        }
        // Off the list before the hit, so no later update strikes it again.
        it = targets_.erase(it);
        // Stays set for the rest of the wave, so later targets take the same hit even if the
        // tutorial has moved on to another step by then.
        if (tutorial) killAll_ = true;
        hit(*o, killAll_ ? TUTORIAL_HIT : atk1);
    }
}

void UltimateSkill::unfreeze() {
    // Both startWave and onStop call this; the flag makes sure one freeze is lifted once.
    if (!frozen_) return;
    frozen_ = false;
    if (scene) scene->freezeObjects(false);
}

void UltimateSkill::onStop() {
    // However the spell ends, its freeze goes with it.
    unfreeze();
    Spell::onStop();
}
