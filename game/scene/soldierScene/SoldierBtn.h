#pragma once

#include "game/scene/loadout/ItemButton.h"

// A soldier type of the soldier row: icon on its round background and its
// name picture; a locked one names the gate that unlocks it.
class SoldierBtn : public ItemButton {
public:
    SoldierBtn(int index, std::string id, int flag, const Tables& tables, const ::Art& pictures);

protected:
    void addParts(engine::Entity& self) override;
    std::string unlockTextOf(const UnlockVo* unlock) const override;
};
