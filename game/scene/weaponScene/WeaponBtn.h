#pragma once

#include "game/scene/loadout/ItemButton.h"

// A weapon of the weapon row. A locked one shows the hero level that
// unlocks it and the bare gate number; a forgeable one only the lock.
class WeaponBtn : public ItemButton {
public:
    WeaponBtn(int index, std::string id, int flag, const Tables& tables, const ::Art& pictures);

    // Forged: the lock goes.
    void unlockWeapon() { hideLock(); }

    int locked() const { return flag; }

protected:
    void addFrontParts(engine::Entity& self) override;
    std::string unlockTextOf(const UnlockVo* unlock) const override;
};
