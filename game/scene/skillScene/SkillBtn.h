#pragma once

#include "game/scene/loadout/ItemButton.h"

// A skill of the skill row: its icon in a frame; a locked one names the
// hero level that unlocks it.
class SkillBtn : public ItemButton {
public:
    SkillBtn(int index, std::string id, int flag, const Tables& tables, const ::Art& pictures);

protected:
    void addFrontParts(engine::Entity& self) override;
    std::string unlockTextOf(const UnlockVo* unlock) const override;
};
