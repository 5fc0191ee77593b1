#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "game/math/Vector2D.h"

class GameObject;
class GameScene;
class SheetSprite;
class SkillVo;

// The base of every skill a unit casts: a component on an entity under the
// caster's back layer. It holds the charge before the cast and the channel
// after it, and gives normal play back on every ending path that took it.
class Spell : public engine::Component {
public:
    using Maker = std::function<std::unique_ptr<Spell>()>;

    virtual void init(const SkillVo& vo);
    void onStart() override;
    void onStop() override;
    // Cancels a running charge or channel and ends the spell; nothing when none runs.
    virtual void interrupt();
    // Ends the spell: its entity goes, and the charge or channel with it.
    void release();
    // The caster's unit id in the battle log, kept after the caster is gone.
    long casterSerial() const { return casterSerial_; }

    // The spell classes by class name; a name without a maker casts nothing.
    static std::map<std::string, Maker>& makers();
    static std::unique_ptr<Spell> make(const std::string& className);

    double storeTime = 0, chantTime = 0;
    double atk1 = 0, atk2 = 0, atk3 = 0;
    double atkRange = 0, atkPos = 0;
    double duration = 0;
    Vector2D firePos;
    engine::Handle<GameObject> user;
    GameScene* scene = nullptr;

protected:
    virtual void readySpell();
    virtual void castSpell();
    // The caster is alive (and still there).
    GameObject* caster() const;
    // Takes the caster out of normal play, looping "prepare"; once per spell.
    void holdCaster();
    // Gives normal play back when this spell took it, to a dead caster too.
    void freeCaster(const std::string& anim);
    // A picture of the scene's sheet on a new entity of the layer, owned by this spell.
    SheetSprite& picture(engine::Entity& layer, const std::string& sheet, double px, double py);
    // Living units of another camp than the caster's, buildings left out unless asked.
    std::vector<GameObject*> enemies(bool withBuildings = false) const;
    // Ends the spell at the sheet's next completion; a looping sheet completes
    // at every wrap, so only the first counts.
    void endOnComplete(SheetSprite& sheet);
    // Runs the handler at the sheet's first completion only, while this spell lives.
    void onFirstComplete(SheetSprite& sheet, std::function<void(Spell&)> fn);
    // Ends the spell after the seconds of its own clock.
    void endAfter(double seconds);
    engine::Script& script();
    // A hit of this skill on the victim, in the caster's name.
    void hit(GameObject& victim, double amount) const;

private:
    long casterSerial_ = -1;
    bool holding_ = false;
    engine::Script::Id channel_ = 0;
    bool channelRuns_ = false;
    std::vector<engine::Handle<engine::Entity>> pictures_;
    engine::Entity* scriptEntity_ = nullptr;
};
