/*
 * Turns the shared loadout screen into the skill screen. skillConfig tells the base which save
 * fields, slots and texts to use, and the overrides supply the panel, the buttons and their
 * places.
 */
#include "game/scene/skillScene/SkillScene.h"

#include "engine/core/Entity.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/KeyboardButton.h"
#include "game/scene/skillScene/InfoPanel.h"
#include "game/scene/skillScene/SkillBtn.h"

namespace {

// Runs before the base class is constructed and dereferences the save, so the context must already
// have one. The lambdas refer to that save itself, which must outlive the scene.
LoadoutScene::Config skillConfig(GameContext& ctx) {
    SaveData& save = *ctx.saveData;
    LoadoutScene::Config c;
    c.ids = &SaveData::skillIDs;
    c.unlocks = LoadoutRules::Unlocks::InMemory;
    c.need = LoadoutRules::Need::HeroLevel;
    c.levels = &save.skillLevel;
    c.flags = &save.skillUnlocked;
    c.upgrade = [&save](const std::string& id, int coins, int jade) {
        return save.upgradeSkillLevel(id, coins, jade);
    };
    // Slot 1 is the first carried skill; any other number means the second, here and in setSlot.
    c.slot = [&save](int k) { return k == 1 ? save.get_skill1ID() : save.get_skill2ID(); };
    c.setSlot = [&save](int k, const std::string& id) {
        if (k == 1)
            save.set_skill1ID(id);
        else
            save.set_skill2ID(id);
    };
    c.fullTip = "008";
    c.upgradeItem = "升级技能";
    c.upgradeReason = "升级技能";
    c.place = "skillScene";
    return c;
}

}  // namespace

SkillScene::SkillScene(GameContext& ctx) : LoadoutScene(ctx, skillConfig(ctx)) {}

skillScene::InfoPanel* SkillScene::panel() const {
    // The cast holds because addInfoPanel below creates this exact panel type.
    return static_cast<skillScene::InfoPanel*>(infoPanel);
}

ItemInfoPanel& SkillScene::addInfoPanel(engine::Entity& screen) {
    auto& p = screen.addChild("infoPanel")
                  .add<skillScene::InfoPanel>(
                      ctx_, CarriedPanel::Slots{&SaveData::skillIDs, config_.slot, config_.setSlot});
    p.setXY(220, 150);
    return p;
}

std::unique_ptr<ItemButton> SkillScene::makeButton(int index, const std::string& id, int flag) {
    // The context is passed twice, once as the tables and once as the pictures.
    return std::make_unique<SkillBtn>(index, id, flag, ctx_, ctx_);
}

void SkillScene::placeButton(ItemButton& b, int i) {
    b.setXY(355 + 180 * i, 536);
    b.setAlpha(0);
    // btn must exist before this call. For i = 2 the sprite starts invisible at 715, 536 and its
    // button is placed separately at 715, 556.
    b.btn->setButtonXY(355 + 180 * i, 556);
    b.slideIn({285.0 + 180 * i, 556, 0.2 + 0.1 * i, 0.3, engine::ease::backOut});
}

bool SkillScene::buildable(const std::string& id, int level) const {
    // A level with no data row gives null and counts as not buildable.
    return ctx_.getSkillData(id, level) != nullptr;
}
