#include "game/ScreenRegistry.h"

#include "engine/core/Component.h"
#include "game/scene/GameScene.h"
#include "game/scene/homeScene/HomeScene.h"
#include "game/scene/mapScene/MapSceneTV.h"
#include "game/scene/rankScene/RankSceneTV.h"
#include "game/scene/settingScene/SetupScene.h"
#include "game/scene/shopScene/ShopScene.h"
#include "game/scene/skillScene/SkillScene.h"
#include "game/scene/soldierScene/SoldierScene.h"
#include "game/scene/weaponScene/EquipmentScene.h"

// A screen joins the game with one line here, for example
//     ctx.screenMakers[kHomeScene] = maker<HomeScene>();
// A change to a screen without a maker is logged and changes nothing.
void ScreenRegistry::registerScreens(GameContext& ctx) {
    ctx.screenMakers[kGameScene] = maker<GameScene>();
    ctx.screenMakers[kHomeScene] = maker<HomeScene>();
    ctx.screenMakers[kMapSceneTV] = maker<MapSceneTV>();
    ctx.screenMakers[kShopScene] = maker<ShopScene>();
    ctx.screenMakers[kSetupScene] = maker<SetupScene>();
    ctx.screenMakers[kRankSceneTV] = maker<RankSceneTV>();
    ctx.screenMakers[kSoldierScene] = maker<SoldierScene>();
    ctx.screenMakers[kSkillScene] = maker<SkillScene>();
    ctx.screenMakers[kEquipmentScene] = maker<EquipmentScene>();
}
