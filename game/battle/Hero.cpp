/*
 * Folds the weapon's stats into the unit once, at construction, then on each logic step refreshes
 * the target and starts an attack when the cool-down allows. OnAttackPlace handles the hit itself,
 * restarts the cool-down and tells the scene. Body, weapon and knife light are separate sheets, so
 * Play, Pause and setDirection extend the base versions to keep them in step.
 */
#include "game/battle/Hero.h"

#include <algorithm>

#include "engine/core/App.h"
#include "game/Main.h"
#include "game/SoundManager.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"
#include "game/vo/WeaponVo.h"

Hero::Hero(MovieFactory& lib, const ObjectVo& heroVo, const WeaponVo* weapon) : GameObject(lib, heroVo) {
    if (weapon) {
        const double hp = HP.get() + weapon->HP;
        HP.set(hp);
        MP.set(MP.get() + weapon->MP);
        // Follows from the combined HP: 900 of the unit's own plus 100 from the weapon gives 1000
        // and a disrupting of 50.
        disrupting = hp / 20;
        maxHP = hp;
        maxMP = MP.get();
        hpRec += weapon->hpRec;
        mpRec += weapon->mpRec;
        speed += weapon->speed;
        viewRange += weapon->viewRange;
        atkRate += weapon->atkRate;
        atkRange += weapon->atkRange;
        damage += weapon->damage;
        defense += weapon->defense;
        critical += weapon->critical;
        splash += weapon->splash;
        std::unique_ptr<SheetSprite> w = lib.getMovie(weapon->src);
        w->loop("idle", true);
        weaponMc = &static_cast<SheetSprite&>(mcEntity->addChild("weapon").add(std::move(w)));
        barHP = hp;
    }
    std::unique_ptr<SheetSprite> light = lib.getMovie("knifeLight");
    light->setScale(2);
    light->visible = false;
    // Keeps a plain pointer because ownership moves to effectMc on the next line; later uses also
    // check effectEntity.
    light_ = light.get();
    effectMc = std::move(light);
}

void Hero::onLogic(double dt) {
    GameObject::onLogic(dt);
    // The cool-down counts the battle clock.
    atkInterval += dt;
    GameObject* t = GetNearEmeny(true);
    if (t) {
        curTarget = t->unitHandle();
    } else {
        curTarget.reset();
    }
    // Attacks only while standing still. The counter restarts at a small random value, so the
    // attacks don't fall on an even beat.
    if (t && moveFlag == 0 && atkInterval > atkRate) {
        atkInterval = scene->random().next() * 0.1;
        Play("attack", false);
    }
    const double limit = scene->walkLine - 140;
    if (x.get() < 0) x.set(0);
    if (x.get() > limit) x.set(limit);
}

void Hero::hurt(double amount, bool critical, int side, int type) {
    (void)type;
    // Passes 1 whatever type came in. The base runs first, so the scene is notified after the hit
    // has been handled.
    GameObject::hurt(amount, critical, side, 1);
    if (scene) scene->notifyUIHeroGetHurt();
}

void Hero::OnAttackPlace(int i, int side, double factor) {
    atkInterval = 0;
    GameObject* t = curTarget.get();
    // The target may have died or gone since the attack began; the swing is then dropped for idle.
    if (!t || !(t->HP.get() > 0)) {
        Play("idle");
        return;
    }
    GameObject::OnAttackPlace(i, side, factor);
    scene->notifyUIHeroAttack();
    if (i == 2) {
        scene->ShakeScreen();
        // Pushes away from the hero: a target at 500 with the hero at 400 gets 1. Buildings stay
        // put.
        if (!t->isBuilding()) t->hitAway(t->x.get() > x.get() ? 1 : -1);
    }
}

void Hero::attackSound() {
    if (id != "h001" || attackSoundLock) return;
    SoundManager::playSound("sounds/heroattack");
    attackSoundLock = true;
    // Wall clock, owned by the hero.
    Main::runningApp().timers().after(scope(), 1000, [this] { attackSoundLock = false; });
}

void Hero::Play(const std::string& name, bool loop) {
    GameObject::Play(name, loop);
    if (weaponMc) playRule(*weaponMc, name, loop);
    if (!light_ || !effectEntity) return;
    if (name == "attack") {
        light_->visible = true;
        // The light isn't a child of the hero's sprite, so it is placed at his position as each
        // attack starts.
        light_->setXY(x.get(), y.get());
        light_->loop("idle", true);
        light_->play("attack", true);
    } else {
        light_->visible = false;
    }
}

void Hero::Pause(bool flag) {
    GameObject::Pause(flag);
    if (weaponMc) weaponMc->pause(flag);
}

void Hero::setDirection(int d) {
    GameObject::setDirection(d);
    // Mirrors through the sign of x while keeping the scale of 2 set in the constructor.
    if (light_ && effectEntity) light_->setScaleXY(2 * d, 2);
}
