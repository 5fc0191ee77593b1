#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/battle/spell/Spell.h"

// Freezes the enemies within 350 px of a point 300 px ahead for 3 s; no damage.
class IceSpell : public Spell {
public:
    void castSpell() override;
    void onStop() override;
    static constexpr double FREEZE = 3;

private:
    void thaw();
    std::vector<engine::Handle<GameObject>> frozen_;
    bool thawed_ = false;
};
