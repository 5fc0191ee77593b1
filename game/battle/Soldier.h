#pragma once

#include "game/battle/GameObject.h"

// A lane soldier: marches toward its destination, stops in reach of an enemy
// and attacks on its cool-down.
class Soldier : public GameObject {
public:
    Soldier(MovieFactory& lib, const ObjectVo& vo) : GameObject(lib, vo) {}
    void onLogic(double dt) override;

    bool bArrive = false;
    double atkInterval = 0;
};
