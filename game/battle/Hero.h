#pragma once

#include "game/battle/GameObject.h"

class WeaponVo;

// The player's general: walks only under the remote control, attacks by
// himself whatever comes into reach, carries the weapon's stats and sheet,
// and shakes the screen and knocks enemies down with each third hit.
class Hero : public GameObject {
public:
    Hero(MovieFactory& lib, const ObjectVo& heroVo, const WeaponVo* weaponVo);

    void onLogic(double dt) override;
    void hurt(double amount, bool critical = false, int side = 1, int type = 1) override;
    void OnAttackPlace(int i, int side, double factor) override;
    void Play(const std::string& name, bool loop = true) override;
    void Pause(bool flag = true) override;
    void setDirection(int d) override;

    SheetSprite* weaponMc = nullptr;
    double atkInterval = 0;
    bool attackSoundLock = false;

protected:
    void attackSound() override;

private:
    SheetSprite* light_ = nullptr;
};
