#include "game/scene/soldierScene/InfoPanel.h"

#include "engine/core/Entity.h"
#include "engine/render/TextSprite.h"
#include "game/GameContext.h"
#include "game/SaveData.h"
#include "game/gui/ScaleKeyboardButton.h"
#include "game/movie/TextureImage.h"
#include "game/scene/loadout/CarriedPanel.h"
#include "game/util/Utils.h"
#include "game/vo/ObjectVo.h"

namespace soldierScene {

InfoPanel::InfoPanel(GameContext& ctx)
    : ItemInfoPanel(ctx, 490, ctx.saveData->soldierLevel, ctx.saveData->soldierUnlocked, "带兵", "收兵") {}

void InfoPanel::build() {
    engine::Entity& c = *content;
    photo = static_cast<TextureImage*>(addImage(c, "soldier/photo_1", 110, 150).sprite());
    addText(c, "levelLabel", ctx_.font_infoLabel, 215, 40, 0.9).setText("等级:");
    addText(c, "attackLabel", ctx_.font_infoLabel, 345, 40, 0.9).setText("攻击:");
    addText(c, "lifeLabel", ctx_.font_infoLabel, 215, 95, 0.9).setText("生命:");
    value1 = &addText(c, "value1", ctx_.infoNumFont, 280, 40);
    value3 = &addText(c, "value3", ctx_.font_info_red, 410, 40);
    value2 = &addText(c, "value2", ctx_.font_info_red, 280, 95);
    addPriceLine(250, 160);
    if (value5) value5->setLetterSpacing(1);
    upgradeBtn = &addButton(c, "升级", 250, 219);
    selectBtn = &addButton(c, "带兵", 395, 219);
    addEffect("effect/effect4", 16, 1, 0.8, 110, 150);

    SaveData& save = save_;
    CarriedPanel::Slots slots{&SaveData::soldierIDs,
                              [&save](int k) { return k == 1 ? save.get_soldier1ID() : save.get_soldier2ID(); },
                              [&save](int k, const std::string& id) {
                                  if (k == 1) save.set_soldier1ID(id);
                                  else save.set_soldier2ID(id);
                              }};
    iconPanel = &owner()->addChild("iconPanel").add<CarriedPanel>(
        ctx_, std::move(slots), CarriedPanel::Art{"soldier/soldierIcon", "soldier/panelTxt", "ui/soldierIconBg", "", true},
        615, 515);
}

ItemInfoPanel::Shown InfoPanel::readItem(const std::string& id, int level) {
    soldierVo = ctx_.getObjectData("soldier", id, level);
    if (!soldierVo) return {};
    value1->setText(Utils::numberText(soldierVo->level));
    value2->setText(Utils::numberText(soldierVo->HP));
    value3->setText(Utils::numberText(soldierVo->damage));
    return {soldierVo->level, soldierVo->costCoin, soldierVo->costGold, soldierVo->needGate};
}

void InfoPanel::showPictures(int index) { setPicture(photo, "soldier/photo_" + std::to_string(index + 1)); }

}  // namespace soldierScene
