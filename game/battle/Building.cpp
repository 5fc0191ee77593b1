/*
 * Runs a building as two sprites, a body in its own entity and a front handed to the scene, and
 * keeps their position, facing, flicker and look in step. Each logic step plays the flicker, then
 * counts towards the next shot: a tower shoots one enemy, the other attacking type burns all in
 * reach. Hits pick the look from the HP left, and both arrival and death renew the scene's walk
 * line.
 */
#include "game/battle/Building.h"

#include <cmath>
#include <numbers>

#include "engine/core/Script.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"
#include "game/vo/BuildingVo.h"

Building::Building(MovieFactory& lib, const BuildingVo& vo) : GameObject(lib, vo) {
    subType = vo.subType;
    bObstruct = vo.bObstruct;
    canAttack = subType == "tower" || subType == "fireTower";
    if (subType == "castle") hudLayer->sprite()->y.set(hudPos.y + 60);
    front_ = lib.getMovie(vo.src);
    front_->loop("frontIdle", true);
    // Stays in use after onAdded has moved front_ to the scene; the other methods reach the front
    // through this pointer.
    relatedMc = front_.get();
    // getWalkLine does not look at HP, so it relies on die() calling removeFromObjectArr before it
    // emits this signal.
    onDie.connect(scope(), [this](GameObject*) {
        if (scene) scene->walkLine = getWalkLine();
    });
    defense = vo.defense;
}

Building::~Building() = default;

void Building::onAdded() {
    GameObject::onAdded();
    if (!scene) return;
    // The front is no child of this building, so it needs the full field position and the facing
    // of its own.
    relatedMc->setXY(x.get(), y.get());
    relatedMc->scaleX.set(dir);
    frontEntity = scene->AddObject(std::move(front_));
    // The HP bar hangs under the front, so it mirrors with it.
    if (engine::Entity* f = frontEntity.get()) {
        if (std::unique_ptr<engine::Entity> bar = owner()->removeChild(*hudLayer)) f->addChild(std::move(bar));
    }
    scene->walkLine = getWalkLine();
}

void Building::onRemoved() {
    // The front goes with the building.
    if (engine::Entity* f = frontEntity.get()) f->dispose();
    GameObject::onRemoved();
}

double Building::getWalkLine() const {
    double line = scene->mapWidth;
    bool found = false;
    for (const auto& h : scene->ObjectArr) {
        const auto* b = dynamic_cast<const Building*>(h.get());
        // With standing obstacles of camp -1 at x 900 and 640 the line becomes 640; one that does
        // not obstruct is passed over.
        if (!b || b->camp != -1 || !b->bObstruct) continue;
        if (!found || b->x.get() < line) line = b->x.get();
        found = true;
    }
    return found ? line : scene->mapWidth;
}

void Building::onLogic(double dt) {
    // The flicker and the cool-down count the battle clock.
    if (shakeT > 0) {
        shakeT -= dt;
        // Halfway, with 0.05 s left, p is 0.5: the offset peaks at 2.5 and alpha reaches 0. The
        // clamp makes the last step end at offset 0.
        const double p = std::max(0.0, shakeT / 0.1);
        const double off = 2.5 * std::sin(p * std::numbers::pi);
        const double a = std::abs(shakeT - 0.05) / 0.05;
        mcEntity->sprite()->x.set(off);
        mcPlayer->alpha.set(a);
        relatedMc->x.set(off + x.get());
        relatedMc->alpha.set(a);
    }
    atkInterval += dt;
    if (!canAttack || !(atkInterval > atkRate)) return;
    // Restarted before the search, so a tower that finds nobody waits out atkRate again.
    atkInterval = scene->random().next() * 0.1;
    std::vector<GameObject*> list = getFrontEnemy();
    if (list.empty()) return;
    curTarget = list.front()->unitHandle();
    if (subType == "tower") {
        scene->shootArrow(*this, *list.front(), damage, 0);
        return;
    }
    // The fire tower burns everything in reach at once.
    std::unique_ptr<SheetSprite> blast = scene->getMovie("tower2");
    blast->loop("loop", true);
    blast->play("fire", true);
    blast->scaleX.set(dir);
    blast->setXY(x.get() + shootPos.x, y.get() + shootPos.y);
    SheetSprite* b = blast.get();
    // Gone when its animation first completes (world time).
    engine::Handle<engine::Entity> e = scene->AddObject(std::move(blast));
    b->onComplete.connect(b->scope(), [e] {
        if (engine::Entity* blastEntity = e.get()) blastEntity->dispose();
    });
    for (GameObject* o : list) {
        scene->setHitSource(this, "fire");
        o->hurt(damage);
    }
}

void Building::hurt(double amount, bool critical, int side, int type) {
    (void)type;
    if (!(HP.get() > 0)) return;
    // Passes type 1 whatever the caller gave, so defence counts against skills as well.
    GameObject::hurt(amount, critical, side, 1);
    shakeT = 0.1;
    if (!(HP.get() > 0)) {
        setLook("crumble", "frontCrumble");
        // A fall mid-flicker keeps no half-faded look.
        shakeT = 0;
        mcEntity->sprite()->x.set(0);
        mcPlayer->alpha.set(1);
        relatedMc->x.set(x.get());
        relatedMc->alpha.set(1);
    } else if (HP.get() < maxHP / 2) {
        // With maxHP 1000, 500 left still looks idle and 499 looks damaged.
        setLook("damaged", "frontDamaged");
    } else {
        setLook("idle", "frontIdle");
    }
}

void Building::setLook(const std::string& body, const std::string& front) {
    if (mcPlayer->symbol->hasAnimation(body)) mcPlayer->loop(body);
    if (relatedMc->symbol->hasAnimation(front)) relatedMc->loop(front);
}

void Building::setXY(double nx, double ny) {
    relatedMc->setXY(nx, ny);
    GameObject::setXY(nx, ny);
}

void Building::setDirection(int d) {
    relatedMc->scaleX.set(d);
    GameObject::setDirection(d);
}
