/*
 * Registers factories under three screen names, each building a new scene from the context passed
 * when it is called, so registration itself constructs no screen.
 */
#include "game/scene/loadout/LoadoutScreens.h"

#include "game/GameContext.h"
#include "game/scene/skillScene/SkillScene.h"
#include "game/scene/soldierScene/SoldierScene.h"
#include "game/scene/weaponScene/EquipmentScene.h"

void LoadoutScreens::registerMakers(GameContext& ctx) {
    ctx.screenMakers["SoldierScene"] = [](GameContext& c) { return std::make_unique<SoldierScene>(c); };
    ctx.screenMakers["EquipmentScene"] = [](GameContext& c) { return std::make_unique<EquipmentScene>(c); };
    ctx.screenMakers["SkillScene"] = [](GameContext& c) { return std::make_unique<SkillScene>(c); };
}
