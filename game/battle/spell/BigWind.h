#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "game/battle/spell/Spell.h"

// A cyclone that runs 600 px ahead in 2 s and whirls along every enemy it
// reaches, each once per cast.
class BigWind : public Spell {
public:
    void castSpell() override;
    void onUpdate(double dt) override;
    static constexpr double RANGE = 200;
    static constexpr double TRAVEL = 600;
    static constexpr double TIME = 2;

private:
    engine::Handle<SheetSprite> cyclone_;
    std::vector<engine::Handle<GameObject>> caught_;
    double elapsed_ = 0;
};
