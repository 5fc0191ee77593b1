#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/battle/spell/Spell.h"

// Heals the caster by atk1 up to its maximum under a water dragon, with a
// rising "+atk1".
class CureAll : public Spell {
public:
    void castSpell() override;
};
