#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimValue.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"
#include "engine/core/Sprite.h"
#include "game/math/Vector2D.h"

namespace engine {
class FillSprite;
class Script;
}
class GameScene;
class MovieFactory;
class ObjectVo;
class SheetSprite;
class SkillVo;
class Spell;

// The base of every unit on the battlefield: stats from its value object,
// animated HP and MP, regeneration, the overhead HP bar, a logic step on the
// battle clock, walking, facing, the damage rule, stagger, knock-down, stun,
// death and its removal. The unit's own sprite carries its position.
class GameObject : public engine::Sprite {
public:
    static constexpr int OTHER_DIE_TIME = 2;
    static constexpr int BUILDING_DIE_TIME = 5;

    GameObject(MovieFactory& lib, const ObjectVo& vo);
    ~GameObject() override;

    void onAdded() override;
    void onUpdate(double dt) override;
    // One step of unit logic with the battle clock's step.
    virtual void onLogic(double dt);

    virtual void hurt(double amount, bool critical = false, int side = 1, int type = 1);
    // A skill's hit; the battle log names its caster (-1: none known).
    void spellHurt(double amount, bool critical = false, int side = 1, long caster = -1);
    void hitAway(int d);
    void setVertigoState(bool on = true);
    virtual void setDirection(int d);
    virtual void Play(const std::string& name, bool loop = true);
    virtual void Pause(bool flag = true);
    virtual void OnAttackPlace(int i, int side, double factor);
    virtual void setXY(double nx, double ny);
    void move(int d);
    void showBloodHud(bool show);
    void set_limitTime(double t);
    double get_limitTime() const { return _limitTime; }
    Vector2D get_pos() const;
    void addBuf(std::unique_ptr<engine::Component> buf);

    // Throttled target search: a real search every 20th call.
    GameObject* GetNearEmeny(bool onlyInRange = false);
    // Living enemies strictly in front within atkRange, in the scene's order.
    std::vector<GameObject*> getFrontEnemy() const;
    void castSpell(const std::shared_ptr<SkillVo>& vo);

    bool isBuilding() const { return !id.empty() && id[0] == 'b'; }
    bool alive() const { return HP.get() > 0; }
    GameObject* target() const { return curTarget.get(); }
    engine::Handle<GameObject> unitHandle() { return handle<GameObject>(); }

    // The animation rule: loop the name, or play it once and hand back.
    static void playRule(SheetSprite& sheet, const std::string& name, bool loop);
    // The normal-hit rule: (amount - defence) x (0.9 + 0.2 r), at least 1.
    static double normalDamage(double amount, double defense, double r);

    std::string id;
    int level = 0;
    std::string playerName, icon;
    int camp = 1;
    engine::AnimValue HP, MP;
    double maxHP = 0, maxMP = 0;
    double hpRec = 0, mpRec = 0;
    double speed = 0, viewRange = 0, atkRange = 0, atkRate = 0;
    double damage = 0, defense = 0, critical = 0, splash = 0, disrupting = 100;
    bool bShoot = false;
    int dir = 1;
    int moveFlag = 0;
    double targetPosX = 0;
    bool bNormal = true;
    bool getupAfterFall = false;
    engine::Handle<GameObject> curTarget;
    engine::Handle<Spell> curSkill;
    int searchTime = 0;
    double recTime = 0;
    double barHP = 0;

    SheetSprite* mcPlayer = nullptr;
    engine::Entity* mcEntity = nullptr;
    engine::Entity* backLayer = nullptr;
    engine::Entity* hudLayer = nullptr;
    engine::Entity* aboveLayer = nullptr;
    engine::FillSprite* bloodSpt = nullptr;
    engine::FillSprite* bloodKillSpt = nullptr;
    SheetSprite* splashMc = nullptr;
    Vector2D shootPos{0, -100};
    Vector2D hudPos;
    // Placed on the battle's cover layer when the unit is added.
    std::unique_ptr<engine::Sprite> effectMc;
    engine::Handle<engine::Entity> effectEntity;

    engine::Signal<GameObject*> onDie;
    // A hit taken (the unit, the damage, whether critical), after its HP, log and death.
    engine::Signal<GameObject*, double, bool> onHit;
    // The order in which the scene added the unit (the battle log's unit id).
    long serial = -1;
    GameScene* scene = nullptr;

protected:
    // Applies a hit of damage d already worked out: HP, the log, the death or
    // stagger; then tells onHit.
    void takeDamage(double d, bool critical);
    virtual void die();
    // The melee hit's sound (the hero "h001" has one).
    virtual void attackSound() {}
    // The runner that holds the death fade, the knock-down's stand-up.
    engine::Script& mcScript();
    engine::Entity* ownerEntity() const { return owner(); }

    double _limitTime = 0;

private:
    // The hit's presentation, listening to onHit.
    void showHit(double d, bool critical);
    void floatNumber(double d, bool critical);
    void refreshBar();

    std::vector<std::unique_ptr<engine::Entity>> pending_;  // the layers until onAdded
    double sheetRate_ = 25;
};
