/*
 * Builds a soldier with its own copy of the boss values and an optional opponent, held by handle.
 */
#include "game/battle/Boss.h"

#include "game/vo/BossVo.h"

Boss::Boss(MovieFactory& lib, const BossVo& vo, GameObject* opp)
    : Soldier(lib, vo), _bossVo(std::make_shared<BossVo>(vo)), _stateMachine(*this, opp) {
    if (opp) opponent = opp->unitHandle();
}

void Boss::onUpdate(double dt) {
    Soldier::onUpdate(dt);
    _stateMachine.update();
}
