#pragma once

#include "game/battle/spell/Spell.h"

// A ring of spears 200 px ahead: atk1 damage, a 0.8 s stun and a toss of
// 200 px that lands each victim back on the lane it stood on.
class WhirlwindSpell : public Spell {
public:
    void castSpell() override;
};
