#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "game/battle/Soldier.h"
#include "game/battle/ai/NewStateMachine.h"

class BossVo;

// An enemy general: a soldier whose value object carries its special skills.
// Its decision machine runs after the soldier logic in every frame.
class Boss : public Soldier {
public:
    Boss(MovieFactory& lib, const BossVo& vo, GameObject* opponent);
    // The unit's update with the soldier logic, then one decision pass.
    void onUpdate(double dt) override;

    std::shared_ptr<const BossVo> _bossVo;
    engine::Handle<GameObject> opponent;
    NewStateMachine _stateMachine;
};
