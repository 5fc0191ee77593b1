#pragma once

#include "game/battle/spell/Spell.h"

// A thunderbolt 300 px ahead, shown from the start of the charge: as it
// strikes, the enemies within 300 px are stunned atk1 s and take atk2.
class RockFall : public Spell {
public:
    void readySpell() override;

private:
    void strike(double cx);
};
