#include "game/Loadout.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "game/vo/ObjectVo.h"
#include "game/vo/SkillVo.h"
#include "game/vo/WeaponVo.h"

namespace {

template <typename Slot>
Slot& pick(Slot& first, Slot& second, int slot, const char* what) {
    if (slot == 1) return first;
    if (slot == 2) return second;
    throw std::out_of_range(std::string("no ") + what + " slot " + std::to_string(slot) + " (slots are 1 and 2)");
}

}  // namespace

void Loadout::equipHero(std::shared_ptr<ObjectVo> hero, std::shared_ptr<SkillVo> ultimate) {
    heroVo = std::move(hero);
    skill3Vo = std::move(ultimate);
}

void Loadout::equipWeapon(std::shared_ptr<WeaponVo> weapon) { weaponVo = std::move(weapon); }

void Loadout::equipSoldier(int slot, std::shared_ptr<ObjectVo> soldier) {
    pick(soldier1Vo, soldier2Vo, slot, "soldier") = std::move(soldier);
}

void Loadout::equipSkill(int slot, std::shared_ptr<SkillVo> skill) {
    pick(skill1Vo, skill2Vo, slot, "skill") = std::move(skill);
}
