#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/battle/spell/Spell.h"

// The hero's ultimate: every unit stands still while the charge plays, then a
// wave runs 1000 px ahead and hits every enemy it passes once.
class UltimateSkill : public Spell {
public:
    void castSpell() override;
    void onUpdate(double dt) override;
    void onStop() override;
    static constexpr double TRAVEL = 1000;
    static constexpr double WAVE = 1.5;
    static constexpr double OVERLAY = 2;
    static constexpr double TUTORIAL_HIT = 99999999;

private:
    void startWave();
    void showOverlay();
    void unfreeze();
    // The cast of the tutorial's step that kills all it reaches.
    bool tutorialCast() const;
    void faceTheGeneral(GameObject& u);
    std::vector<engine::Handle<GameObject>> targets_;
    engine::Handle<SheetSprite> wave_;
    bool frozen_ = false;
    bool killAll_ = false;
    int dir_ = 1;
};
