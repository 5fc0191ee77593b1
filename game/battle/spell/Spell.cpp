/*
 * Runs the life of a skill: make builds it by name, init loads its numbers, and onStart finds the
 * caster and calls readySpell, which reaches castSpell at once or after the charge. Subclasses
 * override these steps and call the base versions, which hold and free the caster. All endings go
 * through release, which disposes the entity; onStop then restores the caster and removes the
 * pictures.
 */
#include "game/battle/spell/Spell.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "game/battle/GameObject.h"
#include "game/battle/spell/BigWind.h"
#include "game/battle/spell/CureAll.h"
#include "game/battle/spell/IceSpell.h"
#include "game/battle/spell/PenetrateArrow.h"
#include "game/battle/spell/PhoenixSpell.h"
#include "game/battle/spell/PoidrtSpell.h"
#include "game/battle/spell/RockFall.h"
#include "game/battle/spell/UltimateSkill.h"
#include "game/battle/spell/WhirlwindSpell.h"
#include "game/movie/SheetSprite.h"
#include "game/scene/GameScene.h"
#include "game/vo/SkillVo.h"

namespace {
// A time the table leaves empty or garbled means none.
double seconds(double t) { return std::isfinite(t) && t > 0 ? t : 0; }
}  // namespace

std::map<std::string, Spell::Maker>& Spell::makers() {
    static std::map<std::string, Maker> m = {
        {"BigWind", [] { return std::make_unique<BigWind>(); }},
        {"CureAll", [] { return std::make_unique<CureAll>(); }},
        {"IceSpell", [] { return std::make_unique<IceSpell>(); }},
        {"PenetrateArrow", [] { return std::make_unique<PenetrateArrow>(); }},
        {"PhoenixSpell", [] { return std::make_unique<PhoenixSpell>(); }},
        {"PoidrtSpell", [] { return std::make_unique<PoidrtSpell>(); }},
        {"RockFall", [] { return std::make_unique<RockFall>(); }},
        {"WhirlwindSpell", [] { return std::make_unique<WhirlwindSpell>(); }},
        {"UltimateSkill", [] { return std::make_unique<UltimateSkill>(); }},
    };
    return m;
}

// An empty maker in the map counts as no maker, so the caller must expect null for both.
std::unique_ptr<Spell> Spell::make(const std::string& className) {
    auto it = makers().find(className);
    if (it == makers().end() || !it->second) return nullptr;
    return it->second();
}

// After this a time is either 0 or positive and finite, which lets readySpell and castSpell
// compare with 0 exactly. A table value of -1 becomes 0 and means no wait.
void Spell::init(const SkillVo& vo) {
    storeTime = seconds(vo.storeTime);
    chantTime = seconds(vo.chantTime);
    atk1 = vo.atk1;
    atk2 = vo.atk2;
    atk3 = vo.atk3;
    atkRange = vo.atkRange;
    atkPos = vo.atkPos;
}

GameObject* Spell::caster() const {
    GameObject* u = user.get();
    return u && u->alive() ? u : nullptr;
}

// Made on first use as a child of the spell's entity, so its pending timers go when the spell
// does.
engine::Script& Spell::script() {
    if (!scriptEntity_) scriptEntity_ = &owner()->addChild("spellScript");
    if (auto* s = scriptEntity_->get<engine::Script>()) return *s;
    return scriptEntity_->add<engine::Script>();
}

void Spell::onStart() {
    // The caster owns the back layer that holds this spell's entity.
    for (engine::Entity* e = owner(); e && !user; e = e->parent())
        if (auto* u = dynamic_cast<GameObject*>(e->sprite())) user = u->unitHandle();
    GameObject* u = caster();
    if (!u) {
        // A caster dead by now casts nothing.
        release();
        return;
    }
    // These are set before readySpell, since it and castSpell read them. A caster at x 400 facing
    // left (dir -1) with atkPos 300 gives a firePos x of 100.
    scene = u->scene;
    casterSerial_ = u->serial;
    firePos = Vector2D(u->x.get() + u->dir * atkPos, u->y.get());
    readySpell();
}

void Spell::holdCaster() {
    GameObject* u = caster();
    if (!u) return;
    // If something else has already cleared bNormal, holding_ stays false and freeCaster leaves
    // the flag to whoever took it. A charge followed by a channel takes it just once.
    if (!holding_ && u->bNormal) {
        holding_ = true;
        u->bNormal = false;
    }
    u->Play("prepare");
}

void Spell::freeCaster(const std::string& anim) {
    // Dead or alive, the caster gets normal play back; only the dead skip the animation.
    GameObject* u = user.get();
    if (!u) return;
    if (!anim.empty() && u->alive()) u->Play(anim, anim != "skill");
    if (holding_) {
        holding_ = false;
        u->bNormal = true;
    }
}

void Spell::readySpell() {
    if (storeTime == 0) {
        castSpell();
        return;
    }
    holdCaster();
    channelRuns_ = true;
    // Capturing this is enough here, as the script lives under the spell's own entity.
    channel_ = script().after(storeTime, [this] {
        channelRuns_ = false;
        castSpell();
    });
}

// With a chant the base class ends the spell itself. Without one it only frees the caster, so the
// subclass must arrange the end through endAfter or endOnComplete.
void Spell::castSpell() {
    if (disposed()) return;
    if (chantTime != 0) {
        holdCaster();
        channelRuns_ = true;
        channel_ = script().after(chantTime, [this] {
            channelRuns_ = false;
            freeCaster("idle");
            release();
        });
        return;
    }
    freeCaster("skill");
}

// Once the charge or channel is over this does nothing: a fireless wait can be broken off, a cast
// already made runs on to its own end.
void Spell::interrupt() {
    if (!channelRuns_) return;
    channelRuns_ = false;
    if (scriptEntity_)
        if (auto* s = scriptEntity_->get<engine::Script>()) s->stop(channel_);
    freeCaster("idle");
    release();
}

void Spell::release() {
    if (owner() && !owner()->disposed()) owner()->dispose();
}

void Spell::onStop() {
    // Every ending path gives back what this spell took, while the caster lives.
    freeCaster("");
    for (auto& h : pictures_)
        if (engine::Entity* e = h.get()) e->dispose();
    pictures_.clear();
}

SheetSprite& Spell::picture(engine::Entity& layer, const std::string& sheet, double px, double py) {
    auto& e = layer.addChild(sheet);
    auto& s = static_cast<SheetSprite&>(e.add(scene->getMovie(sheet)));
    s.setXY(px, py);
    pictures_.push_back(e.handle());
    return s;
}

// The raw pointers are for use at once; a subclass that remembers units keeps handles instead. It
// goes by user, not caster(), so a spell under way still finds enemies after its caster has died.
std::vector<GameObject*> Spell::enemies(bool withBuildings) const {
    std::vector<GameObject*> out;
    GameObject* u = user.get();
    if (!u || !scene) return out;
    for (const auto& h : scene->ObjectArr) {
        GameObject* o = h.get();
        if (!o || o->camp == u->camp || !o->alive()) continue;
        if (!withBuildings && o->isBuilding()) continue;
        out.push_back(o);
    }
    return out;
}

void Spell::hit(GameObject& victim, double amount) const { victim.spellHurt(amount, false, 1, casterSerial_); }

void Spell::endOnComplete(SheetSprite& sheet) {
    onFirstComplete(sheet, [](Spell& s) { s.release(); });
}

void Spell::onFirstComplete(SheetSprite& sheet, std::function<void(Spell&)> fn) {
    engine::Handle<Spell> self = handle<Spell>();
    // Shared with the handler and set before fn runs, so a completion raised from inside fn is
    // ignored too.
    auto done = std::make_shared<bool>(false);
    sheet.onComplete.connect(scope(), [self, done, fn = std::move(fn)] {
        if (*done) return;
        *done = true;
        if (Spell* s = self.get()) fn(*s);
    });
}

void Spell::endAfter(double seconds) {
    engine::Handle<Spell> self = handle<Spell>();
    script().after(seconds, [self] {
        if (Spell* s = self.get()) s->release();
    });
}
