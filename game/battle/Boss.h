#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "game/battle/Soldier.h"

class BossVo;

// An enemy general: a soldier whose value object carries its special skills.
// Until its decision machine runs, it marches and fights like a soldier.
class Boss : public Soldier {
public:
    Boss(MovieFactory& lib, const BossVo& vo, GameObject* opponent);

    std::shared_ptr<const BossVo> _bossVo;
    engine::Handle<GameObject> opponent;
};
