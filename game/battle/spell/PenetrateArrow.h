#pragma once

#include "engine/core/Handle.h"
#include "game/battle/spell/Spell.h"

class SheetSprite;

// An arrow drawn from the start of the charge and loosed as "ready" leaves
// frame 8: it flies 1000 px in 1 s and hits every enemy on its path once.
class PenetrateArrow : public Spell {
public:
    void readySpell() override;
    void onUpdate(double dt) override;

private:
    void loose(double px, double py);
    engine::Handle<SheetSprite> arrow_;
    double lastX_ = 0;
    bool loosed_ = false;
};
