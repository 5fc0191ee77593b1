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
// battle entry the gate.
struct Loadout {
    std::shared_ptr<ObjectVo> heroVo;  // always a BossVo
    std::shared_ptr<WeaponVo> weaponVo;
    std::shared_ptr<ObjectVo> soldier1Vo;
    std::shared_ptr<ObjectVo> soldier2Vo;
    std::shared_ptr<SkillVo> skill1Vo;
    std::shared_ptr<SkillVo> skill2Vo;
    std::shared_ptr<SkillVo> skill3Vo;
    std::shared_ptr<TollgateVo> curMapVo;
    std::optional<CfgXML> stageTalkXml;
};
