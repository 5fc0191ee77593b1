#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/battle/spell/Spell.h"

// A poison spray round the caster: atk1 damage and a poison of atk2 s, atk3 damage.
class PoidrtSpell : public Spell {
public:
    void castSpell() override;
};
