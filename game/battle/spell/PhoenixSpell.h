#pragma once

#include "game/battle/spell/Spell.h"

// A 5 s channel over two fireballs 300 px ahead: each cycle of the first
// burns every enemy within 300 px of their centre, buildings too.
class PhoenixSpell : public Spell {
public:
    void init(const SkillVo& vo) override;
    void castSpell() override;
};
