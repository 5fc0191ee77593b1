#pragma once

#include <memory>
#include <optional>

#include "game/tables/CfgXML.h"

class ObjectVo;
class WeaponVo;
class SkillVo;
class TollgateVo;

// What the player takes into a battle and the gate being played: the save
// fills the equipped items as it loads and as the player changes them, the
// battle entry the gate. Screens and the battle read the fields.
struct Loadout {
    std::shared_ptr<ObjectVo> heroVo;  // always a BossVo
    std::shared_ptr<WeaponVo> weaponVo;
    std::shared_ptr<ObjectVo> soldier1Vo;
    std::shared_ptr<ObjectVo> soldier2Vo;
    std::shared_ptr<SkillVo> skill1Vo;
    std::shared_ptr<SkillVo> skill2Vo;
    std::shared_ptr<SkillVo> skill3Vo;  // the hero's ultimate skill
    std::shared_ptr<TollgateVo> curMapVo;
    std::optional<CfgXML> stageTalkXml;

    // The hero and his ultimate skill, at the hero's level.
    void equipHero(std::shared_ptr<ObjectVo> hero, std::shared_ptr<SkillVo> ultimate);
    void equipWeapon(std::shared_ptr<WeaponVo> weapon);
    // Carried soldier or skill slot 1 or 2 (null empties it); throws
    // std::out_of_range for any other slot.
    void equipSoldier(int slot, std::shared_ptr<ObjectVo> soldier);
    void equipSkill(int slot, std::shared_ptr<SkillVo> skill);
};
