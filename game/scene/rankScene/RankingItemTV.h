#pragma once

#include "engine/core/Sprite.h"
#include "game/vo/RankingVo.h"

namespace engine {
class Script;
}
class Art;

// One row of the world ranking: place, portrait, name, level and stars; the
// player's own row on its own background.
class RankingItemTV : public engine::Sprite {
public:
    RankingItemTV(const Art& art, RankingVo data, int index);

    // Builds the row (and its runner of actions beside it).
    void onAdded() override;
    // Slides in after a delay that grows with the row's position.
    void show();
    // Fades out, then the row's entity goes (deferred: the running action is not freed under itself).
    void remove();

    RankingVo data;
    int index = 0;
    engine::Script* script = nullptr;

private:
    const Art& art_;
};
