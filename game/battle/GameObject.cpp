/*
 * Runs a battle unit from its value object to its removal from the field. The constructor builds
 * the picture, bar and effect layers, and onAdded hands them to the owner entity. In each frame
 * onUpdate regenerates, moves the bar and calls onLogic, which turns and walks the unit. Damage
 * runs from an attack frame through hurt to takeDamage, which staggers or kills and then tells the
 * listeners of onHit. The flag bNormal and the timer _limitTime decide whether the unit acts, and
 * the body's single script runner is shared by standing up and by the fade after death.
 */
#include "game/battle/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/Script.h"
#include "engine/render/FillSprite.h"
#include "engine/render/TextSprite.h"
#include "game/Art.h"
#include "game/Main.h"
#include "game/SoundManager.h"
#include "game/battle/BattleLog.h"
#include "engine/core/Log.h"
#include "game/battle/spell/Spell.h"
#include "game/movie/MovieFactory.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"
#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"

namespace {

// The bars are 2 px smaller each way than the 60 by 6 frame, which leaves a 1 px border once they
// are placed at (1, 1).
constexpr double kBarW = 58, kBarH = 4;

}  // namespace

// Runs before the unit has an owner entity, so the layers are built apart and wait in pending_ for
// onAdded.
GameObject::GameObject(MovieFactory& lib, const ObjectVo& vo) {
    defense = vo.defense;
    // What shows a hit: the HUD bar, the number, the splash and the sound.
    onHit.connect([this](GameObject*, double d, bool critical) { showHit(d, critical); });

    auto mc = std::make_unique<engine::Entity>("mc");
    std::unique_ptr<SheetSprite> body = lib.getMovie(vo.src);
    body->loop("idle", true);
    // The sheet's own frame rate is kept so that setVertigoState can halve it and put it back.
    sheetRate_ = body->frameRate;
    mcPlayer = &static_cast<SheetSprite&>(mc->add(std::move(body)));
    mcEntity = mc.get();

    id = vo.id;
    level = vo.level;
    playerName = vo.playerName;
    bShoot = vo.bShoot;
    icon = vo.icon;

    // One blow for each trigger frame of the attack. A missing side or bonus counts as 1: with two
    // triggers and the single bonus 1.5, the first blow does 1.5 times the damage and the second
    // the plain damage.
    for (std::size_t i = 0; i < vo.atkTriggerArr.size(); ++i) {
        const int side = i < vo.atkSideArr.size() && vo.atkSideArr[i] ? *vo.atkSideArr[i] : 1;
        const double factor = i < vo.atkBonusArr.size() && vo.atkBonusArr[i] ? *vo.atkBonusArr[i] : 1;
        const int index = static_cast<int>(i);
        mcPlayer->addFrameScript("attack", vo.atkTriggerArr[i],
                                 [this, index, side, factor](int) { OnAttackPlace(index, side, factor); });
    }

    HP.set(vo.HP);
    MP.set(vo.MP);
    maxHP = vo.maxHP;
    disrupting = vo.disrupting;
    maxMP = vo.maxMP;
    hpRec = vo.hpRec;
    mpRec = vo.mpRec;
    speed = vo.speed;
    viewRange = vo.viewRange;
    atkRate = vo.atkRate;
    atkRange = vo.atkRange;
    damage = vo.damage;
    critical = vo.critical;

    // The HP bar's centre sits 20 px above the idle picture.
    hudPos = Vector2D(0, -mcPlayer->naturalHeight() - 20);

    auto back = std::make_unique<engine::Entity>("back");
    auto hud = std::make_unique<engine::Entity>("hud");
    auto above = std::make_unique<engine::Entity>("above");
    auto& frame = hud->add<engine::FillSprite>(0x000000, 60, 6);
    frame.setAnchor(30, 3).setXY(hudPos.x, hudPos.y);
    bloodKillSpt = &hud->addChild("red").add<engine::FillSprite>(0xD02020, kBarW, kBarH);
    bloodKillSpt->setXY(1, 1);
    bloodSpt = &hud->addChild("green").add<engine::FillSprite>(0x30D040, kBarW, kBarH);
    bloodSpt->setXY(1, 1);
    // The bar stays hidden until showHit shows it at the first hit the unit survives.
    frame.visible = false;

    auto& splashEntity = mc->addChild("splash");
    std::unique_ptr<SheetSprite> splashSheet = lib.getMovie("blood");
    splashMc = &static_cast<SheetSprite&>(splashEntity.add(std::move(splashSheet)));
    splashMc->setXY(shootPos.x, shootPos.y);
    splashMc->scaleX = -1;
    splashMc->visible = false;
    // The splash is a one-shot: showHit makes it visible and its end hides it again.
    splashMc->onComplete.connect(scope(), [this] { splashMc->visible = false; });

    backLayer = back.get();
    hudLayer = hud.get();
    aboveLayer = above.get();
    // This order becomes the order of the owner's children: the layer for spells, the body, the
    // bar, then the layer for buffs.
    pending_.push_back(std::move(back));
    pending_.push_back(std::move(mc));
    pending_.push_back(std::move(hud));
    pending_.push_back(std::move(above));
    // Starts level with HP, so the bar does not slide when the unit appears.
    barHP = HP.get();
}

GameObject::~GameObject() = default;

// Emptying pending_ makes a second call add no layers. The scene must be set before the unit is
// added for effectMc to reach the field here.
void GameObject::onAdded() {
    for (auto& layer : pending_) owner()->addChild(std::move(layer));
    pending_.clear();
    if (effectMc && scene) effectEntity = scene->AddObject(std::move(effectMc));
}

void GameObject::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    // Time also counts while the unit is down, so regeneration can come in the first frame after
    // it recovers.
    recTime += dt;
    // A dead unit, or one with bNormal off, gets no regeneration, bar update or logic.
    if (!(HP.get() > 0) || !bNormal) return;
    // Regeneration every 5 s of world time.
    if (recTime > 5) {
        recTime = 0;
        HP.set(std::min(HP.get() + hpRec, maxHP));
        MP.set(std::min(MP.get() + mpRec, maxMP));
    }
    refreshBar();
    // Logic steps by the scene's averaged frame time, not by dt, so one long frame does not make a
    // unit leap.
    onLogic(scene ? scene->averageDt() : 0.02);
}

// The green bar follows barHP, which jumps up to a gain but loses a tenth of the gap per frame:
// from 200 towards 100 it goes 190, 181 and so on. Within 5 HP the green bar rests and the red one
// is set to the true value.
void GameObject::refreshBar() {
    const double hp = HP.get();
    if (std::abs(barHP - hp) > 5) {
        if (hp > barHP) {
            barHP = hp;
        } else {
            barHP -= std::abs(barHP - hp) / 10;
            if (barHP < hp) barHP = hp;
        }
        bloodSpt->width.set(kBarW * barHP / maxHP);
    } else {
        bloodKillSpt->width.set(kBarW * hp / maxHP);
    }
}

void GameObject::onLogic(double dt) {
    // Staggered: neither turning nor walking.
    if (_limitTime > 0) {
        _limitTime -= dt;
        return;
    }
    // The unit faces its target before a dead one is dropped.
    if (GameObject* t = curTarget.get()) {
        setDirection(t->x.get() > x.get() ? 1 : -1);
        if (!(t->HP.get() > 0)) curTarget.reset();
    }
    // Comes after the turn to the target, so a walking unit faces the way it walks. With speed 100
    // and a step of 0.02 it moves 2 px.
    if (moveFlag != 0) {
        x.set(x.get() + moveFlag * speed * dt);
        setDirection(moveFlag);
        Play("move");
    }
}

// With r from 0 to 1 the factor runs from 0.9 to 1.1. Amount 50 against defence 10 gives 36 at r =
// 0 and 40 at r = 0.5. Amount 5 against 10 still does 1.
double GameObject::normalDamage(double amount, double def, double r) {
    return std::max(1.0, (amount - def) * (0.9 + 0.2 * r));
}

void GameObject::hurt(double amount, bool critical, int side, int type) {
    (void)side;
    if (!(HP.get() > 0)) return;
    // Type 1 is reduced by defence and varied at random, which needs a scene. Other types, such as
    // the 2 from spellHurt, go through unchanged. The dead are turned away above, so they use up
    // no random number.
    const double d = type == 1 ? normalDamage(amount, defense, scene->random().next()) : amount;
    takeDamage(d, critical);
}

void GameObject::takeDamage(double d, bool critical) {
    HP.set(HP.get() - d);
    // A negative amount heals, up to maxHP.
    if (HP.get() > maxHP) HP.set(maxHP);
    if (scene) scene->logHit(*this, d, critical);
    // The hit is logged before die() writes the death, which keeps the two in order. A survivor is
    // staggered for 0.4 s when this single hit exceeds disrupting; smaller hits do not add up.
    if (!(HP.get() > 0)) {
        die();
    } else if (d > disrupting) {
        Play("beat", false);
        set_limitTime(0.4);
    }
    // Sent last, so listeners see the final HP, and a killing hit finds the unit already dead.
    onHit.emit(this, d, critical);
}

void GameObject::showHit(double d, bool critical) {
    if (HP.get() > 0) showBloodHud(true);
    floatNumber(d, critical);
    if (!isBuilding()) {
        splashMc->visible = true;
        splashMc->play("splash", true);
    }
    // The first letter of the id picks the sound, and an empty id gets none. On a killing hit an
    // 's' unit still plays the hit sound, an 'h' unit plays "bossdie" and a 'b' unit stays silent.
    const char kind = id.empty() ? ' ' : id[0];
    const bool living = HP.get() > 0;
    if (kind == 's' && d > 0) SoundManager::playSound("sounds/gethit");
    if (kind == 'h') {
        if (!living) SoundManager::playSound("sounds/bossdie");
        else if (d > 0) SoundManager::playSound("sounds/gethit");
    }
    if (kind == 'b' && d > 0 && living) SoundManager::playSound("sounds/buildgethit");
}

void GameObject::die() {
    // Overkill is cut to exactly 0.
    HP.set(0);
    showBloodHud(false);
    Play("die", false);
    if (!isBuilding()) {
        // The hop runs on its own child entity, in world time.
        auto& hop = owner()->addChild("hop").add<engine::Script>();
        hop.run(
            engine::sequence(engine::animateBy(*mcPlayer, mcPlayer->y, -80, 0.3, engine::ease::sineOut),
                             engine::animateBy(*mcPlayer, mcPlayer->y, 80, 0.3, engine::ease::bounceOut)));
    }
    if (scene) {
        // Off the list first, so target searches no longer find the unit while its body lies on
        // the field.
        scene->removeFromObjectArr(*this);
        scene->log().write(scene->frame(), "death", {{"unit", serial}});
    }
    // Listeners run while the current skill is still in place; it is interrupted right after them.
    onDie.emit(this);
    if (Spell* s = curSkill.get()) s->interrupt();
    curSkill.reset();
    // The player's castle stays on the field.
    if (id == "b001") return;
    const double lie = isBuilding() ? BUILDING_DIE_TIME : OTHER_DIE_TIME;
    // The entity goes 2 s after the lying time: a second of fading and a second of waiting. The
    // handle is looked up at that moment, in case the entity is gone by then.
    engine::Handle<engine::Entity> self = owner()->handle();
    // World time: the fade and removal stand still while the world is paused.
    mcScript().run(engine::sequence(
        engine::delay(lie), engine::animateTo(*mcPlayer, mcPlayer->alpha, 0, 1, engine::ease::sineOut),
        engine::delay(1), engine::call([self] {
            if (engine::Entity* e = self.get()) e->dispose();
        })));
}

// One runner for the body means that a new sequence cancels the old: a unit that dies while
// knocked down loses its pending stand-up.
engine::Script& GameObject::mcScript() {
    // Adding a runner replaces the one there.
    return mcEntity->add<engine::Script>();
}

void GameObject::floatNumber(double d, bool critical) {
    if (!scene || !scene->art().heroLevelFont) return;
    auto& e = owner()->addChild("number");
    auto& text = e.add<engine::TextSprite>(scene->art().heroLevelFont,
                                           "-" + std::to_string(static_cast<long>(std::lround(d))),
                                           engine::TextLayoutOptions{engine::TextAlign::Center});
    text.setXY(0, -100);
    // The number rises 100 px while it fades over 0.7 s; a critical one also grows to twice its
    // size.
    text.y.animateBy(-100, 0.7, engine::ease::quintOut);
    text.alpha.animateTo(0, 0.7, engine::ease::quintIn);
    if (critical) {
        text.scaleX.animateTo(2, 0.7, engine::ease::quintOut);
        text.scaleY.animateTo(2, 0.7, engine::ease::quintOut);
    }
    // Wall clock, owned by the number's own entity: the unit usually goes first.
    engine::Handle<engine::Entity> self = e.handle();
    // Five seconds is far beyond the 0.7 s fade, so the number is invisible when it is removed.
    Main::runningApp().timers().after(e.scope(), 5000, [self] {
        if (engine::Entity* n = self.get()) n->dispose();
    });
}

void GameObject::spellHurt(double amount, bool critical, int side, long caster) {
    if (camp == -1 && scene) scene->notifyUIHeroAttack();
    // The source is set just before hurt, because the hit is logged inside that call.
    if (scene) scene->setHitSource(caster, "skill");
    hurt(amount, critical, side, 2);
}

// Throws the unit 300 px per unit of d and keeps it out of play until it stands up. From x 250, d
// = -1 would end at -50, so it slides to 200 instead.
void GameObject::hitAway(int d) {
    bNormal = false;
    const int shift = static_cast<int>(std::trunc(d * 300.0));
    if (x.get() + shift < 0) {
        x.animateTo(200, 0.3);
    } else if (scene && x.get() + shift > scene->mapWidth) {
        // Past the far end nobody could reach it: it lands on the lane's end.
        x.animateTo(scene->mapWidth, 0.3);
    } else {
        x.animateBy(shift, 0.3);
    }
    Play("die", false);
    // A dead unit stops here: a new sequence would replace the fade and removal that die() put on
    // the same runner, and would raise the body again.
    if (!(HP.get() > 0)) return;
    // World time, on the body's runner.
    mcScript().run(engine::sequence(engine::delay(0.8), engine::call([this] {
                                        Play("standup", false);
                                        bNormal = true;
                                        set_limitTime(0.4);
                                        getupAfterFall = true;
                                    })));
}

void GameObject::setVertigoState(bool on) {
    bNormal = !on;
    if (on) {
        // Halved from the stored rate and not from the current one, so repeated calls do not slow
        // the sheet further.
        mcPlayer->set_frameRate(sheetRate_ / 2);
        Play("beat");
    } else {
        mcPlayer->set_frameRate(sheetRate_);
    }
}

// Mirrors the body's layer alone, so the bar and the numbers are not flipped. d must be 1 or -1,
// since 0 would squash the picture flat; onLogic calls this for walking only when moveFlag is not
// 0.
void GameObject::setDirection(int d) {
    dir = d;
    mcEntity->sprite()->scaleX.set(d);
    mcEntity->sprite()->scaleY.set(1);
}

void GameObject::Play(const std::string& name, bool loop) { playRule(*mcPlayer, name, loop); }

void GameObject::playRule(SheetSprite& sheet, const std::string& name, bool loop) {
    // An animation that the sheet lacks is skipped and the current one goes on.
    if (!sheet.symbol->hasAnimation(name)) return;
    if (loop) {
        sheet.loop(name, false);
        return;
    }
    // A one-shot hands back to "died" after a death, else to "idle".
    const std::string back = name.find("die") != std::string::npos ? "died" : "idle";
    // The animation to fall back to is set before the one-shot starts, so "die" ends in "died" and
    // "beat" in "idle".
    if (sheet.loopMovie->name != back && sheet.symbol->hasAnimation(back)) sheet.loopMovie = sheet.symbol->get(back);
    sheet.play(name, sheet.get_curAnimName() != name);
}

void GameObject::Pause(bool flag) { mcPlayer->pause(flag); }

void GameObject::setXY(double nx, double ny) { Sprite::setXY(nx, ny); }

// Sets the direction that onLogic walks in. Any order, even to stop, breaks off the current skill.
void GameObject::move(int d) {
    moveFlag = d;
    if (HP.get() > 0 && d == 0) Play("idle");
    if (Spell* s = curSkill.get()) s->interrupt();
    curSkill.reset();
}

void GameObject::showBloodHud(bool show) {
    if (hudLayer->sprite()) hudLayer->sprite()->visible = show;
}

void GameObject::set_limitTime(double t) {
    // A stagger can be lengthened but not cut: 0.4 s asked for while 1 s remains leaves 1 s.
    if (t > _limitTime) _limitTime = t;
}

Vector2D GameObject::get_pos() const { return Vector2D(x.get(), y.get()); }

void GameObject::addBuf(std::unique_ptr<engine::Component> buf) { aboveLayer->addChild("buf").add(std::move(buf)); }

GameObject* GameObject::GetNearEmeny(bool onlyInRange) {
    // The search is made on every 20th call, counted in calls and not in time. The calls between
    // return the current target, which may be null.
    searchTime += 1;
    if (searchTime < 20) return curTarget.get();
    searchTime = 0;
    if (GameObject* t = curTarget.get())
        if (t->HP.get() > 0 && std::abs(x.get() - t->x.get()) < atkRange) return t;
    GameObject* nearest = nullptr;
    double best = 0;
    for (const auto& h : scene->ObjectArr) {
        GameObject* o = h.get();
        if (!o || o->camp == camp || !(o->HP.get() > 0)) continue;
        const double dist = std::abs(x.get() - o->x.get());
        if (!nearest || dist < best) {
            nearest = o;
            best = dist;
        }
        // The first enemy in list order within reach wins, not the nearest: with range 100 and
        // enemies at 90 and then 40, the one at 90 is taken. Distance is measured along x alone.
        if (dist <= atkRange) {
            curTarget = o->unitHandle();
            return o;
        }
    }
    // An enemy that is in view but out of reach is returned without becoming curTarget, so the
    // next calls do not repeat it unless the caller stores it.
    if (!onlyInRange && nearest && best < viewRange) return nearest;
    return nullptr;
}

std::vector<GameObject*> GameObject::getFrontEnemy() const {
    std::vector<GameObject*> out;
    for (const auto& h : scene->ObjectArr) {
        GameObject* o = h.get();
        if (!o || o->camp == camp || !(o->HP.get() > 0)) continue;
        const double dx = o->x.get() - x.get();
        // In front means on the side the unit faces; an enemy at the very same x does not count.
        if (dx * dir > 0 && std::abs(dx) <= atkRange) out.push_back(o);
    }
    return out;
}

// Run by the attack animation's trigger frames. Without a target the blow is lost and no random
// number is drawn.
void GameObject::OnAttackPlace(int i, int side, double factor) {
    (void)i;
    GameObject* t = curTarget.get();
    if (!t) return;
    double d = damage * factor;
    bool crit = false;
    if (scene->random().next() < critical) {
        d *= 2;
        crit = true;
    }
    // A shooter's blow ends here with the arrow; the restriction rate, attack sound and splash
    // below belong to melee.
    if (bShoot) {
        scene->shootArrow(*this, *t, d, 0.5);
        return;
    }
    const double rate = scene->restrictionRate(id, t->id);
    scene->setHitSource(this, "melee");
    t->hurt(d * rate, crit, side);
    attackSound();
    if (splash != 0) {
        // The list is a copy, so a death during the loop, which takes the unit out of ObjectArr,
        // does not disturb it. With damage 100, splash 0.3 and rate 1, the others are hit for 30
        // before defence.
        for (GameObject* o : getFrontEnemy()) {
            if (o == t) continue;
            scene->setHitSource(this, "splash");
            o->hurt(d * splash * scene->restrictionRate(id, o->id), crit, side);
        }
    }
}

void GameObject::castSpell(const std::shared_ptr<SkillVo>& vo) {
    if (!(HP.get() > 0) || !vo) return;
    // The running skill is broken off before the new one is made, so an unknown skill class still
    // ends it.
    if (Spell* s = curSkill.get()) s->interrupt();
    curSkill.reset();
    std::unique_ptr<Spell> spell = Spell::make(vo->className);
    if (!spell) {
        engine::logWarn("skill " + vo->id + ": no skill class \"" + vo->className + "\"");
        return;
    }
    spell->init(*vo);
    Spell& placed = static_cast<Spell&>(backLayer->addChild("spell").add(std::move(spell)));
    curSkill = placed.handle<Spell>();
    // Paid once the spell is placed, so an unknown class costs no MP.
    MP.set(MP.get() - vo->mp);
    if (scene) scene->log().write(scene->frame(), "skill", {{"caster", serial}, {"skill", vo->id}});
    SoundManager::playSound("sounds/" + vo->id);
}
